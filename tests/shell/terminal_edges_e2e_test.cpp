// The line editor at the edges a real terminal brings: a window resized
// while a line is typed, prompts that fill or overflow a row, characters
// at the right margin, keys whose bytes come slowly, terminals that cannot
// move the cursor.  A model of the screen says what the player sees.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dialogue.h"
#include "harness.h"
#include "screen_model.h"

using namespace harness;

namespace {

const std::string LEFT = "\x1b[D", BACKSPACE = "\x7f";
const std::vector<std::string> UTF8 = {"LANG=C.UTF-8"};
const std::vector<std::string> CP949 = {"LANG=ko_KR.CP949"};

// The add prompt is 29 columns wide: a tab, then 21 columns of text.
const std::string ADD_PROMPT_UTF8 = "\t추가할 단어를 입력 : ";
const size_t ADD_PROMPT_COLUMNS = 29;

// A program in a pseudo-terminal and a model of its screen, fed with all
// it wrote.
struct Watched {
    Watched(const std::string &dir, const std::vector<std::string> &env, bool utf8,
            const std::function<void()> &in_child = {})
        : pty(dir, env, in_child), screen(24, 80, utf8)
    {
    }

    // Takes in what the program wrote so far.
    void feed()
    {
        screen.feed(pty.transcript().substr(fed));
        fed = pty.transcript().size();
    }

    // A new window size, for the program and the model alike; what the
    // program wrote before it must have come.
    void resize(size_t columns)
    {
        feed();
        screen.resize(24, columns);
        pty.resize(24, (unsigned short)columns);
    }

    // Takes in what the program writes until the screen shows what shown
    // says; false if it did not within the time.
    bool wait_until(const std::function<bool()> &shown, int timeout_ms = 10000)
    {
        for (int waited = 0; !shown(); waited += 20) {
            if (waited >= timeout_ms)
                return false;
            pty.collect(20);
            feed();
        }
        return true;
    }

    std::string cursor_row() const { return screen.row(screen.cursor_row()); }

    // Every row, blank ones too, and where the cursor stands.
    std::string rows() const
    {
        std::string all;
        for (size_t row = 0; row < 24; row++)
            all += screen.row(row) + "\n";
        return all + std::to_string(screen.cursor_row()) + "," + std::to_string(screen.cursor_column());
    }

    PtySession pty;
    ScreenModel screen;
    size_t fed = 0;
};

std::string shown_utf8(const std::string &utf8)
{
    return crlf(crlf(utf8));
}

void open_add_prompt(Watched &w, bool utf8 = true)
{
    std::string prompt = utf8 ? shown_utf8("추가할 단어를 입력 : ") : cp949("추가할 단어를 입력 : ");
    ASSERT_TRUE(w.pty.expect(utf8 ? shown_utf8("선 택 : ") : cp949("선 택 : ")));
    w.pty.send("2\r");
    ASSERT_TRUE(w.pty.expect(prompt));
}

void quit_after_add(Watched &w, bool utf8 = true)
{
    ASSERT_TRUE(w.pty.expect_key_wait());
    w.pty.send("k");
    ASSERT_TRUE(w.pty.expect(utf8 ? shown_utf8("선 택 : ") : cp949("선 택 : ")));
    w.pty.send("3\r");
    ASSERT_TRUE(w.pty.wait_exit());
    EXPECT_EQ(w.pty.exit_code(), 1);
}

// A resize while a line is typed draws the screen again at once, at the
// new width: the prompt whole, the line after it, the cursor at its end.
class PtyResize : public testing::TestWithParam<size_t> {};

TEST_P(PtyResize, DrawsPromptAndLineAgainAtOnce)
{
    const size_t columns = GetParam();
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    open_add_prompt(w);
    w.pty.send("hello");
    ASSERT_TRUE(w.pty.expect("hello"));
    w.resize(columns);
    // At 20 columns 를 goes to the prompt's second row; the line follows it.
    std::string expected_row = columns == 20 ? "를 입력 : hello" : "        추가할 단어를 입력 : hello";
    size_t expected_column = columns == 20 ? 15 : ADD_PROMPT_COLUMNS + 5;
    EXPECT_TRUE(w.wait_until([&] { return w.cursor_row() == expected_row; })) << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), expected_column);
    EXPECT_NE(w.screen.text().find("*** MENU ***"), std::string::npos) << w.screen.text();
    if (columns == 20) {
        EXPECT_EQ(w.screen.row(w.screen.cursor_row() - 1), "        추가할 단어") << w.screen.text();
    }
    w.pty.send("x\r");
    quit_after_add(w);
    EXPECT_EQ(dir.read("dic.txt"), "HELLOX\r\n");
}

INSTANTIATE_TEST_SUITE_P(Widths, PtyResize, testing::Values(20, 150),
    [](const testing::TestParamInfo<size_t> &info) { return std::to_string(info.param) + "Columns"; });

// At the key wait a resize changes nothing: the key still ends the wait and
// the next screen is drawn at the new width.
TEST(PtyResizeAtTheKeyWait, LeavesTheWaitAlone)
{
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    open_add_prompt(w);
    w.pty.send("pear\r");
    ASSERT_TRUE(w.pty.expect_key_wait());
    w.resize(30);
    EXPECT_TRUE(w.pty.expect_key_wait(0));
    w.pty.send("k");
    ASSERT_TRUE(w.pty.expect(shown_utf8("선 택 : ")));
    const std::string menu = "*** MENU ***\n1. 게임시작\n2. 단어추가\n3. 종    료\n선 택 :";
    EXPECT_TRUE(w.wait_until([&] { return w.screen.text() == menu; })) << w.screen.text();
    w.pty.send("3\r");
    ASSERT_TRUE(w.pty.wait_exit());
}

// A prompt that fills its row exactly leaves the terminal waiting to wrap:
// the line goes on the next row and redraws leave the prompt's row alone.
TEST(PtyNarrowWindow, PromptFillingTheRowStaysWhole)
{
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    ASSERT_TRUE(w.pty.expect(shown_utf8("선 택 : ")));
    w.resize(ADD_PROMPT_COLUMNS);
    w.pty.send("2\r");
    ASSERT_TRUE(w.pty.expect(shown_utf8("추가할 단어를 입력 : ")));
    w.pty.send("ab" + LEFT + "c" + LEFT);
    EXPECT_TRUE(w.wait_until([&] { return w.cursor_row() == "acb" && w.screen.cursor_column() == 1; }))
        << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), 1u);
    EXPECT_EQ(w.screen.row(w.screen.cursor_row() - 1), "        추가할 단어를 입력 :");
    w.pty.send("\r");
    quit_after_add(w);
    EXPECT_EQ(dir.read("dic.txt"), "ACB\r\n");
}

// Fewer than eight columns after the prompt and the one never written:
// the line goes to column 0 of the next row.
TEST(PtyNarrowWindow, ShortRoomAfterThePromptPutsTheLineOnTheNextRow)
{
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    ASSERT_TRUE(w.pty.expect(shown_utf8("선 택 : ")));
    w.resize(ADD_PROMPT_COLUMNS + 8);
    w.pty.send("2\r");
    ASSERT_TRUE(w.pty.expect(shown_utf8("추가할 단어를 입력 : ")));
    w.pty.send("ab");
    EXPECT_TRUE(w.wait_until([&w] { return w.cursor_row() == "ab"; })) << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), 2u);
    EXPECT_EQ(w.screen.row(w.screen.cursor_row() - 1), "        추가할 단어를 입력 :");
    w.pty.send("\r");
    quit_after_add(w);
    EXPECT_EQ(dir.read("dic.txt"), "AB\r\n");
}

// Exactly eight columns after the prompt besides the last one: enough to
// edit in, the line stays on the prompt's row.
TEST(PtyNarrowWindow, EightColumnsAfterThePromptKeepTheLineOnItsRow)
{
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    ASSERT_TRUE(w.pty.expect(shown_utf8("선 택 : ")));
    w.resize(8 + 8 + 1);  // the menu prompt takes 8 columns
    ASSERT_TRUE(w.pty.expect(shown_utf8("선 택 : ")));
    w.pty.send("12");
    EXPECT_TRUE(w.wait_until([&w] { return w.cursor_row() == "선 택 : 12"; })) << w.screen.text();
    w.pty.send("\x15" "3\r");
    ASSERT_TRUE(w.pty.wait_exit());
    EXPECT_EQ(w.pty.exit_code(), 1);
}

// Ctrl+U under a prompt that wraps clears the line's own row too.
TEST(PtyNarrowWindow, ErasedLineBelowAWrappedPromptLeavesNothingBehind)
{
    TempDir dir;
    Watched w(dir.path(), CP949, false);
    ASSERT_TRUE(w.pty.expect(cp949("선 택 : ")));
    w.resize(12);
    w.pty.send("2\r");
    ASSERT_TRUE(w.pty.expect(cp949("입력 : ")));
    w.pty.send("ABCDEF");
    EXPECT_TRUE(w.wait_until([&w] { return w.cursor_row() == "ABCDEF"; })) << w.screen.text();
    w.pty.send("\x15" "x");
    EXPECT_TRUE(w.wait_until([&w] { return w.screen.cell(w.screen.cursor_row(), 0) == "x"; }))
        << w.screen.text();
    EXPECT_EQ(w.cursor_row(), "x");
    EXPECT_EQ(w.screen.row(w.screen.cursor_row() - 1), "력 :");
    w.pty.send("\r");
    quit_after_add(w, false);
    EXPECT_EQ(dir.read("dic.txt"), "X\r\n");
}

// A Tab in the line shows as one blank, also when the line is drawn
// again: the terminal never gets the Tab itself.
TEST(PtyLineRedraw, TabShowsAsABlankWhenDrawnAgain)
{
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    ASSERT_TRUE(w.pty.expect(shown_utf8("선 택 : ")));
    size_t after_prompt = w.pty.transcript().size();
    w.pty.send("A\tBC" + LEFT + BACKSPACE);
    EXPECT_TRUE(w.wait_until([&w] { return w.screen.cursor_column() == 10 && w.cursor_row().size() > 12; }))
        << w.screen.text();
    EXPECT_EQ(w.cursor_row(), "선 택 : A C");
    EXPECT_EQ(w.pty.transcript().find('\t', after_prompt), std::string::npos);
    w.pty.send("\x15" "3\r");
    ASSERT_TRUE(w.pty.wait_exit());
    EXPECT_EQ(w.pty.exit_code(), 1);
}

// Ctrl+L after a letter guessed with Enter draws the screen as it was:
// the letter's line ended where the terminal ended it.
TEST(PtyLineRedraw, CtrlLAfterAGuessDrawsTheSameRows)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    Watched w(dir.path(), CP949, false);
    ASSERT_TRUE(w.pty.expect(cp949("선 택 : ")));
    w.pty.send("1\r");
    ASSERT_TRUE(w.pty.expect("A - Z : "));
    w.pty.send("a\r");
    const std::string word_prompt_end = cp949("enter를 누르세요 : ");
    ASSERT_TRUE(w.pty.expect(word_prompt_end));
    w.feed();
    const std::string before = w.rows();
    w.pty.send("\x0c");
    ASSERT_TRUE(w.pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(w.pty.expect(word_prompt_end));
    w.feed();
    EXPECT_TRUE(w.wait_until([&] { return w.rows() == before; })) << w.rows() << "\nwas\n" << before;
    w.pty.send("ab\r");
    ASSERT_TRUE(w.pty.expect_key_wait());
    w.pty.send("k");
    ASSERT_TRUE(w.pty.expect(cp949("선 택 : ")));
    w.pty.send("3\r");
    ASSERT_TRUE(w.pty.wait_exit());
}

// A window narrower than the prompt: the prompt wraps, and what is typed
// shows on a row of its own rather than in a sliver.
TEST(PtyNarrowWindow, TypingStaysVisibleBelowAWrappedPrompt)
{
    TempDir dir;
    Watched w(dir.path(), CP949, false);
    ASSERT_TRUE(w.pty.expect(cp949("선 택 : ")));
    w.resize(12);
    w.pty.send("2\r");
    ASSERT_TRUE(w.pty.expect(cp949("입력 : ")));
    w.pty.send("hello" + LEFT);
    EXPECT_TRUE(w.wait_until([&] { return w.cursor_row() == "hello" && w.screen.cursor_column() == 4; }))
        << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), 4u);
    EXPECT_EQ(w.screen.row(w.screen.cursor_row() - 1), "력 :");
    w.pty.send(" world, longer than the row");
    EXPECT_TRUE(w.wait_until([&] { return w.cursor_row() == "<n the rowo"; })) << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), 10u);
    EXPECT_EQ(w.screen.cell(w.screen.cursor_row(), 11), "");
    w.pty.send("\r");
    quit_after_add(w, false);
    EXPECT_EQ(dir.read("dic.txt"), "HELL WORLD, LONGER THAN THE ROWO\r\n");
}

// Double-byte characters reaching the right margin: the line never writes
// the last column (the terminal would wait to wrap there), it scrolls with
// a mark, and the cursor stands right after what was typed.
struct MarginCase {
    const char *name;
    std::vector<std::string> env;
    bool utf8;
};

class PtyRightMargin : public testing::TestWithParam<MarginCase> {};

TEST_P(PtyRightMargin, ScrollsWithoutWritingTheLastColumn)
{
    const MarginCase &c = GetParam();
    TempDir dir;
    Watched w(dir.path(), c.env, c.utf8);
    open_add_prompt(w, c.utf8);
    w.resize(40);  // room for 10 columns after the prompt
    std::string word = "사과김치사";
    w.pty.send(c.utf8 ? word : cp949(word));
    const std::string typed_row = "        추가할 단어를 입력 : 사과김치사";
    EXPECT_TRUE(w.wait_until([&] { return w.cursor_row() == typed_row; })) << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), 39u);  // past the text, in the last column
    EXPECT_FALSE(w.screen.waiting_to_wrap());
    w.pty.send("a");
    const std::string scrolled_row = "        추가할 단어를 입력 : <과김치사a";
    EXPECT_TRUE(w.wait_until([&] { return w.cursor_row() == scrolled_row; })) << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), 39u);
    EXPECT_EQ(w.screen.cell(w.screen.cursor_row(), 39), "");
    w.pty.send("\r");
    quit_after_add(w, c.utf8);
    EXPECT_EQ(dir.read("dic.txt"), cp949("사과김치사A") + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Terminals, PtyRightMargin,
                         testing::Values(MarginCase{"Utf8", UTF8, true},
                                         MarginCase{"Cp949", CP949, false}),
                         [](const testing::TestParamInfo<MarginCase> &info) {
                             return std::string(info.param.name);
                         });

// On a UTF-8 terminal a Greek letter is one column wide, though two bytes
// in CP949: the cursor follows what the terminal shows.
TEST(PtyRightMargin, NarrowDoubleByteCharactersTakeOneColumn)
{
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    open_add_prompt(w);
    w.pty.send("αβγ" + LEFT + "x");
    const std::string typed_row = "        추가할 단어를 입력 : αβxγ";
    EXPECT_TRUE(w.wait_until([&] { return w.cursor_row() == typed_row; })) << w.screen.text();
    EXPECT_EQ(w.screen.cursor_column(), ADD_PROMPT_COLUMNS + 3);
    w.pty.send("\r");
    quit_after_add(w);
    EXPECT_EQ(dir.read("dic.txt"), cp949("αβXγ") + "\r\n");
}

// Slow links: a character's bytes are waited for, an escape sequence for a
// while, and the LF of a CR LF is never a second Enter.
TEST(PtySlowLink, Utf8BytesFarApartMakeOneCharacter)
{
    TempDir dir;
    PtySession pty(dir.path(), UTF8);
    ASSERT_TRUE(pty.expect(shown_utf8("선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(shown_utf8("입력 : ")));
    for (char byte : std::string("사")) {
        pty.send(std::string(1, byte));
        ASSERT_TRUE(pty.expect_input_taken());  // each byte read on its own
    }
    pty.send("\r");
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), cp949("사") + "\r\n");
}

TEST(PtySlowLink, EscapeSequenceSplitIsStillAKey)
{
    TempDir dir;
    PtySession pty(dir.path(), UTF8);
    ASSERT_TRUE(pty.expect(shown_utf8("선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(shown_utf8("입력 : ")));
    pty.send("ab\x1b");
    // The rest at once after the program read the escape: within its wait.
    ASSERT_TRUE(pty.expect_input_taken());
    pty.send("[Dx\r");
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), "AXB\r\n");
}

TEST(PtySlowLink, LineFeedLateAfterCarriageReturnIsNoEnter)
{
    TempDir dir;
    PtySession pty(dir.path(), CP949);
    ASSERT_TRUE(pty.expect(cp949("선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect_input_taken());
    pty.send("\n");
    ASSERT_TRUE(pty.expect(cp949("입력 : ")));
    size_t after_prompt = pty.transcript().size();
    pty.send("pear\r");
    ASSERT_TRUE(pty.expect("pear"));
    // No empty word taken before it: nothing came between.
    EXPECT_EQ(pty.transcript().find("pear", after_prompt), after_prompt);
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\n");
}

// Pasted text: each CR is one Enter, and what follows it is kept.
TEST(PtySlowLink, PastedLinesKeepTheByteAfterEachEnter)
{
    TempDir dir;
    PtySession pty(dir.path(), CP949);
    ASSERT_TRUE(pty.expect(cp949("선 택 : ")));
    pty.send("2\rpear\r");
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\n");
}

// On a CP949 terminal a lead byte that the next byte cannot complete is a
// character of its own: '?', then that byte, nothing of an earlier key.
TEST(PtySlowLink, LoneCp949LeadByteIsAQuestionMark)
{
    TempDir dir;
    PtySession pty(dir.path(), CP949);
    ASSERT_TRUE(pty.expect(cp949("선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(cp949("입력 : ")));
    pty.send(cp949("가"));
    pty.send("\xB0" "1\r");  // 1 is no trail byte, x would be
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), cp949("가") + "?1\r\n");
}

// Ctrl+L draws this screen again, and only this one.
TEST(PtyCtrlL, DrawsTheScreenAgainAndNothingBeforeIt)
{
    TempDir dir;
    Watched w(dir.path(), UTF8, true);
    open_add_prompt(w);
    w.pty.send("pear\r");
    ASSERT_TRUE(w.pty.expect_key_wait());
    w.pty.send("k");
    ASSERT_TRUE(w.pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(w.pty.expect(shown_utf8("선 택 : ")));
    w.pty.send("3");
    ASSERT_TRUE(w.pty.expect("3"));
    w.feed();
    size_t before = w.pty.transcript().size();
    w.pty.send("\x0c");
    ASSERT_TRUE(w.pty.expect(TERMINAL_CLEAR));
    const std::string menu = "*** MENU ***\n1. 게임시작\n2. 단어추가\n3. 종    료\n선 택 : 3";
    EXPECT_TRUE(w.wait_until([&] { return w.screen.text() == menu && w.screen.cursor_column() == 9; }))
        << w.screen.text();
    std::string redraw = w.pty.transcript().substr(before);
    EXPECT_EQ(redraw.find(TERMINAL_CLEAR), 0u) << redraw;
    EXPECT_EQ(redraw.find("PEAR"), std::string::npos) << redraw;
    EXPECT_EQ(w.screen.text(), "*** MENU ***\n1. 게임시작\n2. 단어추가\n3. 종    료\n선 택 : 3");
    EXPECT_EQ(w.screen.cursor_column(), 9u);
    w.pty.send("\r");
    ASSERT_TRUE(w.pty.wait_exit());
    EXPECT_EQ(w.pty.exit_code(), 1);
}

// Every byte a word can hold that would drive the terminal shows as '?',
// when the word is shown and when the screen is drawn again after a stop.
TEST(PtyControlBytes, ShowAsQuestionMarksAlsoWhenDrawnAgain)
{
    std::string controls;
    for (int c = 0x01; c < 0x20; c++) {
        // White space ends a word, the end marker the list.
        if ((c < '\t' || c > '\r') && c != 0x1A)
            controls += (char)c;
    }
    controls += '\x7f';
    TempDir dir;
    dir.write("dic.txt", "A" + controls + "\r\n");
    PtySession pty(dir.path(), CP949);
    ASSERT_TRUE(pty.expect(cp949("선 택 : ")));
    pty.send("1\r");
    for (char letter : std::string("bcdefgh")) {
        ASSERT_TRUE(pty.expect("A - Z : ")) << pty.transcript();
        pty.send(std::string(1, letter) + "\r");
    }
    std::string word = "A";
    word.append(controls.size(), '?');
    const std::string answer = dialogue::shown(dialogue::board(word));
    ASSERT_TRUE(pty.expect(answer)) << pty.transcript();
    ASSERT_TRUE(pty.expect_key_wait());
    pty.kill_with(SIGSTOP);
    pty.kill_with(SIGCONT);
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR)) << pty.transcript();
    ASSERT_TRUE(pty.expect(answer)) << pty.transcript();
    for (char c : controls) {
        if (c != '\x1b') {
            EXPECT_EQ(pty.transcript().find(c), std::string::npos) << (int)c;
        }
    }
    EXPECT_EQ(pty.transcript().find("\x1b\x1c"), std::string::npos);
    pty.send("k");
    ASSERT_TRUE(pty.expect(cp949("선 택 : ")));
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
}

// A terminal that cannot move the cursor: no alternate screen, no cursor
// movement; typing is echoed and Backspace rubs out, as the terminal's own
// line editing would.
class PtyPlainTerminal : public testing::TestWithParam<const char *> {};

TEST_P(PtyPlainTerminal, EchoesWithoutScreensOrCursorMoves)
{
    TempDir dir;
    PtySession pty(dir.path(), {"LANG=C.UTF-8", std::string("TERM=") + GetParam()});
    ASSERT_TRUE(pty.expect(shown_utf8("선 택 : ")));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(shown_utf8("입력 : ")));
    pty.send("ab" + BACKSPACE + "c" + LEFT + "사" + BACKSPACE + "d\x0c\r");
    ASSERT_TRUE(pty.expect_key_wait());
    EXPECT_EQ(dir.read("dic.txt"), "ACD\r\n");
    pty.send("k");
    ASSERT_TRUE(pty.expect("\r\n*** MENU ***"));
    ASSERT_TRUE(pty.expect(shown_utf8("선 택 : ")));
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    const std::string &all = pty.transcript();
    EXPECT_EQ(all.find('\x1b'), std::string::npos) << all;
    EXPECT_NE(all.find("ab\b \bc사\b\b  \b\bd"), std::string::npos) << all;
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));
}

INSTANTIATE_TEST_SUITE_P(Names, PtyPlainTerminal, testing::Values("dumb", "emacs"),
    [](const testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A line drawn in place never writes the last column either: the
// terminal would wait to wrap there.
TEST(PtyOutputElsewhere, LongLineNeverReachesTheLastColumn)
{
    TempDir dir;
    std::string out = dir.file("out");
    PtySession pty(dir.path(), CP949, [out] {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
    });
    ScreenModel screen(24, 80, false);
    screen.feed(cp949("선 택 : "));  // as tee would show it
    for (int i = 0; i < 100 && dir.read("out").find(cp949("선 택 : ")) == std::string::npos; i++)
        usleep(20 * 1000);
    pty.send(std::string(100, 'x'));
    // The prompt takes 8 columns, the line the 71 after it.
    const std::string scrolled = "선 택 : <" + std::string(70, 'x');
    for (int waited = 0; screen.row(0) != scrolled && waited < 10000; waited += 20)
        screen.feed(pty.collect(20));
    EXPECT_EQ(screen.row(0), scrolled);
    EXPECT_EQ(screen.cell(0, 79), "");
    EXPECT_FALSE(screen.waiting_to_wrap());
    pty.kill_with(SIGTERM);
    ASSERT_TRUE(pty.wait_exit());
}

// With standard output elsewhere (a pipe, a file) the terminal may still
// show the prompt, through a pager or tee: the line is drawn again where
// it started, never from the row's first column.
TEST(PtyOutputElsewhere, BackspaceLeavesThePromptShown)
{
    TempDir dir;
    std::string out = dir.file("out");
    PtySession pty(dir.path(), CP949, [out] {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, STDOUT_FILENO);
    });
    ScreenModel screen(24, 80, false);
    screen.feed(cp949("선 택 : "));  // as tee would show it
    for (int i = 0; i < 100 && dir.read("out").find(cp949("선 택 : ")) == std::string::npos; i++)
        usleep(20 * 1000);
    pty.send("3x" + BACKSPACE);
    for (int waited = 0; screen.row(0) != "선 택 : 3" && waited < 10000; waited += 20)
        screen.feed(pty.collect(20));
    EXPECT_EQ(screen.row(0), "선 택 : 3");
    EXPECT_EQ(screen.cursor_column(), 9u);
    pty.send("\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    EXPECT_EQ(dir.read("out"), dialogue::menu());
}

}  // namespace
