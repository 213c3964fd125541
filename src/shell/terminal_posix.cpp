#include "terminal_posix.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

// What signal handlers read is set before they are installed, or is a
// sig_atomic_t.
static int input_fd = -1;
static int screen_fd = -1;
static struct termios settings[3];  // by TerminalMode
static volatile sig_atomic_t wanted_mode = MODE_AS_FOUND;
static volatile sig_atomic_t on_alternate_screen;
static volatile sig_atomic_t resumed;
static volatile sig_atomic_t given_back;  // by a stop, until the program goes on

static const char ENTER_ALTERNATE_SCREEN[] = "\x1b[?1049h";
static const char LEAVE_ALTERNATE_SCREEN[] = "\x1b[?1049l";

void write_fully(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        ssize_t put = write(fd, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;  // nowhere to show it; the game goes on regardless
        bytes += (size_t)put;
        length -= (size_t)put;
    }
}

// Safe in a signal handler, as everything it calls.
static void put_back()
{
    if (given_back)
        return;
    given_back = 1;
    if (wanted_mode != MODE_AS_FOUND)
        tcsetattr(input_fd, TCSANOW, &settings[MODE_AS_FOUND]);
    if (on_alternate_screen)
        write_fully(screen_fd, LEAVE_ALTERNATE_SCREEN, sizeof LEAVE_ALTERNATE_SCREEN - 1);
}

// Changing a terminal from the background would stop the program, or
// worse, change it under the shell that now has it.
static bool in_foreground()
{
    int fd = input_fd >= 0 ? input_fd : screen_fd;
    return tcgetpgrp(fd) == getpgrp();
}

static void take_again()
{
    if (!given_back || !in_foreground())
        return;
    given_back = 0;
    if (on_alternate_screen)
        write_fully(screen_fd, ENTER_ALTERNATE_SCREEN, sizeof ENTER_ALTERNATE_SCREEN - 1);
    if (wanted_mode != MODE_AS_FOUND)
        tcsetattr(input_fd, TCSANOW, &settings[wanted_mode]);
}

static void reraise(int signal_number)
{
    signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
}

static void on_fatal_signal(int signal_number)
{
    put_back();
    reraise(signal_number);  // ends the process, with a core where due
}

static void catch_signal(int signal_number, void (*handler)(int));

static void on_stop_signal(int signal_number)
{
    int saved_errno = errno;
    put_back();
    reraise(signal_number);  // stops here until continued
    catch_signal(signal_number, on_stop_signal);
    // An orphaned process group does not stop: the program goes on at once.
    take_again();
    resumed = 1;
    errno = saved_errno;
}

static void on_continue(int)
{
    int saved_errno = errno;
    take_again();
    resumed = 1;
    errno = saved_errno;
}

static const int FATAL_SIGNALS[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1,
    SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
    SIGSYS,
};
static const int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Installs handler, unless the signal was ignored when the program
// started: whoever started it wanted it so.
static void catch_signal(int signal_number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);  // one handler at a time
    action.sa_flags = SA_RESTART;
    struct sigaction previous;
    if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
        return;
    sigaction(signal_number, &action, nullptr);
}

static void catch_signals()
{
    static bool caught;
    if (caught)
        return;
    caught = true;
    for (int signal_number : FATAL_SIGNALS)
        catch_signal(signal_number, on_fatal_signal);
    for (int signal_number : STOP_SIGNALS)
        catch_signal(signal_number, on_stop_signal);
    catch_signal(SIGCONT, on_continue);
}

// The settings of each mode, made from those found.  Output processing is
// left as it was.  The line editor reads CR for Enter; Ctrl+V and Ctrl+O
// are plain bytes.
static void make_settings(const struct termios *found)
{
    settings[MODE_AS_FOUND] = *found;
    struct termios editing = *found;
    editing.c_lflag &= ~(tcflag_t)(ICANON | ECHO | IEXTEN);
    editing.c_lflag |= ISIG;
    editing.c_iflag &= ~(tcflag_t)(ICRNL | INLCR | IGNCR);
    editing.c_cc[VMIN] = 1;
    editing.c_cc[VTIME] = 0;
    settings[MODE_EDITING] = editing;
    struct termios keys = editing;
    keys.c_lflag &= ~(tcflag_t)ISIG;
    keys.c_iflag &= ~(tcflag_t)IXON;  // Ctrl+S too is a key
    settings[MODE_KEYS] = keys;
}

bool terminal_take_input(bool from_stdin)
{
    if (input_fd >= 0)
        return true;
    int fd = from_stdin ? STDIN_FILENO : open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct termios found;
    if (tcgetattr(fd, &found) != 0) {
        if (!from_stdin)
            close(fd);
        return false;
    }
    make_settings(&found);
    input_fd = fd;
    catch_signals();
    return true;
}

void terminal_set_mode(TerminalMode mode)
{
    if (input_fd < 0 || mode == wanted_mode)
        return;
    wanted_mode = mode;
    while (tcsetattr(input_fd, TCSANOW, &settings[mode]) != 0 && errno == EINTR) {
    }
}

void terminal_take_screen()
{
    if (on_alternate_screen)
        return;
    screen_fd = STDOUT_FILENO;
    catch_signals();
    on_alternate_screen = 1;
    write_fully(screen_fd, ENTER_ALTERNATE_SCREEN, sizeof ENTER_ALTERNATE_SCREEN - 1);
}

void terminal_give_back()
{
    put_back();
    wanted_mode = MODE_AS_FOUND;
    on_alternate_screen = 0;
    given_back = 0;
}

// Keys read from the terminal and not yet taken.
static unsigned char pending[4096];
static size_t pending_pos, pending_len;

int terminal_read_byte(int timeout_ms)
{
    while (pending_pos == pending_len) {
        if (resumed) {
            resumed = 0;
            return TERMINAL_RESUMED;
        }
        struct pollfd ready = {input_fd, POLLIN, 0};
        int n = poll(&ready, 1, timeout_ms);  // never restarted: a continue shows
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return TERMINAL_NOTHING;
        if (n < 0)
            return TERMINAL_GONE;
        ssize_t got = read(input_fd, pending, sizeof pending);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return TERMINAL_GONE;
        pending_pos = 0;
        pending_len = (size_t)got;
    }
    return pending[pending_pos++];
}

void terminal_unread_byte()
{
    if (pending_pos > 0)
        pending_pos--;
}

// Standard output when it is a terminal, else the one keys come from.
static int screen_or_input()
{
    static int stdout_terminal = -1;
    if (stdout_terminal < 0)
        stdout_terminal = isatty(STDOUT_FILENO);
    return stdout_terminal ? STDOUT_FILENO : input_fd;
}

size_t terminal_columns()
{
    struct winsize size = {};
    if (ioctl(screen_or_input(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
        return 80;
    return size.ws_col;
}

bool terminal_adds_cr()
{
    const struct termios *found = &settings[MODE_AS_FOUND];
    return (found->c_oflag & OPOST) && (found->c_oflag & ONLCR);
}

void terminal_write(const char *bytes, size_t length)
{
    int fd = screen_or_input();
    if (fd >= 0)
        write_fully(fd, bytes, length);
}
