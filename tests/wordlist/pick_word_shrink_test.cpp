// The draw from a list that another program cuts short between the count
// of its words and the read of the one drawn.  This program's own pread
// stands in front of the C library's and cuts the file at the first read
// after the count.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "harness.h"
#include "random.h"
#include "wordlist.h"

namespace {

// How many reads to let through before the file is cut, and to what; off
// when no path is set.
std::string cut_path;
std::string cut_to;
int reads_before_cut;

}  // namespace

extern "C" ssize_t pread(int fd, void *buf, size_t count, off_t offset)
{
    using pread_fn = ssize_t (*)(int, void *, size_t, off_t);
    static pread_fn real = (pread_fn)dlsym(RTLD_NEXT, "pread");
    if (!cut_path.empty() && reads_before_cut-- == 0) {
        int out = open(cut_path.c_str(), O_WRONLY | O_TRUNC);
        if (out >= 0) {
            if (write(out, cut_to.data(), cut_to.size()) != (ssize_t)cut_to.size())
                cut_to.clear();
            close(out);
        }
        cut_path.clear();
    }
    return real(fd, buf, count, offset);
}

namespace {

// A seed whose first draw from four words is the fourth.
uint32_t seed_for_the_fourth()
{
    for (uint32_t seed = 1;; seed++) {
        rng::srand(seed);
        if (rng::rand() % 4 == 3)
            return seed;
    }
}

TEST(PickWordShrunk, DrawsTheLastWordLeft)
{
    harness::TempDir folder;
    char here[4096];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(folder.path().c_str()), 0);
    folder.write("dic.txt", "A\r\nB\r\nC\r\nD\r\n");
    cut_path = folder.file("dic.txt");
    cut_to = "A\r\nB\r\n";
    // The count reads the four words and then the end: two reads.
    reads_before_cut = 2;
    char quiz[WORD_SIZE] = {};
    pick_word_seeded(quiz, seed_for_the_fourth());
    EXPECT_TRUE(cut_path.empty()) << "the file was not cut";
    EXPECT_STREQ(quiz, "B");
    EXPECT_EQ(chdir(here), 0);
}

}  // namespace
