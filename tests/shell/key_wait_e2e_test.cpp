// The menu in a pseudo-terminal: the clear, the key wait, the terminal's
// settings before and after.
#include <gtest/gtest.h>

#include <csignal>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

const std::string &PROMPT = MENU_PROMPT;

std::string terminal_menu()
{
    return shown_first_menu();
}

// Chooses 4, which runs nothing, and returns once the program waits for a
// key: keys sent earlier would reach the line still being read.
void choose_nothing(PtySession &pty)
{
    pty.send("4\r");
    ASSERT_TRUE(pty.expect("4\r\n"));  // the line as typed
    ASSERT_TRUE(pty.expect_key_wait()) << "no key wait";
}

// The program waits for a key and nothing else ends the wait: the next
// key brings the menu, once, and nothing came before it.
void expect_only_the_next_key_ends_the_wait(PtySession &pty)
{
    size_t before = pty.transcript().size();
    pty.send(" ");
    ASSERT_TRUE(pty.expect(PROMPT));
    std::string since = pty.transcript().substr(before);
    EXPECT_EQ(since.find(TERMINAL_CLEAR), 0u) << since;
    EXPECT_EQ(since.find(PROMPT), since.rfind(PROMPT)) << since;
}

TEST(PtyKeyWait, MenuIsClearedAndDrawnOnTheTerminal)
{
    TempDir dir;
    PtySession pty(dir.path());
    EXPECT_TRUE(pty.expect(PROMPT));
    EXPECT_EQ(pty.transcript(), terminal_menu());
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    EXPECT_EQ(pty.transcript(), terminal_menu() + "3\r\n" + LEAVE_ALTERNATE_SCREEN);
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));
}

TEST(PtyKeyWait, WaitsSilentlyForOneKeyWithoutEcho)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    choose_nothing(pty);
    size_t before = pty.transcript().size();

    pty.send("k");
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR));
    EXPECT_EQ(pty.transcript().find(TERMINAL_CLEAR, before), before) << "written while waiting";
    ASSERT_TRUE(pty.expect(PROMPT));
    EXPECT_EQ(pty.transcript().find('k'), std::string::npos);
    EXPECT_TRUE(program_edits(pty.terminal_settings()));

    pty.send("3\r");  // the key was not left for the prompt
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
}

// Ctrl+C and Ctrl+\ are keys at the wait: neither ends the program.
TEST(PtyKeyWait, ControlCAndControlBackslashAreOrdinaryKeys)
{
    for (const char *key : {"\x03", "\x1c"}) {
        SCOPED_TRACE((int)key[0]);
        TempDir dir;
        PtySession pty(dir.path());
        ASSERT_TRUE(pty.expect(PROMPT));
        choose_nothing(pty);
        pty.send(key);
        ASSERT_TRUE(pty.expect(PROMPT));
        pty.send("3\r");
        ASSERT_TRUE(pty.wait_exit());
        EXPECT_EQ(pty.exit_code(), 1);
    }
}

TEST(PtyKeyWait, ArrowKeyEndsThisWaitAndTheNext)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    choose_nothing(pty);
    pty.send("\x1b[A");
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("4\r");
    // No key is pressed: the arrow's second code ends this wait.
    ASSERT_TRUE(pty.expect(PROMPT, 3000));
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    choose_nothing(pty);
    expect_only_the_next_key_ends_the_wait(pty);  // and only that one
}

TEST(PtyKeyWait, EscAloneIsOneKey)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    choose_nothing(pty);
    pty.send("\x1b");
    ASSERT_TRUE(pty.expect(PROMPT));
    choose_nothing(pty);
    expect_only_the_next_key_ends_the_wait(pty);
}

TEST(PtyKeyWait, EndOfInputAtThePromptWaitsForAKeyAndGoesOn)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    size_t before = pty.transcript().size();
    pty.send("\x04");  // Ctrl+D: nothing stored, so nothing runs
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send("k");
    ASSERT_TRUE(pty.expect(PROMPT));
    EXPECT_EQ(pty.transcript().find(TERMINAL_CLEAR, before), before) << "written before the key";
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
}

// A signal that ends the program at a key wait, after the menu's empty
// choice or after a game, leaves the terminal as it found it.
struct SignalCase {
    const char *name;
    bool after_game;
    int signal;
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.name;
}

class PtyKeyWaitSignal : public testing::TestWithParam<SignalCase> {};

TEST_P(PtyKeyWaitSignal, EndingTheProgramRestoresTheTerminal)
{
    const SignalCase &c = GetParam();
    TempDir dir;
    dir.write("dic.txt", "A\r\n");
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    if (c.after_game) {
        pty.send("1\r");
        ASSERT_TRUE(pty.expect("A - Z : "));
        pty.send("a\r");  // the only letter: won at once, then the key wait
        ASSERT_TRUE(pty.expect(cp949("단어를 맞추셨습니다...")));
        ASSERT_TRUE(pty.expect_key_wait());
    } else {
        choose_nothing(pty);
    }
    ASSERT_FALSE(pty.terminal_settings().c_lflag & ICANON);
    pty.kill_with(c.signal);
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.term_signal(), c.signal);
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, PtyKeyWaitSignal,
    testing::Values(SignalCase{"MenuSIGTERM", false, SIGTERM},
                    SignalCase{"MenuSIGHUP", false, SIGHUP},
                    SignalCase{"MenuSIGQUIT", false, SIGQUIT},
                    SignalCase{"GameSIGTERM", true, SIGTERM},
                    SignalCase{"GameSIGHUP", true, SIGHUP},
                    SignalCase{"GameSIGINT", true, SIGINT}),
    [](const testing::TestParamInfo<SignalCase> &info) { return std::string(info.param.name); });

}  // namespace
