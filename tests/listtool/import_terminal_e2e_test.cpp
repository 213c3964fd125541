// wordguess-list import typed at a terminal: it says how to end, and one
// end-of-input key at the start of a line ends it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <functional>

#include <string>

#include "list_run.h"

using namespace harness;

namespace {

// The list tool in place of the game, with one argument and -: in the
// folder, in English.
std::function<void()> list_tool_in(const std::string &folder, const std::string &command,
                                   const std::string &option)
{
    const std::string binary = list_binary();
    return [binary, folder, command, option] {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        unsetenv("LC_ALL");
        setenv("LANG", "C.UTF-8", 1);
        setenv("LC_MESSAGES", "C", 1);
        execl(binary.c_str(), binary.c_str(), command.c_str(), option.c_str(), "-",
              (char *)nullptr);
        _exit(127);
    };
}

TEST(ListToolImportTerminal, SaysHowToEndAndOneCtrlDEnds)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, list_tool_in(dir.path(), "import", "--keep-order"));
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

// show - and check - read a whole list typed in before they begin.
TEST(ListToolImportTerminal, ShowReadsTypedWordsToOneCtrlD)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, list_tool_in(dir.path(), "show", "-n"));
    ASSERT_TRUE(pty.expect("wordguess-list: reading words from the terminal until Ctrl+D at the "
                           "start of a line\r\n"))
        << pty.transcript();
    pty.send("apple pear\nplum\n");
    ASSERT_TRUE(pty.expect("plum\r\n"));
    pty.send("\x04");
    ASSERT_TRUE(pty.wait_exit()) << pty.transcript();
    EXPECT_EQ(pty.exit_code(), 0);
    EXPECT_TRUE(pty.expect("1\tapple\r\n1\tpear\r\n2\tplum\r\n")) << pty.transcript();
}

// On a terminal show speaks as the game does: UTF-8 under a locale that
// is not CP949's, such as C, where a pipe gets the bytes unchanged.
TEST(ListToolImportTerminal, ShowSpeaksAsTheGame)
{
    TempDir dir;
    dir.write("dic.txt", "\xB0\xA1\r\nEND\r\n");
    const std::string binary = list_binary();
    const std::string folder = dir.path();
    PtySession pty(dir.path(), {}, [binary, folder] {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        setenv("LANG", "C", 1);
        execl(binary.c_str(), binary.c_str(), "show", (char *)nullptr);
        _exit(127);
    });
    ASSERT_TRUE(pty.expect("END\r\n")) << pty.transcript();
    ASSERT_TRUE(pty.wait_exit()) << pty.transcript();
    EXPECT_NE(pty.transcript().find("가\r\nEND"), std::string::npos) << pty.transcript();
}

// A file or a pipe is no terminal: not a word about keys.
TEST(ListToolImportTerminal, NothingSaidForAPipe)
{
    TempDir dir;
    RunResult run = run_list(dir.path(), {"import"}, "apple\n");
    EXPECT_EQ(run.out.rfind("added 1, ", 0), 0u) << run.out;
}

}  // namespace
