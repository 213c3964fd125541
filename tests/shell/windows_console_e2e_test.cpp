// The Windows build in a console window of its runner (wine gives a
// program started in a pseudo-terminal a console drawn on it): CP949
// written as UTF-16, typed UTF-16 read back as CP949, the key wait.
// The console draws with its own escape sequences, so the tests look for
// the texts rather than compare whole screens.  Natively they are skipped.
// Ctrl+C and Ctrl+Z are left out: wine leaves them to the terminal, which
// makes them signals, where a Windows console delivers them as keys.
#include <gtest/gtest.h>

#include <memory>

#include "harness.h"

using namespace harness;

namespace {

bool windows_program()
{
    std::string program = program_command().back();
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

// What the console shows, as UTF-8 on this terminal.
const std::string MENU_PLAY = "1. 게임시작";
const std::string MENU_ADD = "2. 단어추가";
const std::string PROMPT = "선 택 :";
const int STARTUP_MS = 60000;

class WindowsConsole : public testing::Test {
protected:
    void SetUp() override
    {
        if (!windows_program())
            GTEST_SKIP() << "for the Windows build run through WORDGUESS_RUNNER";
        pty_ = std::make_unique<PtySession>(dir_.path(),
                                            std::vector<std::string>{"LANG=C.UTF-8", "TERM=xterm"});
        ASSERT_TRUE(pty_->expect(PROMPT, STARTUP_MS)) << pty_->transcript();
    }

    // Types once the console reads the terminal raw: before that the
    // terminal itself would echo and turn Enter into a line feed.
    void type(const std::string &keys)
    {
        for (int i = 0; i < 500 && (pty_->terminal_settings().c_lflag & ICANON); i++)
            pty_->collect(10);
        ASSERT_FALSE(pty_->terminal_settings().c_lflag & ICANON) << "the console reads no keys";
        pty_->send(keys);
    }

    // The next menu, drawn after a clear.
    bool expect_menu(int timeout_ms = 10000)
    {
        return pty_->expect(MENU_PLAY, timeout_ms) && pty_->expect(PROMPT, timeout_ms);
    }

    void quit()
    {
        type("3\r");
        ASSERT_TRUE(pty_->wait_exit());
        EXPECT_EQ(pty_->exit_code(), 1);
    }

    TempDir dir_;
    std::unique_ptr<PtySession> pty_;
};

TEST_F(WindowsConsole, KoreanReadsRightBothWays)
{
    EXPECT_NE(pty_->transcript().find(MENU_ADD), std::string::npos) << pty_->transcript();
    type("2\r");
    ASSERT_TRUE(pty_->expect("추가할 단어를 입력 :")) << pty_->transcript();
    type("사과\r");
    ASSERT_TRUE(pty_->expect("[사과] 단어를 저장하였습니다...")) << pty_->transcript();
    EXPECT_EQ(dir_.read("dic.txt"), cp949("사과") + "\r\n");
    type("k");
    ASSERT_TRUE(expect_menu());
    quit();
}

TEST_F(WindowsConsole, KeyWaitTakesOneKeyAndAnArrowEndsTwo)
{
    type("4\r");
    EXPECT_EQ(pty_->collect(1500).find(MENU_PLAY), std::string::npos) << "no key wait";
    type("\x1b[A");
    ASSERT_TRUE(expect_menu());
    type("4\r");
    ASSERT_TRUE(expect_menu()) << "the arrow's second code did not end this wait";
    type("4\r");
    EXPECT_EQ(pty_->collect(1500).find(MENU_PLAY), std::string::npos) << "a code too many";
    type(" ");
    ASSERT_TRUE(expect_menu());
    quit();
}

}  // namespace
