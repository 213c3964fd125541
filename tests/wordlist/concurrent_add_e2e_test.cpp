// Eight copies of the program adding words to one list at the same time.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

const int COPIES = 8;
const int SHARED_WORDS = 100;  // every copy adds each of them
const int OWN_WORDS = 100;     // only one copy adds each of them
const int FILLER_WORDS = 2000;

std::string filler_word(int i)
{
    return "FILLER" + std::to_string(i);
}

std::string shared_word(int i)
{
    return "SHARED" + std::to_string(i);
}

std::string own_word(int copy, int i)
{
    return "OWN" + std::to_string(copy) + "X" + std::to_string(i);
}

// The end of the confirmation, whatever the word.
const std::string SAVED_END = screen("] 단어를 저장하였습니다...\n");

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The lines of the list, each without its CR LF; a line that is not a word
// and its CR LF counts as malformed.
std::map<std::string, int> lines_of(const std::string &list, size_t *malformed)
{
    std::map<std::string, int> lines;
    for (const std::string &line : crlf_lines(list, malformed)) {
        if (line.empty())
            ++*malformed;
        lines[line]++;
    }
    return lines;
}

// The copies go in step: each is given the same shared word at the same
// moment, so that without a lock two of them both miss it in the list and
// both append it.
TEST(ConcurrentAdd, EveryWordOnceAndEveryLineWhole)
{
    TempDir dir;
    std::string list;
    for (int i = 0; i < FILLER_WORDS; i++)
        list += filler_word(i) + "\r\n";
    dir.write("dic.txt", list);

    std::vector<std::unique_ptr<PipeSession>> copies;
    RunOptions options;
    options.dir = dir.path();
    for (int copy = 0; copy < COPIES; copy++)
        copies.push_back(std::make_unique<PipeSession>(options));
    for (auto &copy : copies)
        ASSERT_TRUE(copy->expect(MENU_PROMPT));
    for (int i = 0; i < SHARED_WORDS; i++) {
        for (int copy = 0; copy < COPIES; copy++)
            copies[copy]->send("2\n" + shared_word(i) + "\n2\n" + own_word(copy, i) + "\n");
        for (auto &copy : copies) {
            ASSERT_TRUE(copy->expect(MENU_PROMPT));
            ASSERT_TRUE(copy->expect(MENU_PROMPT));
        }
    }

    size_t saved_total = 0, exists_total = 0;
    for (int copy = 0; copy < COPIES; copy++) {
        ASSERT_TRUE(copies[copy]->wait_exit());
        const RunResult &run = copies[copy]->result();
        EXPECT_TRUE(run.exited) << "copy " << copy << ": signal " << run.signal;
        EXPECT_EQ(run.exit_code, 1) << "copy " << copy;
        EXPECT_EQ(count_of(run.out, NOT_SAVED), 0u) << "copy " << copy;
        for (int i = 0; i < OWN_WORDS; i++)
            EXPECT_EQ(count_of(run.out, saved(own_word(copy, i))), 1u) << own_word(copy, i);
        saved_total += count_of(run.out, SAVED_END);
        exists_total += count_of(run.out, EXISTS);
    }
    EXPECT_EQ(saved_total, (size_t)(SHARED_WORDS + COPIES * OWN_WORDS));
    EXPECT_EQ(exists_total, (size_t)((COPIES - 1) * SHARED_WORDS));

    list = dir.read("dic.txt");
    size_t malformed = 0;
    std::map<std::string, int> lines = lines_of(list, &malformed);
    EXPECT_EQ(malformed, 0u);

    std::map<std::string, int> expected;
    for (int i = 0; i < FILLER_WORDS; i++)
        expected[filler_word(i)] = 1;
    for (int i = 0; i < SHARED_WORDS; i++)
        expected[shared_word(i)] = 1;
    for (int copy = 0; copy < COPIES; copy++)
        for (int i = 0; i < OWN_WORDS; i++)
            expected[own_word(copy, i)] = 1;
    std::string wrong;  // words not there exactly once, and strangers
    size_t total = 0;
    for (const auto &[line, n] : lines) {
        total += n;
        if (!expected.count(line))
            wrong += " stranger:" + line;
    }
    for (const auto &[word, n] : expected) {
        int got = lines.count(word) ? lines.at(word) : 0;
        if (got != n)
            wrong += " " + word + "x" + std::to_string(got);
    }
    EXPECT_EQ(wrong, "");
    EXPECT_EQ(total, expected.size());
    RecordProperty("lines", std::to_string(total));
    RecordProperty("saved", std::to_string(saved_total));
    RecordProperty("exists", std::to_string(exists_total));
}

}  // namespace
