// Whole games through pipes, each against a one-word list so the draw is
// known.  Without a terminal every clear is a form feed, the key wait after
// a game returns at once, and the first read that meets the end of input
// ends the program with status 1: a finished game is followed by the menu,
// an unfinished one stops at the read where the input ran out.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "transcript.h"

using namespace harness;
using namespace transcript;

namespace {

struct Played {
    RunResult run;
    long long ms;  // from start to end of the program
    bool counted;  // the pauses below were counted, not waited for
    std::vector<std::string> pauses;  // each pause's length in ms
};

// The program built for the tests tells its pauses instead of making them;
// shipped plays the program that ships, whose pauses are timed.
Played play(const std::string &word, const std::string &input, bool shipped = false)
{
    TempDir dir;
    TempDir log;
    dir.write("dic.txt", word + "\r\n");
    RunOptions options;
    options.dir = dir.path();
    options.input = "1\n" + input;
    bool counted = !shipped && pauses_counted();
    if (shipped)
        options.command = shipped_program_command();
    else
        options.env = {"WORDGUESS_TEST_PAUSES=" + log.file("pauses")};
    auto start = std::chrono::steady_clock::now();
    RunResult run = run_piped(options);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    std::vector<std::string> pauses;
    if (log.exists("pauses")) {
        std::istringstream lines(log.read("pauses"));
        for (std::string line; std::getline(lines, line);)
            pauses.push_back(line);
    }
    return {run, ms.count(), counted, pauses};
}

// The whole output, the end at the end of input, and how many passes
// paused, each for 1000 ms: counted, or timed, where one pause more or
// less shows as a whole second (a runner such as an emulator may take
// seconds to start).
void expect_game(const Played &played, const std::string &game, int pauses)
{
    const RunResult &run = played.run;
    EXPECT_EQ(run.out, menu() + game);
    EXPECT_TRUE(run.exited) << "signal " << run.signal << (run.timed_out ? ", timed out" : "");
    EXPECT_EQ(run.exit_code, 1);
    if (played.counted) {
        EXPECT_EQ(played.pauses, std::vector<std::string>(pauses, "1000"));
        return;
    }
    EXPECT_GE(played.ms, pauses * 1000LL);
    if (!getenv("WORDGUESS_RUNNER")) {
        EXPECT_LT(played.ms, (pauses + 1) * 1000LL);
    }
}

TEST(Game, WonLetterByLetterWithoutAPromptAfterTheLastLetter)
{
    // Lower-case letters match, and a letter uncovers every place it
    // stands; Enter alone at the word prompt guesses nothing.  The program
    // that ships, whose one pause is timed.
    Played game = play("NOON", "n\n\no\n", true);
    expect_game(game, pass("____") + hit("N__N") + pass("N__N") + board("NOON") + WON + menu(),
                1);
}

TEST(Game, LostAfterSevenMissesWithTheAnswerSpaced)
{
    // Any byte is a guess, and the same wrong letter costs every time.  No
    // clear comes between the last miss and the loss.
    Played game = play("AB", "z\nz\ny\n9\n \nx\nw\n");
    expect_game(game, misses("__", "ZZY9 XW") + lost("AB") + menu(), 7);
}

TEST(Game, WordStoredInLowerCaseCanOnlyBeLost)
{
    // Every guess is upper-cased, so neither a nor A finds the word's a.
    Played game = play("ab", "a\nA\nb\nB\nab\na\nb\n");
    expect_game(game, misses("__", "AABBAAB") + lost("ab") + menu(), 7);
}

TEST(Game, EnterAloneIsAMissShowingTheLineFeed)
{
    Played game = play("AB", "\n");
    expect_game(game, misses("__", "\n") + pass("__"), 1);
}

TEST(Game, OnlyTheFirstCharacterOfALineIsTheGuess)
{
    // Neither the a and b after the z uncover anything, nor do the letters
    // after the b reach the word prompt, which meets the end of input.
    Played game = play("AB", "zab\nbzz\n");
    expect_game(game, misses("__", "Z") + pass("__") + hit("_B"), 1);
}

TEST(Game, RepeatedHitPrintsTheBoardTwiceAndCostsNothing)
{
    Played game = play("AB", "a\n\na\n");
    expect_game(game, pass("__") + hit("A_") + pass("A_") + hit("A_"), 1);
}

TEST(Game, UnderscoresInTheWordAreUncoveredFromTheStart)
{
    // Typing an underscore is a hit that changes nothing; A then completes.
    Played game = play("_A", "_\n\na\n");
    expect_game(game, pass("__") + hit("__") + pass("__") + board("_A") + WON + menu(), 1);
}

TEST(Game, DoubleByteWordHasOneUnderscorePerByte)
{
    // The word is two characters, four bytes: B0 B0 B0 A1.  A typed
    // character counts by its first byte only, which uncovers that byte
    // wherever it stands, also as the second byte of a character.
    const std::string word = cp949("같가");
    ASSERT_EQ(word, "\xB0\xB0\xB0\xA1");
    const std::string typed_ga = cp949("가");     // B0 A1: only B0 counts
    const std::string typed_space = cp949("　");  // A1 A1: the missing A1
    Played game = play(word, typed_ga + "\n\n" + typed_space + "\n");
    expect_game(game,
                pass("____") + hit("\xB0\xB0\xB0_") + pass("\xB0\xB0\xB0_") + board(word) + WON +
                    menu(),
                1);
}

// Whole-word guesses, after one hit.
struct WordGuessCase {
    const char *name;
    std::string word;
    std::string input;
    std::string game;
    int pauses;
};

void PrintTo(const WordGuessCase &c, std::ostream *os)
{
    *os << c.name;
}

class WholeWord : public testing::TestWithParam<WordGuessCase> {};

TEST_P(WholeWord, Transcript)
{
    expect_game(play(GetParam().word, GetParam().input), GetParam().game, GetParam().pauses);
}

// The longest word a list can hold, and its board after the B.
const std::string LONG_WORD = std::string(38, 'A') + "B";
const std::string LONG_SHOW = std::string(38, '_') + "B";
const std::string LONG_TYPED = std::string(38, 'a') + "b";

INSTANTIATE_TEST_SUITE_P(
    Guesses, WholeWord,
    testing::Values(
        // A win by the whole word shows the board as it was, and no pause.
        WordGuessCase{"LowerCaseWins", "CAT", "c\ncat\n", pass("___") + hit("C__") + WON + menu(),
                      0},
        WordGuessCase{"TrailingBlankIsWrong", "CAT", "c\ncat \n",
                      pass("___") + hit("C__") + WRONG_WORD + pass("C__"), 1},
        WordGuessCase{"ThirtyNineBytesWin", LONG_WORD, "b\n" + LONG_TYPED + "\n",
                      pass(std::string(39, '_')) + hit(LONG_SHOW) + WON + menu(), 0},
        // Longer than any word: wrong even though it starts with the word.
        WordGuessCase{
            "FortyBytesAreWrong", LONG_WORD, "b\n" + LONG_TYPED + "b\n",
            pass(std::string(39, '_')) + hit(LONG_SHOW) + WRONG_WORD + pass(LONG_SHOW), 1},
        // The whole line goes: the next letter comes from the next line.
        WordGuessCase{"SixtyBytesAreWrongAndConsumedWhole", LONG_WORD,
                      "b\n" + LONG_TYPED + std::string(21, 'c') + "\na\n",
                      pass(std::string(39, '_')) + hit(LONG_SHOW) + WRONG_WORD +
                          pass(LONG_SHOW) + board(LONG_WORD) + WON + menu(),
                      1}),
    [](const testing::TestParamInfo<WordGuessCase> &info) { return std::string(info.param.name); });

}  // namespace
