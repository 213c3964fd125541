// Typing at a terminal: the program edits each line itself, so the line a
// prompt reads is the line the player saw, in either terminal encoding.
#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

const std::string LEFT = "\x1b[D", RIGHT = "\x1b[C", UP = "\x1b[A", DOWN = "\x1b[B";
const std::string HOME = "\x1b[H", END = "\x1b[F", DELETE = "\x1b[3~", BACKSPACE = "\x7f";

struct Terminal {
    const char *name;
    std::vector<std::string> env;
    bool utf8;
};

const Terminal UTF8 = {"Utf8", {"LANG=C.UTF-8"}, true};
const Terminal CP949 = {"Cp949", {"LANG=ko_KR.CP949"}, false};

// Bytes the player types or the program shows, in the terminal's encoding.
std::string typed(const Terminal &terminal, const std::string &utf8)
{
    return terminal.utf8 ? utf8 : cp949(utf8);
}

// The program writes CR LF, and the terminal adds a CR of its own.
std::string shown(const Terminal &terminal, const std::string &utf8)
{
    return typed(terminal, crlf(crlf(utf8)));
}

void quit(PtySession &pty)
{
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));
}

// Chooses 2, types keys at the word prompt and waits for the key wait.
void add_with_keys(PtySession &pty, const Terminal &terminal, const std::string &keys)
{
    ASSERT_TRUE(pty.expect(shown(terminal, "선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(shown(terminal, "추가할 단어를 입력 : ")));
    pty.send(keys);
    ASSERT_TRUE(pty.expect_key_wait()) << pty.transcript();
}

// At the whole-word prompt of a game on the list AB: wins, then quits.
void win_with_ab(PtySession &pty)
{
    ASSERT_TRUE(pty.expect(shown(CP949, "enter를 누르세요 : ")));
    pty.send("ab\r");
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send("k");
    quit(pty);
}

struct EditCase {
    const char *name;
    std::string keys;  // UTF-8 for a UTF-8 terminal, else turned into CP949
    std::string stored;  // the line dic.txt gets, UTF-8
};

void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

const EditCase EDIT_CASES[] = {
    {"LeftBackspaceRight", "fxo" + LEFT + LEFT + BACKSPACE + RIGHT + "x\r", "XXO"},
    {"HomeAndEnd", "bc" + HOME + "a" + END + "d\r", "ABCD"},
    {"HomeAndEndOtherForms", "bc\x1b[1~a\x1bOFd\x1b[7~\x1b[4~e\r", "ABCDE"},
    {"CtrlAAndCtrlE", "bc\x01" "a\x05" "d\r", "ABCD"},
    {"DeleteUnderTheCursor", "abxc" + LEFT + LEFT + DELETE + "\r", "ABC"},
    {"CtrlDDeletesInsideALine", "abxc" + LEFT + LEFT + "\x04\r", "ABC"},
    {"CtrlUErasesTheLine", "junk\x15word\r", "WORD"},
    {"CursorStopsAtBothEnds", LEFT + "b" + HOME + LEFT + "a" + END + RIGHT + "c\r", "ABC"},
    {"OtherKeysAreIgnoredWhole",
     "a\x1bOP\x1b[15~\x1b[2~\x1b[5~\x1b[6~\x1b[24~\x1b" "bc\r", "AC"},
    {"OtherControlBytesAreIgnoredButTab",
     "a\x07\x0f\x11\x12\x13\x11\x14\x16\x18\x19\x1d\x1e\x1f" "b\tc\r", "AB\tC"},
    {"CtrlDAtTheStartOfALineDeletes", "xabc" + HOME + "\x04\r", "ABC"},
    {"CtrlWErasesTheWordBeforeTheCursor", "pear apple\x17" "fig\r", "PEAR FIG"},
    {"CtrlWErasesKoreanWords", "사과 김치\x17\r", "사과 "},
    {"CtrlKErasesToTheEnd", "figxyz" + LEFT + LEFT + LEFT + "\x0b\r", "FIG"},
    {"CtrlBAndCtrlFMoveTheCursor", "ac\x02" "b\x06" "d\r", "ABCD"},
    {"CtrlLKeepsTheLine", "ab\x0c" "c\r", "ABC"},
    {"KoreanErasedByCharacters", "사과" + BACKSPACE + "김\r", "사김"},
    {"KoreanInsertedBetweenCharacters", "사과" + LEFT + "김" + LEFT + LEFT + "a" + END + "b\r",
     "A사김과B"},
    {"KoreanDeletedUnderTheCursor", "사과김" + HOME + RIGHT + DELETE + "\r", "사김"},
    {"LineFeedIsEnterToo", "word\n", "WORD"},
};

class PtyLineEditing : public testing::TestWithParam<std::tuple<Terminal, EditCase>> {};

TEST_P(PtyLineEditing, StoresTheEditedLineAndNothingElse)
{
    const Terminal &terminal = std::get<0>(GetParam());
    const EditCase &edit = std::get<1>(GetParam());
    TempDir dir;
    PtySession pty(dir.path(), terminal.env);
    add_with_keys(pty, terminal, typed(terminal, edit.keys));
    EXPECT_EQ(dir.read("dic.txt"), cp949(edit.stored) + "\r\n");
    std::string saved = "[" + edit.stored + "] 단어를 저장하였습니다...";
    EXPECT_TRUE(pty.expect(typed(terminal, saved))) << pty.transcript();
    pty.send("k");
    quit(pty);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PtyLineEditing,
    testing::Combine(testing::Values(UTF8, CP949), testing::ValuesIn(EDIT_CASES)),
    [](const testing::TestParamInfo<std::tuple<Terminal, EditCase>> &info) {
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });

TEST(PtyLineEditingHistory, UpAndDownRecallTheLinesOfThisRun)
{
    TempDir dir;
    PtySession pty(dir.path(), UTF8.env);
    add_with_keys(pty, UTF8, "apple\r");
    pty.send("k");
    // Up: 2, then apple; Down goes back to 2; Up again to apple.
    add_with_keys(pty, UTF8, UP + UP + DOWN + UP + "\r");
    ASSERT_TRUE(pty.expect(shown(UTF8, "입력하신 단어는 존재합니다...")));
    pty.send("k");
    // Down past the newest gives back the line being typed.
    add_with_keys(pty, UTF8, "pear" + UP + DOWN + "s\r");
    EXPECT_EQ(dir.read("dic.txt"), "APPLE\r\nPEARS\r\n");
    pty.send("k");
    quit(pty);
}

TEST(PtyLineEditingHistory, CtrlPAndCtrlNRecallAsUpAndDown)
{
    TempDir dir;
    PtySession pty(dir.path(), CP949.env);
    add_with_keys(pty, CP949, "apple\r");
    pty.send("k");
    // Back through 2 to apple, forth through 2 to the line being typed.
    add_with_keys(pty, CP949, "pear\x10\x10\x0e\x0e\r");
    EXPECT_EQ(dir.read("dic.txt"), "APPLE\r\nPEAR\r\n");
    pty.send("k");
    add_with_keys(pty, CP949, "\x10\x10\r");  // 2, then pear
    ASSERT_TRUE(pty.expect(shown(CP949, "입력하신 단어는 존재합니다...")));
    pty.send("k");
    quit(pty);
}

TEST(PtyLineEditingHistory, PastedLinesAreReadOneByOne)
{
    TempDir dir;
    PtySession pty(dir.path(), CP949.env);
    ASSERT_TRUE(pty.expect(shown(CP949, "선 택 : ")));
    pty.send("2\r\npear\r\n");  // CR LF as pasted text brings it: one Enter each
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\n");
    pty.send("k");
    quit(pty);
}

// A line longer than the editor keeps ends as a long line always has: too
// long to add, and at the letter prompt its first character is the guess.
TEST(PtyLineEditing, OverlongLinesEndAsBefore)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    PtySession pty(dir.path(), CP949.env);
    add_with_keys(pty, CP949, std::string(3000, 'x') + "\r");
    EXPECT_TRUE(pty.expect(shown(CP949, "입력하신 단어가 너무 깁니다...")));
    EXPECT_EQ(dir.read("dic.txt"), "AB\r\n");
    pty.send("k");
    ASSERT_TRUE(pty.expect(shown(CP949, "선 택 : ")));
    pty.send("1\r");
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send("a" + std::string(3000, 'z') + "\r");
    win_with_ab(pty);
}

// An escape sequence typed at any prompt reaches neither a message nor the
// list: the game reads the letter and the word as the player saw them.
TEST(PtyLineEditing, EscapeSequencesReachNoPromptsReader)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    PtySession pty(dir.path(), UTF8.env);
    ASSERT_TRUE(pty.expect(shown(UTF8, "선 택 : ")));
    pty.send(UP + "1" + LEFT + "\r");
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send("z" + LEFT + "\x1b[2~\r");
    ASSERT_TRUE(pty.expect(shown(UTF8, "\n\t\t입력하신 문자 [Z]는 존재하지 않습니다...\n")));
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send(LEFT + "a\r");
    ASSERT_TRUE(pty.expect(shown(UTF8, "enter를 누르세요 : ")));
    pty.send("b" + LEFT + "a" + END + "\x1b[1;2D\r");
    ASSERT_TRUE(pty.expect(shown(UTF8, "축하합니다... 단어를 맞추셨습니다...")));
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send("k");
    quit(pty);
    EXPECT_EQ(dir.read("dic.txt"), "AB\r\n");
}

// Keys typed during the pause are not shown then, over the screen about to
// be cleared, but at the prompt that reads them: the program that ships,
// whose pause lasts.
TEST(PtyLineEditing, TypeAheadShowsAtTheNextPrompt)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    PtySession pty(dir.path(), CP949.env, {}, shipped_program_command());
    ASSERT_TRUE(pty.expect(shown(CP949, "선 택 : ")));
    pty.send("1\r");
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send("z\r");
    ASSERT_TRUE(pty.expect(shown(CP949, "번 남았습니다...\n")));
    size_t before = pty.transcript().size();
    pty.send("q");  // during the pause
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR));
    size_t clear_at = pty.transcript().find(TERMINAL_CLEAR, before);
    std::string pause = pty.transcript().substr(before, clear_at - before);
    EXPECT_EQ(pause.find('q'), std::string::npos) << pause;
    ASSERT_TRUE(pty.expect("A - Z : q", 3000)) << pty.transcript();
    pty.send(BACKSPACE + "a\r");
    win_with_ab(pty);
}

// A Tab typed at the end of the line shows as the one blank column the
// editor counts for it, as every redraw shows it.
TEST(PtyLineEditing, TabAtTheEndShowsAsOneBlank)
{
    TempDir dir;
    PtySession pty(dir.path(), CP949.env);
    ASSERT_TRUE(pty.expect(shown(CP949, "선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(shown(CP949, "입력 : ")));
    size_t after_prompt = pty.transcript().size();
    pty.send("a\tb");
    ASSERT_TRUE(pty.expect("b"));
    EXPECT_EQ(pty.transcript().substr(after_prompt), "a b");
    pty.kill_with(SIGTERM);
    ASSERT_TRUE(pty.wait_exit());
}

// A terminal that strips the eighth bit of input (ISTRIP) still brings
// whole CP949 bytes while the program edits, and strips again after.
TEST(PtyLineEditing, EighthBitStaysWhileEditingOnAStrippingTerminal)
{
    TempDir dir;
    PtySession pty(dir.path(), CP949.env, [] {
        struct termios settings;
        if (tcgetattr(STDIN_FILENO, &settings) != 0)
            _exit(118);
        settings.c_iflag |= ISTRIP;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &settings) != 0)
            _exit(118);
    });
    ASSERT_TRUE(pty.expect(shown(CP949, "선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(shown(CP949, "입력 : ")));
    pty.send(typed(CP949, "사과") + "\r");
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), typed(CP949, "사과") + "\r\n");
    pty.send("k");
    ASSERT_TRUE(pty.expect(shown(CP949, "선 택 : ")));
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_TRUE(pty.terminal_settings().c_iflag & ISTRIP);
}

// A word of the list that holds control bytes cannot drive the terminal: on
// a terminal they show as '?', through a pipe they stay as they are.
TEST(PtyLineEditing, ControlBytesFromTheListShowAsQuestionMarks)
{
    TempDir dir;
    dir.write("dic.txt", "A\x1b]0;X\x07Z\r\n");
    dir.write("keys", "1\n\x1b\n");
    const std::string hit = "\n\n\n\t\t\t_   \x1b   _   _   _   _   _   _   \n\n";
    RunResult piped = run_piped(dir.path(), "1\n\x1b\n");
    EXPECT_NE(piped.out.find(crlf(hit)), std::string::npos);

    std::string keys = dir.file("keys");
    PtySession pty(dir.path(), CP949.env, [keys] {
        int fd = open(keys.c_str(), O_RDONLY);
        dup2(fd, STDIN_FILENO);
    });
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_NE(pty.transcript().find(crlf(crlf("\n\n\n\t\t\t_   ?   _   _   _   _   _   _   \n\n"))),
              std::string::npos)
        << pty.transcript();
    EXPECT_EQ(pty.transcript().find("\x1b]"), std::string::npos);
    EXPECT_EQ(pty.transcript().find('\x07'), std::string::npos);
}

}  // namespace
