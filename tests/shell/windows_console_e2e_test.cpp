// The Windows build in a console window of its runner (wine gives a
// program started in a pseudo-terminal a console drawn on it): CP949
// written as UTF-16, typed UTF-16 read back as CP949, the key wait.
// The console draws with its own escape sequences, so the tests look for
// the texts it shows rather than compare bytes.  Natively they are skipped.
// Ctrl+C is left out: wine leaves it to the terminal, which makes it a
// signal, where a Windows console delivers it as a key.  Ctrl+Z is tested
// with the terminal's suspend character switched off.
#include <gtest/gtest.h>

#include <dirent.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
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
const std::string ADD_PROMPT = "추가할 단어를 입력 :";
const int STARTUP_MS = 60000;
// The first key a console takes has wine start its desktop, which on a
// busy machine can take longer than any screen should.
const int SCREEN_MS = 60000;

class WindowsConsole : public testing::Test {
protected:
    void SetUp() override
    {
        if (!windows_program())
            GTEST_SKIP() << "for the Windows build run through WORDGUESS_RUNNER";
        pty_ = std::make_unique<PtySession>(
            dir_.path(), std::vector<std::string>{"LANG=C.UTF-8", "TERM=xterm"}, in_child());
        ASSERT_TRUE(expect(PROMPT, STARTUP_MS));
    }

    // What runs in the program's process before it starts.
    virtual std::function<void()> in_child() { return {}; }

    // Waits until the console shows text after what earlier calls found.
    bool expect(const std::string &text, int timeout_ms = SCREEN_MS)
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
        // In pieces, taking the echo between them: a long line sent at
        // once could fill the terminal both ways and stall.
        for (size_t at = 0; at < keys.size(); at += 256) {
            pty_->send(keys.substr(at, 256));
            pty_->collect(5);
        }
    }

    // The terminal makes Ctrl+Z a signal, where a Windows console takes it
    // as a key: switch its suspend character off.  The terminal is the one
    // pseudo-terminal master this process holds.
    void let_ctrl_z_through()
    {
        int master = -1;
        DIR *fds = opendir("/proc/self/fd");
        ASSERT_NE(fds, nullptr);
        while (struct dirent *entry = readdir(fds)) {
            char target[64] = {};
            std::string link = std::string("/proc/self/fd/") + entry->d_name;
            ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            std::string name(target, n > 0 ? (size_t)n : 0);
            if (name.size() >= 4 && name.compare(name.size() - 4, 4, "ptmx") == 0)
                master = atoi(entry->d_name);
        }
        closedir(fds);
        ASSERT_GE(master, 0) << "no pseudo-terminal master open";
        struct termios settings;
        ASSERT_EQ(tcgetattr(master, &settings), 0);
        settings.c_cc[VSUSP] = _POSIX_VDISABLE;
        ASSERT_EQ(tcsetattr(master, TCSANOW, &settings), 0);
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

// A console with virtual-terminal processing on, as a shell or a setting
// for every console may leave it: a helper built beside the program
// (tests/windows/vt_console.cpp) switches it on and starts the program in
// that console.  Wine's console sends a control character it is given on
// to the terminal it draws on, with that mode or without it.
class WindowsVtConsole : public WindowsConsole {
protected:
    void SetUp() override
    {
        if (windows_program()) {
            ASSERT_EQ(access(helper().c_str(), R_OK), 0) << "not built: " << helper();
        }
        WindowsConsole::SetUp();
    }

    static std::string helper()
    {
        std::string program = program_command().back();
        return program.substr(0, program.find_last_of('/') + 1) + "vt_console.exe";
    }

    std::function<void()> in_child() override
    {
        std::string command = helper();
        return [command] { setenv("WORDGUESS_PROGRAM", command.c_str(), 1); };
    }
};

// Every control byte a word can hold: 0x0B is white space between words,
// 0x1A ends the list, and no word holds 0x00.
const std::string CONTROL_WORD =
    "\x01\x02\x03\x04\x05\x06\x07\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19"
    "\x1b\x1c\x1d\x1e\x1f\x7f";

// The text without blanks and line breaks: a row too long for the console
// goes on in the next.
std::string without_blanks(const std::string &text)
{
    std::string kept;
    for (char c : text)
        if (c != ' ' && c != '\r' && c != '\n')
            kept += c;
    return kept;
}

// A word of the list that holds control bytes cannot drive the console:
// the answer shown after a lost game has '?' for each; through a pipe
// each stays as it is.
TEST_F(WindowsVtConsole, ControlBytesOfTheWordShowAsQuestionMarks)
{
    dir_.write("dic.txt", CONTROL_WORD + "\r\n");
    type("1\r");
    for (char letter : std::string("bcdefgh")) {
        ASSERT_TRUE(expect("A - Z :"));
        type(std::string(1, letter) + "\r");
    }
    ASSERT_TRUE(expect("답은..."));
    size_t answer_at = found_up_to_;
    type(" ");
    ASSERT_TRUE(expect_menu());
    std::string screen = shown(pty_->transcript());
    std::string answer = screen.substr(answer_at, screen.find(MENU_PLAY, answer_at) - answer_at);
    EXPECT_EQ(without_blanks(answer), std::string(CONTROL_WORD.size(), '?') + "***MENU***")
        << "shown after the answer:\n" << answer;
    quit();

    std::string spaced;
    for (char c : CONTROL_WORD)
        spaced += std::string(1, c) + "   ";
    RunResult piped = run_piped(dir_.path(), "1\nb\nc\nd\ne\nf\ng\nh\n");
    EXPECT_NE(piped.out.find(crlf("\t\t\t" + spaced + "\n\n")), std::string::npos) << piped.out;
}

TEST_F(WindowsConsole, KoreanReadsRightBothWays)
{
    EXPECT_NE(shown(pty_->transcript()).find(MENU_ADD), std::string::npos);
    type("2\r");
    ASSERT_TRUE(expect(ADD_PROMPT));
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

// Longer than one read of the console (1,024 UTF-16 units); with its CR
// and LF in two reads; longer than the program's line buffer: each line
// is read whole, its key wait takes one key, and the next line goes to the
// next prompt whole.  At the add prompt such a line is too long, as
// through a pipe.
TEST_F(WindowsConsole, LongLinesAreReadWhole)
{
    std::string stored;
    for (size_t letters : {1030, 1022, 5000}) {
        std::string line = "4";  // appended: g++ 12 warns falsely of "4" + a temporary
        line += std::string(letters, 'a') + "\r";
        type(line);
        EXPECT_TRUE(no_menu_for(1500)) << "no key wait after " << letters << " letters";
        type(" ");
        ASSERT_TRUE(expect_menu()) << "after " << letters << " letters";
        type("2\r");
        ASSERT_TRUE(expect(ADD_PROMPT)) << "the line of " << letters << " letters was left unread";
        std::string word = "LINE" + std::to_string(letters);
        type(word + "\r");
        ASSERT_TRUE(expect("[" + word + "] 단어를 저장하였습니다..."));
        stored += word + "\r\n";
        type(" ");
        ASSERT_TRUE(expect_menu());
    }
    type("2\r");
    ASSERT_TRUE(expect(ADD_PROMPT));
    type(std::string(1030, 'b') + "\r");
    ASSERT_TRUE(expect("입력하신 단어가 너무 깁니다..."));
    ASSERT_TRUE(expect("단어추가를 취소합니다..."));
    type(" ");
    ASSERT_TRUE(expect_menu());
    EXPECT_EQ(dir_.read("dic.txt"), stored);
    quit();
}

// Ctrl+Z inside a line ends it there, without waiting for the next line
// or joining it; first on a line it is the end of input, and the rest of
// that line goes too.
TEST_F(WindowsConsole, CtrlZInsideALineEndsTheLine)
{
    let_ctrl_z_through();
    type("2\r");
    ASSERT_TRUE(expect(ADD_PROMPT));
    type("ab\x1a" "cd\r");
    ASSERT_TRUE(expect("[AB] 단어를 저장하였습니다..."));
    type(" ");
    ASSERT_TRUE(expect_menu());
    type("2\r");
    ASSERT_TRUE(expect(ADD_PROMPT));
    type("\x1a" "ef\r");
    ASSERT_TRUE(expect("단어추가를 취소합니다..."));
    type(" ");
    ASSERT_TRUE(expect_menu());
    EXPECT_EQ(dir_.read("dic.txt"), "AB\r\n");
    quit();
}

}  // namespace
