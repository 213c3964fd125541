// A terminal the program does not own is never touched: the session's
// leader keeps the terminal, puts it in a raw mode of its own (as a
// shell's line editor or a full-screen program does) and ends a game that
// sits in the background.  The leader's mode must survive the game.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "harness.h"

using namespace harness;

namespace {

// Exit statuses of the leader.
constexpr int LEADER_MODE_KEPT = 0;
constexpr int LEADER_MODE_CHANGED = 112;
constexpr int GAME_DID_NOT_STOP = 110;
constexpr int GAME_DID_NOT_END_SO = 111;
constexpr int LEADER_FAILED = 113;

void clear_canonical_and_echo(int tty)
{
    struct termios raw;
    if (tcgetattr(tty, &raw) != 0)
        _exit(LEADER_FAILED);
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO);
    if (tcsetattr(tty, TCSANOW, &raw) != 0)
        _exit(LEADER_FAILED);
}

[[noreturn]] void end_with_the_mode_seen(int tty)
{
    struct termios now;
    if (tcgetattr(tty, &now) != 0)
        _exit(LEADER_FAILED);
    _exit(now.c_lflag & (ICANON | ECHO) ? LEADER_MODE_CHANGED : LEADER_MODE_KEPT);
}

// The leader starts the game in a group of its own and does not give it
// the terminal: the game stops at its first touch of it.  The leader then
// takes its raw mode and ends the game with the signal and a continue, as
// `kill %1` does.  Returns in the game's process.
void end_stopped_game_with(int signal_number)
{
    int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        _exit(LEADER_FAILED);
    pid_t game = fork();
    if (game < 0)
        _exit(LEADER_FAILED);
    if (game == 0) {
        setpgid(0, 0);
        return;
    }
    setpgid(game, game);
    int status;
    if (waitpid(game, &status, WUNTRACED) != game || !WIFSTOPPED(status))
        _exit(GAME_DID_NOT_STOP);
    clear_canonical_and_echo(tty);
    kill(game, signal_number);
    kill(game, SIGCONT);
    if (waitpid(game, &status, 0) != game || !WIFSIGNALED(status) || WTERMSIG(status) != signal_number)
        _exit(GAME_DID_NOT_END_SO);
    end_with_the_mode_seen(tty);
}

class PtyBackgroundGameEnded : public testing::TestWithParam<int> {};

TEST_P(PtyBackgroundGameEnded, LeavesTheLeadersModeAlone)
{
    const int signal_number = GetParam();
    TempDir dir;
    PtySession pty(dir.path(), {}, [signal_number] { end_stopped_game_with(signal_number); });
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), LEADER_MODE_KEPT);
    EXPECT_EQ(pty.transcript(), "") << "the game wrote from the background";
}

INSTANTIATE_TEST_SUITE_P(Signals, PtyBackgroundGameEnded, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(info.param == SIGTERM ? "Term" : "Hup");
                         });

enum class Waits { in_poll, gone, not_in_time };

// Waits until the process sleeps in poll, as the kernel tells, within a
// minute by the clock (a loaded machine may take its time to start it),
// or until it is gone.
Waits process_waits_in_poll(pid_t pid)
{
    std::string wchan = "/proc/" + std::to_string(pid) + "/wchan";
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < give_up) {
        std::ifstream in(wchan);
        std::string where;
        if (std::getline(in, where) && where.find("poll") != std::string::npos)
            return Waits::in_poll;
        if (kill(pid, 0) != 0 && errno == ESRCH)
            return Waits::gone;
        usleep(1000);
    }
    return Waits::not_in_time;
}

// The game in an orphaned group in the background: the kernel refuses it
// the terminal (EIO) rather than stopping it.  Its read of a key fails and
// it ends; the leader's raw mode, taken after the game started, stays.
// Returns in the game's process, once its group is orphaned; the game
// holds the write end of ended until it ends.
void orphan_game(int ended[2])
{
    int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0 || pipe(ended) != 0)
        _exit(LEADER_FAILED);
    pid_t middle = fork();
    if (middle < 0)
        _exit(LEADER_FAILED);
    if (middle == 0) {
        pid_t game = fork();
        if (game != 0)
            _exit(game < 0 ? LEADER_FAILED : 0);
        setpgid(0, 0);
        close(ended[0]);
        while (getppid() == middle)  // orphaned once the middle is gone
            usleep(1000);
        pid_t self = getpid();
        if (write(ended[1], &self, sizeof self) != (ssize_t)sizeof self)
            _exit(LEADER_FAILED);
        return;
    }
    close(ended[1]);
    waitpid(middle, nullptr, 0);
    pid_t game;
    if (read(ended[0], &game, sizeof game) != (ssize_t)sizeof game)
        _exit(LEADER_FAILED);
    // The game found the terminal as it was, then failed to claim it, and
    // waits for a key: the leader takes its raw mode now and says so.
    Waits waits = process_waits_in_poll(game);
    if (waits == Waits::gone) {
        // Seen once in some hundred runs under a heavy load: the game ended
        // before its first wait, which the test cannot then stage.
        static const char GONE[] = "[gone]";
        if (write(tty, GONE, sizeof GONE - 1) < 0)
            _exit(LEADER_FAILED);
        _exit(GAME_DID_NOT_STOP);
    }
    if (waits == Waits::not_in_time)
        _exit(GAME_DID_NOT_STOP);
    clear_canonical_and_echo(tty);
    static const char RAW[] = "[raw]";
    if (write(tty, RAW, sizeof RAW - 1) < 0)
        _exit(LEADER_FAILED);
    char byte;
    while (read(ended[0], &byte, 1) > 0) {
    }
    end_with_the_mode_seen(tty);
}

TEST(PtyOrphanedGame, LeavesTheLeadersModeAlone)
{
    TempDir dir;
    PtySession pty(dir.path(), {}, [] {
        static int ended[2];
        orphan_game(ended);
    });
    ASSERT_TRUE(pty.expect("]", 70000)) << pty.transcript();
    if (pty.transcript() == "[gone]") {
        ASSERT_TRUE(pty.wait_exit());
        GTEST_SKIP() << "the game ended before it waited for a key";
    }
    ASSERT_EQ(pty.transcript(), "[raw]");
    pty.send("k");  // the game's read of it fails
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), LEADER_MODE_KEPT);
    EXPECT_EQ(pty.transcript(), "[raw]") << "the game wrote from the background";
}

}  // namespace
