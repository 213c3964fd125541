// A signal at the worst moment of each change of the terminal's settings:
// the built program runs with the preloaded shim (fault_shim.cpp), which
// raises a signal inside the n-th tcsetattr call, before or after the
// terminal takes the settings.  Whatever the moment, a signal that ends
// the program leaves the terminal as found, and a stop there followed by
// `fg` goes on as any other stop.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "dialogue.h"
#include "harness.h"
#include "shim_preload.h"

using namespace harness;

namespace {

const std::string &PROMPT = dialogue::MENU_PROMPT;

// What the player does before each change of settings, in order.
enum Ready { AT_START, AT_PROMPT, AT_KEY_WAIT };
struct Step {
    Ready ready;
    const char *keys;
};

// Standard input the terminal: editing taken, the key wait and back,
// then choice 3 and the restore on the way out.
const std::vector<Step> KEYS_FROM_STDIN = {
    {AT_START, ""}, {AT_PROMPT, "4\r"}, {AT_KEY_WAIT, "k"}, {AT_PROMPT, "3\r"}};
// Standard input a file holding "4\n3\n": only the key wait takes the
// terminal, and gives back the settings as found when the key comes.
const std::vector<Step> KEYS_FROM_TTY = {{AT_START, ""}, {AT_KEY_WAIT, "k"}};

struct RaceCase {
    const char *name;
    bool stdin_a_file;
    int call;  // of tcsetattr, from 1
    int signal;
    bool after;  // the terminal has taken the settings
};

void PrintTo(const RaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class PtyTerminalRace : public testing::TestWithParam<RaceCase> {};

TEST_P(PtyTerminalRace, LeavesTheTerminalAsFound)
{
    if (shim_unusable())
        GTEST_SKIP() << "the shim reaches only the native program";
    const RaceCase &c = GetParam();
    bool stops = c.signal == SIGTSTP;
    TempDir dir;
    dir.write("input", "4\n3\n");
    std::string input = dir.file("input");
    std::vector<std::string> env = {
        "LD_PRELOAD=" + shim_preload(),
        "WORDGUESS_FAULT_TCSETATTR_AT=" + std::to_string(c.call),
        "WORDGUESS_FAULT_TCSETATTR_SIGNAL=" + std::to_string(c.signal),
        std::string("WORDGUESS_FAULT_TCSETATTR_AFTER=") + (c.after ? "1" : "0")};
    PtySession pty(dir.path(), env, [&c, stops, input] {
        if (stops)
            run_under_job_control();
        if (c.stdin_a_file) {
            int fd = open(input.c_str(), O_RDONLY);
            if (fd < 0 || dup2(fd, STDIN_FILENO) < 0)
                _exit(118);
        }
    });

    const std::vector<Step> &steps = c.stdin_a_file ? KEYS_FROM_TTY : KEYS_FROM_STDIN;
    for (size_t call = 1; call <= steps.size(); call++) {
        const Step &step = steps[call - 1];
        if (step.ready == AT_PROMPT) {
            ASSERT_TRUE(pty.expect(PROMPT)) << "before call " << call;
        }
        if (step.ready == AT_KEY_WAIT) {
            ASSERT_TRUE(pty.expect_key_wait()) << "before call " << call;
        }
        pty.send(step.keys);
        if ((int)call != c.call)
            continue;
        if (!stops)
            break;
        ASSERT_TRUE(pty.expect("[stopped]\r\n"));
        EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
        EXPECT_TRUE(normal_screen_back(pty.transcript()));
        pty.send("\n");  // fg
    }
    ASSERT_TRUE(pty.wait_exit());
    if (stops)
        EXPECT_EQ(pty.exit_code(), 1);
    else
        EXPECT_EQ(pty.term_signal(), c.signal);
    EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
    EXPECT_TRUE(normal_screen_back(pty.transcript())) << pty.transcript();
}

INSTANTIATE_TEST_SUITE_P(
    Calls, PtyTerminalRace,
    testing::Values(RaceCase{"TermTakingTheTerminal", false, 1, SIGTERM, false},
                    RaceCase{"TermIntoTheKeyWait", false, 2, SIGTERM, false},
                    RaceCase{"TermOutOfTheKeyWait", false, 3, SIGTERM, false},
                    RaceCase{"TermInTheRestore", false, 4, SIGTERM, false},
                    RaceCase{"TermAfterTheRestore", false, 4, SIGTERM, true},
                    RaceCase{"TermIntoTheKeyWaitFromTty", true, 1, SIGTERM, false},
                    RaceCase{"TermOutOfTheKeyWaitFromTty", true, 2, SIGTERM, false},
                    RaceCase{"StopIntoTheKeyWait", false, 2, SIGTSTP, false},
                    RaceCase{"StopOutOfTheKeyWaitFromTty", true, 2, SIGTSTP, false},
                    RaceCase{"StopInTheRestore", false, 4, SIGTSTP, false},
                    RaceCase{"StopAfterTheRestore", false, 4, SIGTSTP, true}),
    [](const testing::TestParamInfo<RaceCase> &info) { return std::string(info.param.name); });

}  // namespace
