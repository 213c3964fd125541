// The generator, the draw from dic.txt in the current directory and the
// saving of a typed word to it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "random.h"
#include "harness.h"
#include "word_scan.h"
#include "word_text.h"
#include "wordlist.h"

// Each case seeds again before its outputs are read, so the cases do not depend on their order.
// The other tests here work out the expected word from these same outputs; seed 1, for one, gives
// 41 first.
TEST(Generator, GivesTheFixedSequenceOfEachSeed)
{
    const struct {
        uint32_t seed;
        std::vector<int> outputs;
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358}},
        {0, {38, 7719, 21238, 2437, 8855, 11797, 8365, 32285}},
        {1700000000, {28462, 1027, 22663}},
    };
    for (const auto &c : cases) {
        rng::srand(c.seed);
        for (int expected : c.outputs)
            EXPECT_EQ(rng::rand(), expected) << "seed " << c.seed;
    }
}

// The extra draw in the middle moves the generator on, so the last value can match the first only
// if seeding resets the state.
TEST(Generator, SeedingAgainRestartsTheSequence)
{
    rng::srand(7);
    int first = rng::rand();
    rng::rand();
    rng::srand(7);
    EXPECT_EQ(rng::rand(), first);
}

// What was printed on standard output meanwhile: the list prints nothing.
static std::string output_of(bool (*draw)(char *, uint32_t), char *quiz, uint32_t seed,
                             bool *drawn)
{
    // Text still in the stdio buffer is written out before descriptor 1 is switched, or it would
    // land in the capture.
    fflush(stdout);
    FILE *capture = tmpfile();
    int saved = dup(STDOUT_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    *drawn = draw(quiz, seed);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::string out;
    // The duplicate descriptor shares its file position with the capture, so anything written has
    // moved it to the end; reading has to start from the front again.
    rewind(capture);
    for (int c; (c = fgetc(capture)) != EOF;)
        out += (char)c;
    fclose(capture);
    return out;
}

// Goes through the one shared generator and leaves it seeded and one step on. The draw takes its
// seed as an argument, so calling this after it does no harm.
static int first_output(uint32_t seed)
{
    rng::srand(seed);
    return rng::rand();
}

// Makes a folder the current directory, where the draw looks for dic.txt,
// until it goes out of scope.
class InFolder {
public:
    // The old directory is held as an open descriptor, not as a path, so going back does not
    // depend on its name.
    explicit InFolder(const std::string &folder) : previous_(open(".", O_RDONLY | O_DIRECTORY))
    {
        if (previous_ < 0 || chdir(folder.c_str()) != 0)
            throw std::runtime_error("cannot enter " + folder);
    }
    ~InFolder()
    {
        // A destructor must not throw, so a failed return is only reported.
        if (fchdir(previous_) != 0)
            perror("fchdir");
        close(previous_);
    }
    // A copy would hold the same descriptor, change back and close it a second time.
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    int previous_;
};

TEST(PickWord, DrawsTheWordTheSeedPointsAt)
{
    // In the last list the 40 bytes of X are too long to be a word, the 39 of Y just fit, and 0x1A
    // ends the content before HIDDEN. That leaves three words.
    const std::string lists[] = {
        "ONE\r\n",
        "ONE\r\nTWO\r\nTHREE\r\n",
        "ALPHA BETA\tGAMMA\n\nDELTA\n",
        std::string(40, 'X') + "\r\nkept\r\n" + std::string(39, 'Y') + "\r\n\xB0\xD4\xC0\xD3\x1AHIDDEN\r\n",
    };
    harness::TempDir folder;
    // Declared after the folder, so it is destroyed first and the process has left the folder
    // before that is removed.
    InFolder inside(folder.path());
    for (const std::string &list : lists) {
        folder.write("dic.txt", list);
        // With no 0x1A in the list, find gives npos and substr keeps all of it.
        std::vector<std::string> words = split_words(list.substr(0, list.find('\x1A')));
        for (uint32_t seed : {0u, 1u, 2u, 3u, 1700000000u}) {
            char quiz[WORD_SIZE];
            bool drawn = false;
            EXPECT_EQ(output_of(pick_word_seeded, quiz, seed, &drawn), "");
            EXPECT_TRUE(drawn);
            // The first output modulo the number of words is the index: seed 1 gives 41, and 41 %
            // 3 = 2 draws THREE from the second list.
            EXPECT_EQ(quiz, words[(size_t)first_output(seed) % words.size()])
                << "seed " << seed << " in " << list;
        }
    }
}

TEST(PickWord, DrawsDeepIntoALongList)
{
    // Far past the first block, with too-long tokens on the way.
    std::string list;
    std::vector<std::string> words;
    for (int i = 0; i < 33000; i++) {
        char word[16];
        snprintf(word, sizeof word, "W%05d", i);
        words.push_back(word);
        list += word + std::string("\r\n");
        // These tokens of 40 to 89 bytes are left out of the expected words. Counting even one of
        // them as a word would shift the index of those after it.
        if (i % 997 == 0)
            list += std::string(40 + i % 50, 'L') + "\r\n";
    }
    harness::TempDir folder;
    InFolder inside(folder.path());
    folder.write("dic.txt", list);
    for (uint32_t seed : {1700000000u, 1700000001u, 9u}) {
        char quiz[WORD_SIZE];
        EXPECT_TRUE(pick_word_seeded(quiz, seed));
        // Seed 1700000000 gives 28462 first, below 33000, so W28462 is expected.
        EXPECT_EQ(quiz, words[(size_t)first_output(seed) % words.size()]) << "seed " << seed;
    }
}

TEST(PickWord, NoWordToDrawGivesFalseAndAnEmptyWordSilently)
{
    const std::string lists[] = {
        "",
        " \t\r\n\r\n",
        "\x1A" "ONE\r\n",
        std::string(40, 'X') + "\r\n" + std::string(100, 'Y'),
    };
    harness::TempDir folder;
    InFolder inside(folder.path());
    char quiz[WORD_SIZE];
    // Starts as true, and the buffer as all Q, so that the false and the zeros checked below must
    // come from the call itself.
    bool drawn = true;
    memset(quiz, 'Q', sizeof quiz);
    EXPECT_EQ(output_of(pick_word_seeded, quiz, 1, &drawn), "") << "no dic.txt";
    EXPECT_FALSE(drawn);
    // The whole buffer is compared, not just the text up to the first zero, so no Q may be left
    // behind it.
    EXPECT_EQ(std::string(quiz, sizeof quiz), std::string(sizeof quiz, '\0')) << "no dic.txt";
    for (const std::string &list : lists) {
        folder.write("dic.txt", list);
        memset(quiz, 'Q', sizeof quiz);
        drawn = true;
        EXPECT_EQ(output_of(pick_word_seeded, quiz, 1, &drawn), "") << list;
        EXPECT_FALSE(drawn) << list;
        EXPECT_EQ(std::string(quiz, sizeof quiz), std::string(sizeof quiz, '\0')) << list;
    }
}

// The word is put into upper case in place whatever the result, even when it is refused. The list
// changes only in the two saved cases.
TEST(SaveWord, SaysWhatBecameOfTheWordAndWritesOnlyANewOne)
{
    const struct {
        const char *name;
        const char *list;  // null: no dic.txt; "/": a folder in its place
        std::string typed;
        SaveResult result;
        const char *word_after;
        const char *list_after;
    } cases[] = {
        {"new", "CAT\r\n", "dog", SaveResult::saved, "DOG", "CAT\r\nDOG\r\n"},
        {"no list yet", nullptr, "Dog", SaveResult::saved, "DOG", "DOG\r\n"},
        {"held, other case", "CAT\r\nDOG\r\n", "dOg", SaveResult::present, "DOG",
         "CAT\r\nDOG\r\n"},
        {"holds 0x1A", "CAT\r\n", "do\x1Ag", SaveResult::not_saved, "DO\x1AG", "CAT\r\n"},
        {"list is a folder", "/", "dog", SaveResult::not_saved, "DOG", nullptr},
    };
    for (const auto &c : cases) {
        harness::TempDir folder;
        InFolder inside(folder.path());
        if (c.list && std::string(c.list) == "/")
            ASSERT_EQ(mkdir("dic.txt", 0700), 0);
        else if (c.list)
            folder.write("dic.txt", c.list);
        // The zeros end the word, since memcpy brings only the typed bytes. A typed text in the
        // table must therefore be shorter than WORD_SIZE.
        char word[WORD_SIZE] = {};
        memcpy(word, c.typed.data(), c.typed.size());
        EXPECT_EQ(save_word(word), c.result) << c.name;
        EXPECT_STREQ(word, c.word_after) << c.name;
        if (c.list_after) {
            EXPECT_EQ(folder.read("dic.txt"), c.list_after) << c.name;
        }
    }
}
