// Job control on a terminal: a stop gives the terminal back, and only a
// continue in the foreground takes it again and draws the screen anew;
// in the background the program leaves the terminal to the shell.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "dialogue.h"
#include "harness.h"

using namespace harness;

namespace {

const std::string &PROMPT = dialogue::MENU_PROMPT;
const std::string STOPPED = LEAVE_ALTERNATE_SCREEN + "[stopped]\r\n";

// The alternate screen taken again, then cleared and drawn.  A stop that
// came while the program was still writing lets the rest of that write
// come between the two: the cursor's last move after a prompt, say.
bool drawn_again(PtySession &pty)
{
    return pty.expect(ENTER_ALTERNATE_SCREEN) && pty.expect(TERMINAL_CLEAR);
}

void expect_held_by_the_shell(const PtySession &pty)
{
    EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
}

void quit(PtySession &pty)
{
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
    EXPECT_TRUE(normal_screen_back(pty.transcript()));
}

TEST(PtyJobControl, CtrlZAtTheKeyWaitStopsAndFgWaitsForTheKeyAgain)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("4\r");
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send("\x1a");
    ASSERT_TRUE(pty.expect(STOPPED));
    expect_held_by_the_shell(pty);

    pty.send("\n");
    ASSERT_TRUE(drawn_again(pty));
    ASSERT_TRUE(pty.expect(PROMPT));
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send("k");
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(pty.expect(PROMPT));
    quit(pty);
}

// Continued in the background, the program writes nothing: the screen is
// the shell's.  Taken into the foreground, it draws again.
TEST(PtyJobControl, BgWritesNothingAndFgDrawsAgain)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("2");
    ASSERT_TRUE(pty.expect("2"));
    pty.send("\x1a");
    ASSERT_TRUE(pty.expect(STOPPED));

    pty.send("bg\n");
    EXPECT_EQ(pty.collect(500), "bg\r\n[running]\r\n");
    expect_held_by_the_shell(pty);

    pty.send("fg\n");
    ASSERT_TRUE(drawn_again(pty));
    ASSERT_TRUE(pty.expect(PROMPT));
    ASSERT_TRUE(pty.expect("2"));  // the line typed so far
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("\b");
    quit(pty);
}

// The stop's handler is there for every stop, not the first alone.
TEST(PtyJobControl, ASecondCtrlZGivesTheTerminalBackAsTheFirst)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    for (int stop = 0; stop < 2; stop++) {
        pty.send("\x1a");
        ASSERT_TRUE(pty.expect(STOPPED)) << "stop " << stop;
        expect_held_by_the_shell(pty);
        pty.send("\n");
        ASSERT_TRUE(drawn_again(pty)) << "stop " << stop;
        ASSERT_TRUE(pty.expect(PROMPT));
        EXPECT_TRUE(program_edits(pty.terminal_settings()));
    }
    quit(pty);
}

// A stop the program cannot catch leaves its screen to whoever draws on
// the terminal meanwhile: continued, it draws the screen again.
TEST(PtyJobControl, StopAndContinueAtTheMenuDrawsItAgain)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("1");
    ASSERT_TRUE(pty.expect("1"));
    pty.kill_with(SIGSTOP);
    ASSERT_TRUE(pty.expect_stopped());
    pty.kill_with(SIGCONT);
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(pty.expect(PROMPT));
    ASSERT_TRUE(pty.expect("1"));  // the line typed so far
    pty.send("\b");
    quit(pty);
}

// A stop while the program waits for the rest of an escape sequence: the
// resume is not lost to that short wait, the screen is drawn again.
TEST(PtyJobControl, CtrlZRightAfterEscapeStillDrawsAgain)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("1");
    ASSERT_TRUE(pty.expect("1"));
    pty.send("\x1b");
    usleep(10000);  // within the wait for the rest of a sequence
    pty.send("\x1a");
    ASSERT_TRUE(pty.expect(STOPPED));
    pty.send("\n");
    ASSERT_TRUE(drawn_again(pty));
    ASSERT_TRUE(pty.expect(PROMPT));
    ASSERT_TRUE(pty.expect("1"));  // the line typed so far
    pty.send("\b");
    quit(pty);
}

// The same with a real shell around the program: its own messages, its
// own settings of the terminal between the jobs.
TEST(PtyJobControl, UnderAShellBgWritesNothingAndFgDrawsAgain)
{
    if (access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "no dash";
    TempDir dir;
    std::string folder = dir.path();
    PtySession pty(folder, {}, [folder] {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        unsetenv("LC_ALL");
        unsetenv("LC_CTYPE");
        unsetenv("ENV");
        setenv("LANG", "ko_KR.CP949", 1);
        setenv("PS1", "$ ", 1);
        execl("/bin/dash", "dash", "-i", (char *)nullptr);
        _exit(127);
    });
    std::string command;
    for (const std::string &word : program_command())
        command += (command.empty() ? "" : " ") + word;
    ASSERT_TRUE(pty.expect("$ "));
    pty.send(command + "\n");
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("\x1a");
    ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN));
    ASSERT_TRUE(pty.expect("$ "));

    pty.send("bg\n");
    ASSERT_TRUE(pty.expect("$ "));
    std::string meanwhile = pty.collect(500);
    EXPECT_EQ(meanwhile, "");
    EXPECT_EQ(pty.transcript().rfind("\x1b"), pty.transcript().rfind(LEAVE_ALTERNATE_SCREEN))
        << "the program wrote from the background";
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));

    pty.send("fg\n");
    ASSERT_TRUE(drawn_again(pty));
    ASSERT_TRUE(pty.expect(PROMPT));
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("3\r");
    ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN));
    ASSERT_TRUE(pty.expect("$ "));
    EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
    pty.send("exit\n");
    ASSERT_TRUE(pty.wait_exit());
}

// A job the program's process left in a group of its own ends with the
// test too: a failed test must not leave anything running.
TEST(PtyJobControl, TheTestEndsEveryJobOfItsTerminal)
{
    TempDir dir;
    std::string pid_file = dir.file("job");
    {
        PtySession pty(dir.path(), {}, [pid_file] {
            pid_t job = fork();
            if (job == 0) {
                setpgid(0, 0);
                for (;;)
                    pause();
            }
            FILE *out = fopen(pid_file.c_str(), "w");
            if (!out || fprintf(out, "%d", (int)job) < 0 || fclose(out) != 0)
                _exit(117);
        });
        ASSERT_TRUE(pty.expect(PROMPT));
    }
    pid_t job = (pid_t)std::stol(dir.read("job"));
    ASSERT_GT(job, 0);
    bool gone = false;
    for (int waited = 0; waited < 500 && !gone; waited++) {
        gone = kill(job, 0) != 0;  // reaped once killed: it is no child of ours
        if (!gone)
            usleep(10000);
    }
    EXPECT_TRUE(gone);
}

}  // namespace
