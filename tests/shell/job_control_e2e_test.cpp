// Job control on a terminal: a stop gives the terminal back, and only a
// continue in the foreground takes it again and draws the screen anew;
// in the background the program leaves the terminal to the shell.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include <sys/syscall.h>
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

// What came after the last marker and before the next: nothing the
// program wrote in between, when it is empty.
std::string between(PtySession &pty, const std::string &marker)
{
    size_t from = pty.transcript().size();
    if (!pty.expect(marker))
        return "(no " + marker + ")";
    size_t to = pty.transcript().rfind(marker);
    return to >= from ? pty.transcript().substr(from, to - from) : "";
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
// the shell's, and the first thing it would do there stops it.  Taken
// into the foreground, it draws again.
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
    ASSERT_TRUE(pty.expect("bg\r\n[running]\r\n"));
    EXPECT_EQ(between(pty, "[stopped]\r\n"), "");
    expect_held_by_the_shell(pty);

    pty.send("fg\n");
    ASSERT_TRUE(drawn_again(pty));
    ASSERT_TRUE(pty.expect(PROMPT));
    ASSERT_TRUE(pty.expect("2"));  // the line typed so far
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("\b");
    quit(pty);
}

// Ctrl+Z in the pause after a miss, then bg: the next board waits for
// the foreground, and keys typed at the shell meanwhile stay the shell's.
TEST(PtyJobControl, CtrlZInThePauseThenBgDrawsNothingUntilFg)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("1\r");
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send("Z\r");
    ASSERT_TRUE(pty.expect(dialogue::shown(dialogue::miss('Z', 6))));
    pty.send("\x1a");  // within the second's pause
    ASSERT_TRUE(pty.expect(STOPPED));

    pty.send("bg\n");
    ASSERT_TRUE(pty.expect("bg\r\n[running]\r\n"));
    EXPECT_EQ(between(pty, "[stopped]\r\n"), "");
    expect_held_by_the_shell(pty);

    pty.send("fg\n");
    ASSERT_TRUE(drawn_again(pty));
    ASSERT_TRUE(pty.expect("A - Z : "));
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("A\r");
    ASSERT_TRUE(pty.expect(cp949("enter를 누르세요 : ")));
    pty.send("AB\r");
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send("k");
    ASSERT_TRUE(pty.expect(PROMPT));
    quit(pty);
}

// `fg` at any moment of the stop that bg brings: before the program
// takes its continue, while it stops, once it has stopped.  It is drawn
// again every time.
TEST(PtyJobControl, FgAtAnyMomentOfTheStopDrawsAgain)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("1");
    ASSERT_TRUE(pty.expect("1"));
    std::mt19937 random(27);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    for (int round = 0; round < 100; round++) {
        pty.send("\x1a");
        ASSERT_TRUE(pty.expect(STOPPED)) << "round " << round;
        pty.send("bg\n");
        ASSERT_TRUE(pty.expect("[running]\r\n")) << "round " << round;
        usleep((useconds_t)delay_us(random));
        pty.send("fg\n");
        ASSERT_TRUE(drawn_again(pty)) << "round " << round;
        ASSERT_TRUE(pty.expect(PROMPT)) << "round " << round;
        ASSERT_TRUE(pty.expect("1")) << "round " << round;
    }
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

// True while the process sleeps inside write(2): on a terminal whose
// reader has not taken what came before.
bool blocked_in_write(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::ifstream syscall("/proc/" + std::to_string(pid) + "/syscall");
    std::string fields, number;
    std::getline(stat, fields);
    size_t after_name = fields.rfind(')');
    syscall >> number;
    return after_name != std::string::npos && fields.compare(after_name, 4, ") S ") == 0 &&
           number == std::to_string(SYS_write);
}

// A stop (Ctrl+Z) that comes while a screen is being written, the
// terminal full: the screen is written whole before the program stops,
// and once the shell has the terminal (bg) nothing more reaches it.
TEST(PtyJobControl, StopInABlockedWriteLeavesNothingForTheShell)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("1");
    ASSERT_TRUE(pty.expect("1"));
    pid_t program = pty.foreground_group();
    ASSERT_GT(program, 0);
    // Window changes, each drawing the screen again, unread, until a
    // write waits for the terminal.
    bool blocked = false;
    for (int resize = 0; resize < 100000 && !blocked; resize++) {
        pty.resize(24, (unsigned short)(80 + resize % 2));
        blocked = blocked_in_write(program);
    }
    ASSERT_TRUE(blocked);
    kill(program, SIGTSTP);  // as Ctrl+Z, which would also drop what the terminal holds
    ASSERT_TRUE(pty.expect(STOPPED));
    size_t stopped = pty.transcript().rfind(STOPPED) + STOPPED.size();
    pty.send("bg\n");
    ASSERT_TRUE(pty.expect("[running]\r\n"));
    ASSERT_TRUE(pty.expect("[stopped]\r\n"));
    size_t next = pty.transcript().rfind("[stopped]\r\n");
    EXPECT_EQ(pty.transcript().substr(stopped, next - stopped), "bg\r\n[running]\r\n");
    pty.send("\n");
    ASSERT_TRUE(drawn_again(pty));
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("\b");
    quit(pty);
}

// A terminal that cannot move the cursor: continued in the foreground,
// the program starts a line of its own and shows the prompt and the line
// typed so far there, once.
TEST(PtyJobControl, PlainTerminalShowsThePromptOnceAfterFg)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    PtySession pty(dir.path(), {"TERM=dumb"}, run_under_job_control);
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("1\r");
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send("x");
    ASSERT_TRUE(pty.expect("x"));
    pty.send("\x1a");
    ASSERT_TRUE(pty.expect("[stopped]\r\n"));
    size_t stopped = pty.transcript().size();
    pty.send("\n");
    ASSERT_TRUE(pty.expect("\r\n\t\tA - Z : x"));
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("\r");
    const std::string miss = dialogue::shown(dialogue::miss('X', 6));
    ASSERT_TRUE(pty.expect(miss));
    std::string since = pty.transcript().substr(stopped);
    since = since.substr(0, since.find(miss));
    EXPECT_EQ(since.find("A - Z"), since.rfind("A - Z")) << since;
    EXPECT_EQ(since.find('\x1b'), std::string::npos) << since;
}

// An interactive dash in the terminal, in dir, its prompt "$ ".
void run_dash(const std::string &folder)
{
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    unsetenv("ENV");
    setenv("LANG", "ko_KR.CP949", 1);
    setenv("PS1", "$ ", 1);
    execl("/bin/dash", "dash", "-i", (char *)nullptr);
    _exit(127);
}

std::string program_command_line()
{
    std::string command;
    for (const std::string &word : program_command())
        command += (command.empty() ? "" : " ") + word;
    return command;
}

// Asks the shell for its jobs until one shows as stopped; false if none
// did in time.
bool shell_shows_stopped(PtySession &pty)
{
    for (int asked = 0; asked < 200; asked++) {
        pty.send("jobs\n");
        size_t from = pty.transcript().size();
        if (!pty.expect("jobs\r\n") || !pty.expect("$ "))
            return false;
        if (pty.transcript().find("Stopped", from) != std::string::npos)
            return true;
        usleep(20000);  // not a window compared: the next answer is waited for
    }
    return false;
}

// Everything the program wrote since from: its bytes all begin with ESC
// or follow one; the shell writes none.
bool program_wrote_since(const PtySession &pty, size_t from)
{
    return pty.transcript().find('\x1b', from) != std::string::npos;
}

// The same with a real shell around the program: its own messages, its
// own settings of the terminal between the jobs.
TEST(PtyJobControl, UnderAShellBgWritesNothingAndFgDrawsAgain)
{
    if (access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "no dash";
    TempDir dir;
    std::string folder = dir.path();
    PtySession pty(folder, {}, [folder] { run_dash(folder); });
    ASSERT_TRUE(pty.expect("$ "));
    pty.send(program_command_line() + "\n");
    ASSERT_TRUE(pty.expect(PROMPT));
    pty.send("\x1a");
    ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN));
    ASSERT_TRUE(pty.expect("$ "));

    size_t after_stop = pty.transcript().size();
    pty.send("bg\n");
    ASSERT_TRUE(pty.expect("$ "));
    ASSERT_TRUE(shell_shows_stopped(pty));
    EXPECT_FALSE(program_wrote_since(pty, after_stop)) << "the program wrote from the background";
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

// Started in the background, the program leaves the screen alone and
// stops at once, TOSTOP or not, and with keys from a file as well (no
// settings to change first, only screens to write); `fg` takes the
// terminal and draws.
TEST(PtyJobControl, UnderAShellStartedInTheBackgroundStopsUntilFg)
{
    if (access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "no dash";
    struct {
        const char *stty;
        const char *redirect;
    } cases[] = {{"-tostop", ""}, {"tostop", ""}, {"-tostop", " < choices"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stty) + c.redirect);
        TempDir dir;
        dir.write("choices", "4\n3\n");
        std::string folder = dir.path();
        PtySession pty(folder, {}, [folder] { run_dash(folder); });
        ASSERT_TRUE(pty.expect("$ "));
        pty.send(std::string("stty ") + c.stty + "\n");
        ASSERT_TRUE(pty.expect("$ "));
        size_t before = pty.transcript().size();
        pty.send(program_command_line() + c.redirect + " &\n");
        ASSERT_TRUE(pty.expect("$ "));
        ASSERT_TRUE(shell_shows_stopped(pty));
        EXPECT_FALSE(program_wrote_since(pty, before)) << "the program wrote from the background";
        EXPECT_TRUE(canonical_echo(pty.terminal_settings()));

        pty.send("fg\n");
        ASSERT_TRUE(drawn_again(pty));
        ASSERT_TRUE(pty.expect(PROMPT));
        if (*c.redirect) {
            ASSERT_TRUE(pty.expect_key_wait());
            pty.send("k");
        } else {
            EXPECT_TRUE(program_edits(pty.terminal_settings()));
            pty.send("3\r");
        }
        ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN));
        ASSERT_TRUE(pty.expect("$ "));
        EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
        pty.send("exit\n");
        ASSERT_TRUE(pty.wait_exit());
    }
}

// `fg` of a job that was started in the background and brought forward
// at once, most likely before it touched the terminal: it edits its lines
// itself from the first key, a typed choice shown once.
TEST(PtyJobControl, UnderAShellFgRightAfterTheStartEditsLines)
{
    if (access("/bin/dash", X_OK) != 0)
        GTEST_SKIP() << "no dash";
    TempDir dir;
    std::string folder = dir.path();
    PtySession pty(folder, {}, [folder] { run_dash(folder); });
    ASSERT_TRUE(pty.expect("$ "));
    pty.send(program_command_line() + " & fg\n");
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(pty.expect(PROMPT));
    EXPECT_TRUE(program_edits(pty.terminal_settings()));
    pty.send("3");
    ASSERT_TRUE(pty.expect("3"));
    pty.send("\r");
    ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN));
    std::string since_prompt = pty.transcript().substr(pty.transcript().rfind(PROMPT));
    EXPECT_EQ(since_prompt.find("33"), std::string::npos) << "the typed choice shown twice";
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
