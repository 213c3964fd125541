// The console on POSIX terminals, pipes and files.
#include "platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "cp949_utf8.h"
#include "key_codes.h"
#include "terminal_charset.h"

bool platform_stdin_is_terminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool platform_stdout_is_terminal()
{
    return isatty(STDOUT_FILENO) == 1;
}

// The terminal's encoding, as the locale variables name it.
static bool terminal_speaks_cp949()
{
    return locale_speaks_cp949(getenv("LC_ALL"), getenv("LC_CTYPE"), getenv("LANG"));
}

// A UTF-8 terminal gets and gives UTF-8: the program's CP949 is converted
// on the way.  Pipes, files and CP949 terminals see the bytes as they are.
// Decided once for each stream.
enum StreamEncoding { NOT_DECIDED, BYTES_AS_THEY_ARE, UTF8_TERMINAL };

static bool in_utf8(StreamEncoding *encoding, bool (*is_terminal)())
{
    if (*encoding == NOT_DECIDED)
        *encoding = is_terminal() && !terminal_speaks_cp949() ? UTF8_TERMINAL : BYTES_AS_THEY_ARE;
    return *encoding == UTF8_TERMINAL;
}

static StreamEncoding stdin_encoding, stdout_encoding;

static size_t read_stdin(char *buf, size_t size)
{
    for (;;) {
        ssize_t got = read(STDIN_FILENO, buf, size);
        if (got >= 0)
            return (size_t)got;
        if (errno == EINTR)
            continue;
        // A terminal that is gone answers every read with an error: there
        // is nobody left to play, and looping would spin.
        if (errno == EIO)
            exit(1);
        return 0;
    }
}

static Utf8ToCp949 typed_text;

size_t platform_read_stdin(char *buf, size_t size, void *)
{
    if (!in_utf8(&stdin_encoding, platform_stdin_is_terminal))
        return read_stdin(buf, size);
    // A read brings one typed line, whole as a rule.  Should it stop inside
    // a character, its start waits in front of the next read; size is the
    // line buffer's, far more than such a start.
    for (;;) {
        size_t kept = utf8_to_cp949_resume(&typed_text, buf);
        size_t got = read_stdin(buf + kept, size - kept);
        size_t length = utf8_to_cp949(&typed_text, buf, kept + got, got == 0);
        if (length > 0 || got == 0)
            return length;
    }
}

static void write_all(const char *bytes, size_t length)
{
    while (length > 0) {
        ssize_t put = write(STDOUT_FILENO, bytes, length);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;  // nowhere to show it; the game goes on regardless
        bytes += put;
        length -= (size_t)put;
    }
}

static Cp949ToUtf8 shown_text;

void platform_write_stdout(const char *bytes, size_t length)
{
    if (!in_utf8(&stdout_encoding, platform_stdout_is_terminal)) {
        write_all(bytes, length);
        return;
    }
    const size_t piece = 512;
    char utf8[cp949_to_utf8_room(piece)];
    while (length > 0) {
        size_t n = length < piece ? length : piece;
        write_all(utf8, cp949_to_utf8(&shown_text, bytes, n, utf8));
        bytes += n;
        length -= n;
    }
}

void platform_flush_stdout()
{
    char rest[1];
    write_all(rest, cp949_to_utf8_end(&shown_text, rest));
}

void platform_clear_terminal()
{
    // Home, erase the screen, erase the scrollback.
    static const char clear[] = "\x1b[H\x1b[2J\x1b[3J";
    platform_write_stdout(clear, sizeof clear - 1);
}

// The terminal's settings while a key wait has changed them, so that a
// signal ending the process can put them back.
static int key_fd = -1;
static struct termios key_saved;

static void restore_terminal()
{
    if (key_fd >= 0)
        tcsetattr(key_fd, TCSANOW, &key_saved);
}

static void restore_and_die(int signal_number)
{
    restore_terminal();
    ::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

static const int fatal_signals[] = {SIGTERM, SIGHUP, SIGQUIT, SIGINT};

static void catch_fatal_signals(struct sigaction *previous)
{
    struct sigaction action = {};
    action.sa_handler = restore_and_die;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; i++)
        sigaction(fatal_signals[i], &action, &previous[i]);
}

static void release_fatal_signals(const struct sigaction *previous)
{
    for (size_t i = 0; i < sizeof fatal_signals / sizeof fatal_signals[0]; i++)
        sigaction(fatal_signals[i], &previous[i], nullptr);
}

// Reads one byte; with a timeout, gives up when nothing comes in time.
static bool read_key_byte(int fd, unsigned char *byte, int timeout_ms)
{
    for (;;) {
        if (timeout_ms >= 0) {
            struct pollfd ready = {fd, POLLIN, 0};
            int n = poll(&ready, 1, timeout_ms);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
        }
        ssize_t got = read(fd, byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        return got == 1;
    }
}

// Reads the bytes one key press sends (up to size); 0 without a terminal.
static size_t read_key_bytes(unsigned char *bytes, size_t size)
{
    int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    struct termios saved;
    if (tcgetattr(fd, &saved) != 0) {
        close(fd);
        return 0;
    }

    // One key, no echo, no Enter; Ctrl+C, Ctrl+S and Enter are plain keys.
    struct termios raw = saved;
    raw.c_lflag &= ~(tcflag_t)(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~(tcflag_t)(IXON | ICRNL);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;

    struct sigaction previous[sizeof fatal_signals / sizeof fatal_signals[0]];
    key_saved = saved;
    key_fd = fd;
    catch_fatal_signals(previous);
    tcsetattr(fd, TCSANOW, &raw);

    bool (*incomplete)(const unsigned char *, size_t) =
        terminal_speaks_cp949() ? key_incomplete_cp949 : key_incomplete;
    size_t length = 0;
    if (read_key_byte(fd, &bytes[0], -1)) {
        length = 1;
        // The rest of a key's sequence arrives together with its first byte.
        while (length < size && incomplete(bytes, length) &&
               read_key_byte(fd, &bytes[length], 50))
            length++;
    }

    restore_terminal();
    key_fd = -1;
    release_fatal_signals(previous);
    close(fd);
    return length;
}

bool platform_read_key(KeyQueue *queue)
{
    unsigned char bytes[16];
    size_t length = read_key_bytes(bytes, sizeof bytes);
    if (length == 0)
        return false;
    decode_key(bytes, length, queue);
    return true;
}

void platform_sleep(unsigned milliseconds)
{
    struct timespec left = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
