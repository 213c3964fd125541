#include "terminal_posix.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "byte_buffer.h"
#include "interrupted.h"
#include "signal_policy.h"
#include "write_all.h"

// Not a mode: a change of settings under way, which may or may not have
// reached the terminal.  A handler puts the settings found back then.
constexpr int MODE_UNSURE = -1;

// The terminal as the program holds it.  The handlers read the fields
// marked so; the program changes those with every signal held back, so a
// handler sees a change before or after, never in the middle.
struct TerminalState {
    volatile sig_atomic_t input_fd = -1;   // keys come from here (read by handlers)
    volatile sig_atomic_t screen_fd = -1;  // the alternate screen is here (read by handlers)
    struct termios settings[3];            // by TerminalMode, made before any handler
    // What is in force, each set once the change is made (read and set by handlers).
    volatile sig_atomic_t applied_mode = MODE_AS_FOUND;
    volatile sig_atomic_t on_alternate_screen = 0;
    // What the program wants while it runs, taken again after a stop.
    int wanted_mode = MODE_AS_FOUND;
    bool wants_alternate_screen = false;
    // Taken back after a stop and not yet reported: the screen is to be
    // drawn again.
    bool resumed = false;
    // A handler writes a byte to wake_fds[1] after it sets a flag, so that
    // a read waiting in poll on wake_fds[0] wakes up.
    volatile sig_atomic_t wake_fds[2] = {-1, -1};
    int echo_fd = -2;  // where typed text is shown; -2 until chosen
    // Seen in the foreground, and neither stopped nor continued since:
    // the terminal is the program's without asking again.
    bool owned = false;
};
static TerminalState terminal;

// Set by the handlers, seen and cleared by the program.
struct SignalFlags {
    volatile sig_atomic_t continued;  // after a stop: the terminal to be taken again
    volatile sig_atomic_t resized;    // the window changed size
};
static SignalFlags flags;

// What the program writes to the terminal, gathered until it next waits,
// so that each screen goes out in one write.
struct TerminalOutput {
    char bytes[32768];
    size_t length;
};
static TerminalOutput output;

static const char ENTER_ALTERNATE_SCREEN[] = "\x1b[?1049h";
static const char LEAVE_ALTERNATE_SCREEN[] = "\x1b[?1049l";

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
    if (terminal.wake_fds[1] >= 0) {
        char byte = 0;
        ssize_t ignored = write(terminal.wake_fds[1], &byte, 1);  // full: a wake-up waits already
        (void)ignored;
    }
}

// Sets the terminal's settings.  This is the kernel's check that the
// terminal is the program's: from a background process group the call
// raises SIGTTOU for the whole group, whatever TOSTOP says, and with its
// default action the group stops there, atomically with the shell's
// handing the terminal over; continued, the call is made again.  False
// when the terminal is not the program's to change (an orphaned group in
// the background).  Never called with SIGTTOU held back: the kernel would
// let the change through.
static bool set_settings(int fd, const struct termios *settings)
{
    return retry_interrupted([&] { return tcsetattr(fd, TCSANOW, settings); }) == 0;
}

static bool in_foreground(int fd)
{
    pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();  // not our controlling terminal: ours
}

// Called with every signal held back, from handlers too: SIGTTOU held,
// the kernel would let a change through from the background too, so the
// terminal is looked at first.  In the background it is left alone: it
// belongs to another job, whose settings and screen were never the
// program's to set.
static void put_back()
{
    int fd = terminal.input_fd >= 0 ? (int)terminal.input_fd : (int)terminal.screen_fd;
    if (fd >= 0 && !in_foreground(fd))
        return;
    if (terminal.applied_mode != MODE_AS_FOUND) {
        set_settings(terminal.input_fd, &terminal.settings[MODE_AS_FOUND]);
        terminal.applied_mode = MODE_AS_FOUND;
    }
    if (terminal.on_alternate_screen) {
        write_all(terminal.screen_fd, LEAVE_ALTERNATE_SCREEN, sizeof LEAVE_ALTERNATE_SCREEN - 1);
        terminal.on_alternate_screen = 0;
    }
}

static void on_fatal_signal(int signal_number)
{
    put_back();
    signal_take_default(signal_number);  // ends the process, with a core where due
}

// Ctrl+Z: the terminal goes back as found, then the process stops.  Once
// continued the program takes the terminal again, outside the handler,
// before it next uses the terminal (claim_terminal).
static void on_stop_signal(int signal_number)
{
    int saved_errno = errno;
    put_back();
    signal_take_default(signal_number);  // stops here until continued
    // The default action is used up: the next stop must come here again.
    signal_catch(signal_number, on_stop_signal, false);
    flags.continued = 1;
    wake_reader();
    errno = saved_errno;
}

static void on_continue(int)
{
    int saved_errno = errno;
    flags.continued = 1;
    wake_reader();
    errno = saved_errno;
}

static void on_resize(int)
{
    int saved_errno = errno;
    flags.resized = 1;
    wake_reader();
    errno = saved_errno;
}

static void install_handlers()
{
    static bool installed;
    if (installed)
        return;
    installed = true;
    int fds[2];
    if (pipe(fds) == 0) {
        for (int fd : fds) {
            fcntl(fd, F_SETFL, O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        terminal.wake_fds[0] = fds[0];
        terminal.wake_fds[1] = fds[1];
    }
    for (int signal_number = 1; signal_number < NSIG; signal_number++) {
        if (signal_ends_process(signal_number))
            signal_catch_if_default(signal_number, on_fatal_signal, false);
    }
    // A read of keys must not go on waiting once the program is continued
    // or the window resized, but return to see the resume or the resize.
    // Every call the program makes that may wait is made again after EINTR.
    signal_catch_if_default(SIGTSTP, on_stop_signal, false);
    signal_catch_if_default(SIGCONT, on_continue, true);
    signal_catch_if_default(SIGWINCH, on_resize, true);
}

// The settings of each mode, made from those found.  Output processing is
// left as it was.  The line editor reads CR for Enter; Ctrl+V and Ctrl+O
// are plain bytes, Ctrl+S and Ctrl+Q reach it as keys, and the eighth bit
// of each byte stays (UTF-8 and CP949 need it).
static void make_settings(const struct termios *found)
{
    terminal.settings[MODE_AS_FOUND] = *found;
    struct termios editing = *found;
    editing.c_lflag &= ~(tcflag_t)(ICANON | ECHO | IEXTEN);
    editing.c_lflag |= ISIG;
    editing.c_iflag &= ~(tcflag_t)(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
    editing.c_cc[VMIN] = 1;
    editing.c_cc[VTIME] = 0;
    terminal.settings[MODE_EDITING] = editing;
    struct termios keys = editing;
    keys.c_cc[VINTR] = _POSIX_VDISABLE;
    keys.c_cc[VQUIT] = _POSIX_VDISABLE;
    terminal.settings[MODE_KEYS] = keys;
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
    if (terminal.echo_fd == -2) {
        int input = terminal.input_fd;
        if (isatty(STDOUT_FILENO) && (input < 0 || same_terminal(STDOUT_FILENO, input)))
            terminal.echo_fd = STDOUT_FILENO;
        else
            terminal.echo_fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    return terminal.echo_fd;
}

// Sets the settings of mode on the terminal keys come from.  False when
// they could not be set; the mode recorded is then the one before, so that
// a handler never puts back settings the program did not change.
static bool apply_mode(int mode)
{
    int before = terminal.applied_mode;
    terminal.applied_mode = MODE_UNSURE;
    if (!set_settings(terminal.input_fd, &terminal.settings[mode])) {
        terminal.applied_mode = before;
        return false;
    }
    terminal.applied_mode = mode;
    return true;
}

// Makes sure the terminal is the program's before it writes to it or
// changes its settings.  Seen in the foreground once, and neither stopped
// nor continued since, the program has it: it looks once, not before
// every write.  Otherwise it sets the settings it wants: the kernel's
// check, which stops the program in the background until `fg`; then it
// takes the alternate screen back and notes that the screen is to be
// drawn again.  False when the terminal cannot be had.
static bool claim_terminal()
{
    int fd = terminal.input_fd >= 0 ? (int)terminal.input_fd : echo_fd();
    if (fd < 0)
        return true;
    bool continued = flags.continued;
    if (continued || (!terminal.owned && !in_foreground(fd))) {
        terminal.owned = false;
        flags.continued = 0;
        if (terminal.input_fd >= 0) {
            if (!apply_mode(terminal.wanted_mode))
                return false;
        } else {
            struct termios settings;
            if (tcgetattr(fd, &settings) == 0 && !set_settings(fd, &settings))
                return false;
        }
        if (continued || flags.continued)
            terminal.resumed = true;
        flags.continued = 0;
    }
    terminal.owned = true;
    if (terminal.wants_alternate_screen && !terminal.on_alternate_screen) {
        sigset_t before;
        hold_signals(&before);
        write_all(terminal.screen_fd, ENTER_ALTERNATE_SCREEN, sizeof ENTER_ALTERNATE_SCREEN - 1);
        terminal.on_alternate_screen = 1;
        release_signals(&before);
    }
    return true;
}

bool terminal_take_input(bool from_stdin)
{
    if (terminal.input_fd >= 0)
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
    terminal.input_fd = fd;
    install_handlers();
    return true;
}

void terminal_set_mode(TerminalMode mode)
{
    if (terminal.input_fd < 0)
        return;
    terminal.wanted_mode = mode;
    if (claim_terminal() && terminal.applied_mode != mode)
        apply_mode(mode);
}

void terminal_take_screen()
{
    if (terminal.wants_alternate_screen)
        return;
    install_handlers();
    terminal.screen_fd = STDOUT_FILENO;
    terminal.wants_alternate_screen = true;
    claim_terminal();
}

void terminal_give_back()
{
    terminal_flush();
    sigset_t before;
    hold_signals(&before);
    terminal.wanted_mode = MODE_AS_FOUND;
    terminal.wants_alternate_screen = false;
    put_back();
    release_signals(&before);
}

// Keys read from the terminal and not yet taken.
struct PendingKeys {
    unsigned char bytes[4096];
    size_t taken;
    size_t length;
};
static PendingKeys pending;

static long long now_ms()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

static void drain_wake_ups()
{
    char bytes[64];
    while (read(terminal.wake_fds[0], bytes, sizeof bytes) > 0) {
    }
}

// A resume or a resize waiting to be reported, used up; or 0.  A continue
// not yet seen takes the terminal again first, stopping in the background.
static int pending_event()
{
    if (flags.continued)
        claim_terminal();
    if (terminal.resumed) {
        terminal.resumed = false;
        return TERMINAL_RESUMED;
    }
    if (flags.resized) {
        flags.resized = 0;
        return TERMINAL_RESIZED;
    }
    return 0;
}

int terminal_read_byte(int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    while (pending.taken == pending.length) {
        terminal_flush();  // what the program wrote is shown before it waits
        // A flag set after this check has written to the wake-up pipe too,
        // so the poll below returns at once.
        if (int event = pending_event())
            return event;
        int wait = -1;
        if (timeout_ms >= 0) {
            long long left = deadline - now_ms();
            wait = left > 0 ? (int)left : 0;
        }
        struct pollfd ready[2] = {{terminal.input_fd, POLLIN, 0},
                                  {terminal.wake_fds[0], POLLIN, 0}};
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
        // From the background the read stops the program (SIGTTIN) before
        // it takes anything; continued, it returns EINTR to see the resume.
        ssize_t got = read(terminal.input_fd, pending.bytes, sizeof pending.bytes);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return TERMINAL_GONE;
        pending.taken = 0;
        pending.length = (size_t)got;
    }
    return pending.bytes[pending.taken++];
}

void terminal_unread_byte()
{
    if (pending.taken > 0)
        pending.taken--;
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
    const struct termios *found = &terminal.settings[MODE_AS_FOUND];
    return (found->c_oflag & OPOST) && (found->c_oflag & ONLCR);
}

// Writes bytes whole in the foreground or not at all: a stop (Ctrl+Z) is
// held back from the claim to the last byte, so that the shell cannot take
// the terminal in between.  SIGTTOU is not held: it is what stops the
// program in the background.
static void write_owned(const char *bytes, size_t length)
{
    int fd = echo_fd();
    if (fd < 0 || length == 0)
        return;
    sigset_t stop, before;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, &before);
    if (claim_terminal())
        write_all(fd, bytes, length);
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void terminal_flush()
{
    size_t length = output.length;
    output.length = 0;
    write_owned(output.bytes, length);
}

void terminal_write(const char *bytes, size_t length)
{
    gather_bytes(output.bytes, sizeof output.bytes, &output.length, bytes, length, write_owned);
}
