// The terminal is given back as the program found it on every way out:
// its settings and its normal screen, around a session on the alternate
// screen.  A signal still ends the program, by that same signal.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dialogue.h"
#include "harness.h"

using namespace harness;

namespace {

const std::string &PROMPT = dialogue::MENU_PROMPT;

// The signal's name without SIG, for the test's name (sigabbrev_np is not
// in the C library of Debian 11).
std::string signal_name(const testing::TestParamInfo<int> &info)
{
    if (info.param >= SIGRTMIN && info.param <= SIGRTMAX)
        return "RTMIN" + std::to_string(info.param - SIGRTMIN);
    static const struct {
        int number;
        const char *name;
    } names[] = {{SIGHUP, "HUP"},     {SIGINT, "INT"},     {SIGQUIT, "QUIT"}, {SIGTERM, "TERM"},
                 {SIGUSR1, "USR1"},   {SIGUSR2, "USR2"},   {SIGALRM, "ALRM"}, {SIGPIPE, "PIPE"},
                 {SIGVTALRM, "VTALRM"}, {SIGPROF, "PROF"}, {SIGXCPU, "XCPU"}, {SIGXFSZ, "XFSZ"},
                 {SIGABRT, "ABRT"},   {SIGSEGV, "SEGV"},   {SIGBUS, "BUS"},   {SIGFPE, "FPE"},
                 {SIGILL, "ILL"},     {SIGSYS, "SYS"},     {SIGTRAP, "TRAP"}, {SIGIO, "IO"},
                 {SIGPWR, "PWR"},     {SIGSTKFLT, "STKFLT"}};
    for (const auto &known : names)
        if (known.number == info.param)
            return known.name;
    std::string number = "SIGNAL";
    number += std::to_string(info.param);
    return number;
}

void expect_given_back(const PtySession &pty)
{
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));
    const std::string &all = pty.transcript();
    EXPECT_EQ(all.find(ENTER_ALTERNATE_SCREEN), 0u) << all;
    ASSERT_GE(all.size(), LEAVE_ALTERNATE_SCREEN.size());
    EXPECT_EQ(all.substr(all.size() - LEAVE_ALTERNATE_SCREEN.size()), LEAVE_ALTERNATE_SCREEN)
        << all;
}

TEST(PtyTerminalRestore, QuittingLeavesTheAlternateScreen)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    EXPECT_FALSE(pty.terminal_settings().c_iflag & IXON) << "Ctrl+S would hold the output";
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    expect_given_back(pty);
    EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
}

// With standard input a file and output the terminal, the end of the
// input ends the program: the screen is given back all the same.
TEST(PtyTerminalRestore, EndOfInputFromAFileLeavesTheAlternateScreen)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, [] {
        int fd = open("/dev/null", O_RDONLY);
        dup2(fd, STDIN_FILENO);
    });
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    expect_given_back(pty);
}

TEST(PtyTerminalRestore, CtrlCAtALinePromptEndsByInterrupt)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("12\x03");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.term_signal(), SIGINT);
    expect_given_back(pty);
}

// Every signal whose default action ends the process, sent while a line
// is read: the terminal comes back, then the signal ends the program.
class PtyTerminalRestoreSignal : public testing::TestWithParam<int> {};

TEST_P(PtyTerminalRestoreSignal, EndsByTheSignalWithTheTerminalGivenBack)
{
#if defined(WORDGUESS_SANITIZED)
    // The sanitizer set its handlers for these before main: they stay its own.
    if (GetParam() == SIGSEGV || GetParam() == SIGBUS || GetParam() == SIGFPE)
        GTEST_SKIP() << "the sanitizer reports this signal";
#endif
    TempDir dir;
    PtySession pty(dir.path(), {}, [] {
        struct rlimit no_core = {0, 0};
        setrlimit(RLIMIT_CORE, &no_core);
    });
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("1");
    ASSERT_TRUE(pty.expect("1"));
    pty.kill_with(GetParam());
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.term_signal(), GetParam());
    expect_given_back(pty);
    EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
}

// Not SIGXFSZ: the game ignores it, so that a size limit fails the add.
INSTANTIATE_TEST_SUITE_P(Signals, PtyTerminalRestoreSignal,
                         testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF, SIGXCPU,
                                         SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGSYS,
                                         SIGTRAP, SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN,
                                         SIGRTMIN + 1, SIGRTMAX),
                         signal_name);

TEST(PtyTerminalRestore, ASignalIgnoredAtTheStartStaysIgnored)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, [] { signal(SIGHUP, SIG_IGN); });
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.kill_with(SIGHUP);
    pty.send("4\r");
    ASSERT_TRUE(pty.expect_key_wait());
    pty.kill_with(SIGHUP);
    pty.send("k");
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
}

TEST(PtyTerminalRestore, CtrlZStopsWithTheTerminalGivenBackAndContinuesTheLine)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("3");
    ASSERT_TRUE(pty.expect("3"));
    pty.send("\x1a");
    ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN + "[stopped]\r\n"));
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));

    pty.send("\n");
    // Back on the alternate screen, the menu drawn again with the line
    // typed so far; Enter then quits.
    ASSERT_TRUE(pty.expect(ENTER_ALTERNATE_SCREEN + TERMINAL_CLEAR));
    ASSERT_TRUE(pty.expect(PROMPT));
    ASSERT_TRUE(pty.expect("3"));
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    expect_given_back(pty);
}

}  // namespace
