// wordguess-list import typed at a terminal: it says how to end, and one
// end-of-input key at the start of a line ends it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <string>

#include "list_run.h"

using namespace harness;

namespace {

TEST(ListToolImportTerminal, SaysHowToEndAndOneCtrlDEnds)
{
    TempDir dir;
    const std::string binary = list_binary();
    const std::string folder = dir.path();
    // The list tool in place of the game: in the folder, in English.
    PtySession pty(folder, {}, [binary, folder] {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        unsetenv("LC_ALL");
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_MESSAGES", "C", 1);
        execl(binary.c_str(), binary.c_str(), "import", "--keep-order", (char *)nullptr);
        _exit(127);
    });
    ASSERT_TRUE(pty.expect("wordguess-list: reading words from the terminal until Ctrl+D at the "
                           "start of a line\r\n"))
        << pty.transcript();
    pty.send("apple pear\n");
    ASSERT_TRUE(pty.expect("apple pear\r\n"));
    pty.send("\x04");
    ASSERT_TRUE(pty.wait_exit()) << pty.transcript();
    EXPECT_EQ(pty.exit_code(), 0);
    EXPECT_NE(pty.transcript().find("added 2, already there 0"), std::string::npos)
        << pty.transcript();
    EXPECT_EQ(dir.read("dic.txt"), "APPLE\r\nPEAR\r\n") << pty.transcript();
}

// A file or a pipe is no terminal: not a word about keys.
TEST(ListToolImportTerminal, NothingSaidForAPipe)
{
    TempDir dir;
    RunResult run = run_list(dir.path(), {"import"}, "apple\n");
    EXPECT_EQ(run.out.rfind("added 1, ", 0), 0u) << run.out;
}

}  // namespace
