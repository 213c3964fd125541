// The draw through the built program: a game started from the menu with
// no controlling terminal, on lists the reader must read exactly.
#include <gtest/gtest.h>

#include <string>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

// The first board of a game: one underscore for each letter of the word.
std::string first_board(size_t letters)
{
    std::string board = "\n\n\n\t\t\t";
    for (size_t i = 0; i < letters; i++)
        board += "_   ";
    return screen(board + "\n\n");
}

// A game begun at the menu, ended by the end of input at its first prompt.
RunResult start_game(const std::string &list)
{
    TempDir dir;
    dir.write("dic.txt", list);
    return run_piped(dir.path(), "1\n");
}

TEST(Draw, TheOnlyWordBeyondTheFirstBlocksIsDrawn)
{
    // Too-long tokens and white space fill the first two blocks; the one
    // word starts three bytes before the end of the second.
    std::string list = std::string(40, 'L') + "\r\n" + std::string(100, 'M');
    list += std::string(2 * 65536 - 3 - list.size(), '\n') + "SEVENTH\r\n" + std::string(41, 'N');
    RunResult run = start_game(list);
    EXPECT_NE(run.out.find(first_board(7)), std::string::npos) << run.out;
    EXPECT_EQ(run.exit_code, 1);
}

TEST(Draw, AnEndMarkAtABlockStartEndsTheWordBeforeIt)
{
    std::string list = std::string(65536 - 4, ' ') + "LAST\x1A" "MORE\r\n";
    RunResult run = start_game(list);
    EXPECT_NE(run.out.find(first_board(4)), std::string::npos) << run.out;
    EXPECT_EQ(run.exit_code, 1);
}

TEST(Draw, NoWordBeforeTheEndMarkGivesTheMessages)
{
    const std::string lists[] = {
        "\x1A" "WORD\r\n",
        "\r\n\t \x1A" "WORD\r\n",
        std::string(40, 'X') + "\r\n" + std::string(39 + 65536, 'Y') + "\r\n",
    };
    for (const std::string &list : lists) {
        RunResult run = start_game(list);
        EXPECT_EQ(run.out, menu() + NO_WORDS + menu()) << list.substr(0, 12);
        EXPECT_EQ(run.exit_code, 1);
    }
}

}  // namespace
