// The Windows build in a console window of its runner (wine gives a
// program started in a pseudo-terminal a console drawn on it): CP949
// written as UTF-16, typed UTF-16 read back as CP949, the key wait.
// The console draws with its own escape sequences, so the tests look for
// the texts it shows rather than compare bytes.  Natively they are skipped.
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

// The text a terminal shows for bytes: escape sequences dropped, and a
// cursor move to the right (ESC [ n C) as the n blanks it passes over.
std::string shown(const std::string &bytes)
{
    std::string text;
    for (size_t i = 0; i < bytes.size(); i++) {
        if (bytes[i] != '\x1b' || i + 1 == bytes.size() || bytes[i + 1] != '[') {
            text += bytes[i];
            continue;
        }
        size_t end = i + 2;
        size_t count = 0;
        for (; end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7E); end++)
            if (bytes[end] >= '0' && bytes[end] <= '9')
                count = count * 10 + (size_t)(bytes[end] - '0');
        if (end < bytes.size() && bytes[end] == 'C')
            text.append(count > 0 ? count : 1, ' ');
        i = end;
    }
    return text;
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
        ASSERT_TRUE(expect(PROMPT, STARTUP_MS));
    }

    // Waits until the console shows text after what earlier calls found.
    bool expect(const std::string &text, int timeout_ms = 10000)
    {
        for (int waited = 0;; waited += 20) {
            std::string screen = shown(pty_->transcript());
            size_t at = screen.find(text, found_up_to_);
            if (at != std::string::npos) {
                found_up_to_ = at + text.size();
                return true;
            }
            if (waited >= timeout_ms) {
                ADD_FAILURE() << "not shown: " << text << "\nshown after the last text found:\n"
                              << screen.substr(found_up_to_);
                return false;
            }
            pty_->collect(20);
        }
    }

    // True when the console shows nothing new of the menu for a while.
    bool no_menu_for(int ms)
    {
        size_t from = pty_->transcript().size();
        pty_->collect(ms);
        return shown(pty_->transcript().substr(from)).find(MENU_PLAY) == std::string::npos;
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
    bool expect_menu() { return expect(MENU_PLAY) && expect(PROMPT); }

    void quit()
    {
        type("3\r");
        ASSERT_TRUE(pty_->wait_exit());
        EXPECT_EQ(pty_->exit_code(), 1);
    }

    TempDir dir_;
    std::unique_ptr<PtySession> pty_;
    size_t found_up_to_ = 0;
};

TEST_F(WindowsConsole, KoreanReadsRightBothWays)
{
    EXPECT_NE(shown(pty_->transcript()).find(MENU_ADD), std::string::npos);
    type("2\r");
    ASSERT_TRUE(expect("추가할 단어를 입력 :"));
    type("사과\r");
    ASSERT_TRUE(expect("[사과] 단어를 저장하였습니다..."));
    EXPECT_EQ(dir_.read("dic.txt"), cp949("사과") + "\r\n");
    type("k");
    ASSERT_TRUE(expect_menu());
    quit();
}

TEST_F(WindowsConsole, KoreanWordIsWonWithLoneBoardBytesShownAsQuestionMarks)
{
    dir_.write("dic.txt", cp949("사과") + "\r\n");
    type("1\r");
    ASSERT_TRUE(expect("_   _   _   _"));
    ASSERT_TRUE(expect("A - Z :"));
    type("사\r");  // its first byte is the letter, and the word's first byte
    ASSERT_TRUE(expect("?   _   _   _"));
    ASSERT_TRUE(expect("enter를 누르세요 :"));
    type("사과\r");
    ASSERT_TRUE(expect("축하합니다... 단어를 맞추셨습니다..."));
    type("k");
    ASSERT_TRUE(expect_menu());
    quit();
}

TEST_F(WindowsConsole, KeyWaitTakesOneKeyAndAnArrowEndsTwo)
{
    type("4\r");
    EXPECT_TRUE(no_menu_for(1500)) << "no key wait";
    type("\x1b[A");
    ASSERT_TRUE(expect_menu());
    type("4\r");
    ASSERT_TRUE(expect_menu()) << "the arrow's second code did not end this wait";
    type("4\r");
    EXPECT_TRUE(no_menu_for(1500)) << "a code too many";
    type(" ");
    ASSERT_TRUE(expect_menu());
    quit();
}

}  // namespace
