// Where typed text is shown when standard output is not the terminal the
// keys come from: on that terminal, while standard output gets exactly
// the bytes of a session without one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dialogue.h"
#include "harness.h"

using namespace harness;

namespace {

// Standard input a pipe, standard output the terminal: each screen is
// shown before the program waits on the pipe for its answer.
TEST(PtyTerminalEcho, ScreenShownBeforeTheWaitOnAPipe)
{
    TempDir dir;
    std::string fifo = dir.file("keys");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    PtySession pty(dir.path(), {}, [fifo] {
        int keys = open(fifo.c_str(), O_RDONLY);  // until the test opens it
        if (keys < 0 || dup2(keys, STDIN_FILENO) < 0)
            _exit(118);
        close(keys);
    });
    int keys = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(keys, 0);
    ASSERT_TRUE(pty.expect(dialogue::MENU_PROMPT));
    ASSERT_EQ(write(keys, "3\n", 2), 2);
    close(keys);
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
}

// Keys from /dev/tty opened for reading only, as `< /dev/tty` gives them,
// and standard output a file.
TEST(PtyTerminalEcho, KeysFromAReadOnlyTerminalAreEchoedOnIt)
{
    TempDir dir, out;
    std::string output = out.file("out");
    PtySession pty(dir.path(), {}, [output] {
        int keys = open("/dev/tty", O_RDONLY);
        int file = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (keys < 0 || file < 0 || dup2(keys, STDIN_FILENO) < 0 || dup2(file, STDOUT_FILENO) < 0)
            _exit(118);
        close(keys);
        close(file);
    });
    // Keys typed before the program takes the terminal would be echoed by
    // the terminal itself.
    for (int waited = 0; !program_edits(pty.terminal_settings()); waited++) {
        ASSERT_LT(waited, 1000);
        usleep(10000);
    }
    pty.send("3");
    ASSERT_TRUE(pty.expect("3"));
    pty.send("\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
    EXPECT_EQ(pty.transcript().find("\x1b[?1049"), std::string::npos);

    EXPECT_EQ(out.read("out"), run_piped(dir.path(), "3\n").out);
}

// Everything written to a pseudo-terminal's other end until it is closed
// and nothing is left: its master.
std::string read_all(int master)
{
    std::string bytes;
    char buf[4096];
    struct pollfd ready = {master, POLLIN, 0};
    while (poll(&ready, 1, 0) == 1) {
        ssize_t got = read(master, buf, sizeof buf);
        if (got <= 0)
            break;
        bytes.append(buf, (size_t)got);
    }
    return bytes;
}

// Keys from one terminal, standard output another: the typed text shows
// on the keys' terminal only.
TEST(PtyTerminalEcho, KeysFromOneTerminalOutputToAnotherEchoOnTheKeys)
{
    int other_master = -1, other = -1;
    ASSERT_EQ(openpty(&other_master, &other, nullptr, nullptr, nullptr), 0);
    TempDir dir;
    PtySession pty(dir.path(), {}, [other] {
        if (dup2(other, STDOUT_FILENO) < 0)
            _exit(118);
    });
    close(other);
    for (int waited = 0; !program_edits(pty.terminal_settings()); waited++) {
        ASSERT_LT(waited, 1000);
        usleep(10000);
    }
    pty.send("3");
    ASSERT_TRUE(pty.expect("3"));
    pty.send("\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    std::string screens = read_all(other_master);
    close(other_master);
    EXPECT_EQ(screens.find('3'), std::string::npos) << "echoed on standard output: " << screens;
}

}  // namespace
