// The list tool's standard output: what is gathered comes out once, whole
// and in order, however often it is flushed, a single byte too.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "harness.h"
#include "list_output.h"

namespace {

TEST(ListOutput, FlushesEveryByteOnceInOrder)
{
    harness::TempDir dir;
    int file = open(dir.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    ASSERT_GE(saved, 0);
    ASSERT_EQ(dup2(file, STDOUT_FILENO), STDOUT_FILENO);
    put_text(stdout, "A", 1);
    bool flushed = output_flush();
    put_text(stdout, "BC", 2);
    flushed = output_flush() && flushed;
    flushed = output_flush() && flushed;
    put_text(stdout, "D", 1);
    flushed = output_flush() && flushed;
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(file);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(dir.read("out"), "ABCD");
}

}  // namespace
