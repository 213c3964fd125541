#include "terminal_posix.h"

#include <cerrno>
#include <csignal>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "interrupted.h"

// The terminal as the program holds it.  The handlers read and change
// this state; everywhere else it changes with every signal held back, so
// a handler sees it before or after a change, never in the middle.
static int input_fd = -1;
static int screen_fd = -1;
static struct termios settings[3];  // by TerminalMode, made before any handler
// What is in force on the terminal, each set once the change is made.
static volatile sig_atomic_t applied_mode = MODE_AS_FOUND;
static volatile sig_atomic_t on_alternate_screen;
// What the program wants while it runs: taken again after a stop.
static volatile sig_atomic_t wanted_mode = MODE_AS_FOUND;
static volatile sig_atomic_t wants_alternate_screen;
// Taken back in the foreground after a stop, and not yet reported.
static volatile sig_atomic_t resumed;
// The window changed size, not yet reported.
static volatile sig_atomic_t resized;
// A handler writes a byte here after it sets resumed or resized, so that a
// read waiting in poll wakes up, whenever the flag was set.
static int wake_fds[2] = {-1, -1};

static const char ENTER_ALTERNATE_SCREEN[] = "\x1b[?1049h";
static const char LEAVE_ALTERNATE_SCREEN[] = "\x1b[?1049l";

void write_fully(int fd, const char *bytes, size_t length)
{
    while (length > 0) {
        ssize_t put = retry_interrupted([&] { return write(fd, bytes, length); });
        if (put <= 0)
            return;  // nowhere to show it; the game goes on regardless
        bytes += (size_t)put;
        length -= (size_t)put;
    }
}

static void hold_signals(sigset_t *before)
{
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, before);
}

static void release_signals(const sigset_t *before)
{
    sigprocmask(SIG_SETMASK, before, nullptr);
}

// Safe in a signal handler, as everything below that a handler calls.
static void wake_reader()
{
    if (wake_fds[1] >= 0) {
        char byte = 0;
        ssize_t ignored = write(wake_fds[1], &byte, 1);  // full: a wake-up is waiting already
        (void)ignored;
    }
}

static void apply_mode(int mode)
{
    if (retry_interrupted([&] { return tcsetattr(input_fd, TCSANOW, &settings[mode]); }) == 0)
        applied_mode = mode;
}

// Changing a terminal from the background would stop the program, or,
// with the stop signals held back, change it under the shell that now
// has it.
static bool in_foreground()
{
    int fd = input_fd >= 0 ? input_fd : screen_fd;
    pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();  // not our controlling terminal: ours
}

static void put_back()
{
    if (applied_mode != MODE_AS_FOUND)
        apply_mode(MODE_AS_FOUND);
    if (on_alternate_screen) {
        write_fully(screen_fd, LEAVE_ALTERNATE_SCREEN, sizeof LEAVE_ALTERNATE_SCREEN - 1);
        on_alternate_screen = 0;
    }
}

// After a stop: in the foreground the program takes again what it wants,
// its settings anew since the shell may have changed them, and the screen
// is to be drawn again.  In the background it touches nothing.
static void take_again()
{
    if (wanted_mode == MODE_AS_FOUND && applied_mode == MODE_AS_FOUND && !wants_alternate_screen)
        return;
    if (!in_foreground())
        return;
    if (wants_alternate_screen && !on_alternate_screen) {
        write_fully(screen_fd, ENTER_ALTERNATE_SCREEN, sizeof ENTER_ALTERNATE_SCREEN - 1);
        on_alternate_screen = 1;
    }
    apply_mode(wanted_mode);
    resumed = 1;
    wake_reader();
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

// A read from the background: the program waits there, touching nothing,
// until the shell brings it to the foreground.  Stopping instead would race
// with the shell: a continue that came before the stop would be lost to it.
// The wait looks again now and then, for a shell that gives the terminal
// without a continue.
static void wait_for_foreground()
{
    sigset_t none;
    sigemptyset(&none);
    struct timespec a_while = {0, 200 * 1000 * 1000};
    while (!in_foreground())
        pselect(0, nullptr, nullptr, nullptr, &a_while, &none);
}

static void on_stop_signal(int signal_number)
{
    int saved_errno = errno;
    if (signal_number == SIGTSTP) {
        put_back();
        reraise(signal_number);  // stops here until continued
        // The default action is used up: the next stop must come here again.
        catch_signal(signal_number, on_stop_signal);
    } else {
        wait_for_foreground();
    }
    // An orphaned process group does not stop: the program goes on at once,
    // with no SIGCONT.
    take_again();
    errno = saved_errno;
}

static void on_continue(int)
{
    int saved_errno = errno;
    take_again();
    errno = saved_errno;
}

static void on_resize(int)
{
    int saved_errno = errno;
    resized = 1;
    wake_reader();
    errno = saved_errno;
}

// Installs handler, unless the signal was ignored when the program
// started: whoever started it wanted it so.
static void catch_signal(int signal_number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);  // one handler at a time
    // A read of keys must not go on waiting once the program is continued
    // or the window resized, but return to see the resume or the resize: a
    // read from the background stops before it takes anything, and a read
    // that began as the shell gave the terminal back, after the shell took
    // the keys that woke it, would wait for more.  Every call the program
    // makes that may wait is made again after EINTR.
    bool interrupts = signal_number == SIGTTIN || signal_number == SIGCONT ||
                      signal_number == SIGWINCH;
    action.sa_flags = interrupts ? 0 : SA_RESTART;
    struct sigaction previous;
    if (sigaction(signal_number, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
        return;  // not a signal the process may catch, or ignored
    sigaction(signal_number, &action, nullptr);
}

// The signals whose default action is not to end the process, and those
// that cannot be caught.
static bool leaves_the_process_running(int signal_number)
{
    switch (signal_number) {
    case SIGKILL: case SIGSTOP: case SIGTSTP: case SIGTTIN: case SIGTTOU:
    case SIGCONT: case SIGCHLD: case SIGURG: case SIGWINCH:
        return true;
    default:
        return false;
    }
}

static void install_handlers()
{
    static bool installed;
    if (installed)
        return;
    installed = true;
    if (pipe(wake_fds) == 0) {
        for (int fd : wake_fds) {
            fcntl(fd, F_SETFL, O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        wake_fds[0] = wake_fds[1] = -1;
    }
    for (int signal_number = 1; signal_number < NSIG; signal_number++) {
        if (!leaves_the_process_running(signal_number))
            catch_signal(signal_number, on_fatal_signal);
    }
    static const int STOP_SIGNALS[] = {SIGTSTP, SIGTTIN, SIGTTOU};
    for (int signal_number : STOP_SIGNALS)
        catch_signal(signal_number, on_stop_signal);
    catch_signal(SIGCONT, on_continue);
    catch_signal(SIGWINCH, on_resize);
}

// The settings of each mode, made from those found.  Output processing is
// left as it was.  The line editor reads CR for Enter; Ctrl+V and Ctrl+O
// are plain bytes, and Ctrl+S and Ctrl+Q reach it as keys.
static void make_settings(const struct termios *found)
{
    settings[MODE_AS_FOUND] = *found;
    struct termios editing = *found;
    editing.c_lflag &= ~(tcflag_t)(ICANON | ECHO | IEXTEN);
    editing.c_lflag |= ISIG;
    editing.c_iflag &= ~(tcflag_t)(ICRNL | INLCR | IGNCR | IXON);
    editing.c_cc[VMIN] = 1;
    editing.c_cc[VTIME] = 0;
    settings[MODE_EDITING] = editing;
    struct termios keys = editing;
    keys.c_cc[VINTR] = _POSIX_VDISABLE;
    keys.c_cc[VQUIT] = _POSIX_VDISABLE;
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
    install_handlers();
    return true;
}

void terminal_set_mode(TerminalMode mode)
{
    if (input_fd < 0)
        return;
    sigset_t before;
    hold_signals(&before);
    wanted_mode = mode;
    if (mode != applied_mode && in_foreground())
        apply_mode(mode);
    release_signals(&before);
}

void terminal_take_screen()
{
    if (wants_alternate_screen)
        return;
    install_handlers();
    sigset_t before;
    hold_signals(&before);
    screen_fd = STDOUT_FILENO;
    wants_alternate_screen = 1;
    if (in_foreground()) {
        write_fully(screen_fd, ENTER_ALTERNATE_SCREEN, sizeof ENTER_ALTERNATE_SCREEN - 1);
        on_alternate_screen = 1;
    }
    release_signals(&before);
}

void terminal_give_back()
{
    sigset_t before;
    hold_signals(&before);
    wanted_mode = MODE_AS_FOUND;
    wants_alternate_screen = 0;
    put_back();
    release_signals(&before);
}

// Keys read from the terminal and not yet taken.
static unsigned char pending[4096];
static size_t pending_pos, pending_len;

static long long now_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static void drain_wake_ups()
{
    char bytes[64];
    while (read(wake_fds[0], bytes, sizeof bytes) > 0) {
    }
}

// A resume or a resize waiting to be reported, used up; or 0.
static int pending_event()
{
    if (resumed) {
        resumed = 0;
        return TERMINAL_RESUMED;
    }
    if (resized) {
        resized = 0;
        return TERMINAL_RESIZED;
    }
    return 0;
}

int terminal_read_byte(int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    while (pending_pos == pending_len) {
        // A flag set after this check has written to the wake-up pipe too,
        // so the poll below returns at once.
        if (int event = pending_event())
            return event;
        int wait = -1;
        if (timeout_ms >= 0) {
            long long left = deadline - now_ms();
            wait = left > 0 ? (int)left : 0;
        }
        struct pollfd ready[2] = {{input_fd, POLLIN, 0}, {wake_fds[0], POLLIN, 0}};
        int n = poll(ready, 2, wait);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TERMINAL_GONE;
        if (ready[1].revents & POLLIN) {
            drain_wake_ups();
            continue;
        }
        if (n == 0)
            return TERMINAL_NOTHING;
        // Interrupted, it polls again: the signal may be one to act on.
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

static bool same_terminal(int fd, int other_fd)
{
    struct stat one, other;
    return fstat(fd, &one) == 0 && fstat(other_fd, &other) == 0 && one.st_rdev == other.st_rdev;
}

// Where typed text is shown: standard output when it is the terminal keys
// come from, else the controlling terminal; -1 for none.  Standard input,
// even when a terminal, may be open for reading only.
static int echo_fd()
{
    static int chosen = -2;
    if (chosen == -2) {
        if (isatty(STDOUT_FILENO) && (input_fd < 0 || same_terminal(STDOUT_FILENO, input_fd)))
            chosen = STDOUT_FILENO;
        else
            chosen = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    return chosen;
}

size_t terminal_columns()
{
    struct winsize size = {};
    if (ioctl(echo_fd(), TIOCGWINSZ, &size) != 0 || size.ws_col == 0)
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
    int fd = echo_fd();
    if (fd >= 0)
        write_fully(fd, bytes, length);
}
