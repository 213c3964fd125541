// Preloaded into the program under test: watches every system call the
// program makes on dic.txt, on the new lists made beside it to take its
// place (dic.txt.*), and on the folder it flushes, and makes one of them
// fail on demand.
//
//   WORDGUESS_FAULT_LOG=file    one line per call: "<n> <call> <outcome>",
//                               and "- confirm" when the program writes
//                               WORDGUESS_FAULT_WATCH to standard output
//   WORDGUESS_FAULT_AT=n        the n-th call (from 1) fails, once
//   WORDGUESS_FAULT_ON=call     or the first call of that name does
//   WORDGUESS_FAULT=kind        eio, enospc, eintr or short (a read or
//                               write of half the bytes)
//   WORDGUESS_FAULT_PAUSE_MS=t  the failing call waits t ms first, so that
//                               another copy can come up against the lock
//   WORDGUESS_HOLD_ON=call      the first call of that name is held back,
//                               not failed, so that another copy acts in
//                               between:
//   WORDGUESS_HOLD_MS=t           for t ms,
//   WORDGUESS_HOLD_UNTIL=file     or until file exists (at most 60 s)
//   WORDGUESS_HOLD_AT=n         or the n-th call is held so
//                               (pselect, the waits for the lock and for
//                               input, is held by name only)
//   WORDGUESS_HOLD_NOTE=file    made when a hold begins, for whoever waits
//                               to act on the held program
//   WORDGUESS_FAULT_LOG_STDOUT=1 also "- stdout" for each write to
//                               standard output, to count them
//   WORDGUESS_FAULT_LOG_SIZES=1 also "- wrote n" for each write watched,
//                               with the bytes it was asked to write
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum class Kind { none, eio, enospc, eintr, short_count };

// What a fd is to the shim.
enum Watched : unsigned char { NOT_WATCHED, LIST_FILE, FOLDER };
const int MAX_FD = 4096;
Watched watched[MAX_FD];

long calls;
long fault_at;
const char *fault_on;
long pause_ms;
Kind fault_kind = Kind::none;
int log_fd = -1;
bool ready;

template <typename F>
F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using write_fn = ssize_t (*)(int, const void *, size_t);

write_fn real_write()
{
    static write_fn f = real<write_fn>("write");
    return f;
}

void setup()
{
    if (ready)
        return;
    ready = true;
    const char *at = getenv("WORDGUESS_FAULT_AT");
    const char *kind = getenv("WORDGUESS_FAULT");
    fault_at = at ? atol(at) : 0;
    fault_on = getenv("WORDGUESS_FAULT_ON");
    const char *pause = getenv("WORDGUESS_FAULT_PAUSE_MS");
    pause_ms = pause ? atol(pause) : 0;
    if (kind) {
        if (strcmp(kind, "eio") == 0)
            fault_kind = Kind::eio;
        else if (strcmp(kind, "enospc") == 0)
            fault_kind = Kind::enospc;
        else if (strcmp(kind, "eintr") == 0)
            fault_kind = Kind::eintr;
        else if (strcmp(kind, "short") == 0)
            fault_kind = Kind::short_count;
    }
    const char *log = getenv("WORDGUESS_FAULT_LOG");
    if (log) {
        using open_fn = int (*)(const char *, int, ...);
        log_fd = real<open_fn>("open")(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    }
}

void log_line(const char *text)
{
    if (log_fd >= 0)
        real_write()(log_fd, text, strlen(text));
}

bool is_list_path(const char *path)
{
    if (!path)
        return false;
    const char *slash = strrchr(path, '/');
    const char *name = slash ? slash + 1 : path;
    return strcmp(name, "dic.txt") == 0 || strncmp(name, "dic.txt.", 8) == 0;
}

bool is_watched(int fd)
{
    return fd >= 0 && fd < MAX_FD && watched[fd] != NOT_WATCHED;
}

// Holds the first call named WORDGUESS_HOLD_ON, or the call numbered
// WORDGUESS_HOLD_AT, back, as asked.
void hold_if_asked(const char *name, long n)
{
    static bool held;
    const char *hold_on = getenv("WORDGUESS_HOLD_ON");
    const char *hold_at = getenv("WORDGUESS_HOLD_AT");
    bool due = (hold_on && strcmp(hold_on, name) == 0) || (hold_at && atol(hold_at) == n);
    if (held || !due)
        return;
    held = true;
    if (const char *note = getenv("WORDGUESS_HOLD_NOTE")) {
        using open_fn = int (*)(const char *, int, ...);
        int fd = real<open_fn>("open")(note, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            real<int (*)(int)>("close")(fd);
    }
    const char *ms = getenv("WORDGUESS_HOLD_MS");
    const char *until = getenv("WORDGUESS_HOLD_UNTIL");
    if (ms)
        usleep((useconds_t)atol(ms) * 1000);
    for (int waited = 0; until && access(until, F_OK) != 0 && waited < 6000; waited++)
        usleep(10000);
}

// Counts one call; the kind of fault it is to suffer, if any.
Kind count_call(const char *name)
{
    setup();
    long n = ++calls;
    hold_if_asked(name, n);
    bool hit = n == fault_at || (fault_on && strcmp(fault_on, name) == 0);
    if (hit)
        fault_on = nullptr;  // once
    Kind kind = hit ? fault_kind : Kind::none;
    if (hit && pause_ms > 0)
        usleep((useconds_t)pause_ms * 1000);
    char line[96];
    snprintf(line, sizeof line, "%ld %s %s\n", n, name, kind == Kind::none ? "ok" : "injected");
    log_line(line);
    return kind;
}

// The error a fault gives, for calls that fail whole.
int fail(Kind kind)
{
    errno = kind == Kind::enospc ? ENOSPC : kind == Kind::eintr ? EINTR : EIO;
    return -1;
}

// Counts a call that can only fail whole; true when it is to fail, with
// errno set.
bool fails(const char *name)
{
    Kind kind = count_call(name);
    if (kind == Kind::none || kind == Kind::short_count)
        return false;
    fail(kind);
    return true;
}

int open_watched(const char *name, const char *path, int flags, mode_t mode)
{
    using open_fn = int (*)(const char *, int, ...);
    static open_fn real_open = real<open_fn>("open");
    bool folder = (flags & O_DIRECTORY) != 0;
    if (!is_list_path(path) && !folder)
        return real_open(path, flags, mode);
    Kind kind = count_call(folder ? "open-folder" : name);
    if (kind != Kind::none && kind != Kind::short_count)
        return fail(kind);
    int fd = real_open(path, flags, mode);
    if (fd >= 0 && fd < MAX_FD)
        watched[fd] = folder ? FOLDER : LIST_FILE;
    return fd;
}

mode_t mode_of(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

}  // namespace

extern "C" {

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = mode_of(flags, args);
    va_end(args);
    return open_watched((flags & O_EXCL) ? "open-new" : "open", path, flags, mode);
}

// The same calls under the names of large-file builds.
int open64(const char *path, int flags, ...) __attribute__((alias("open")));
ssize_t pread64(int fd, void *buf, size_t size, off_t offset) __attribute__((alias("pread")));
int ftruncate64(int fd, off_t size) __attribute__((alias("ftruncate")));

int flock(int fd, int operation)
{
    static auto real_flock = real<int (*)(int, int)>("flock");
    if (is_watched(fd) && fails("flock"))
        return -1;
    return real_flock(fd, operation);
}

// The waits for the lock and for input: held when asked, never counted or
// failed, so that a signal can come just as a wait begins.
int pselect(int count, fd_set *readable, fd_set *writable, fd_set *errors,
            const struct timespec *timeout, const sigset_t *mask)
{
    static auto real_pselect =
        real<int (*)(int, fd_set *, fd_set *, fd_set *, const struct timespec *, const sigset_t *)>(
            "pselect");
    hold_if_asked("pselect", 0);
    return real_pselect(count, readable, writable, errors, timeout, mask);
}

int fstat(int fd, struct stat *st)
{
    static auto real_fstat = real<int (*)(int, struct stat *)>("fstat");
    if (is_watched(fd) && fails("fstat"))
        return -1;
    return real_fstat(fd, st);
}

int stat(const char *path, struct stat *st)
{
    static auto real_stat = real<int (*)(const char *, struct stat *)>("stat");
    if (is_list_path(path) && fails("stat"))
        return -1;
    return real_stat(path, st);
}

#ifdef _STAT_VER
// The C library before 2.33 turns the program's fstat and stat into calls
// of these.
int __fxstat(int version, int fd, struct stat *st)
{
    static auto real_fxstat = real<int (*)(int, int, struct stat *)>("__fxstat");
    if (is_watched(fd) && fails("fstat"))
        return -1;
    return real_fxstat(version, fd, st);
}

int __xstat(int version, const char *path, struct stat *st)
{
    static auto real_xstat = real<int (*)(int, const char *, struct stat *)>("__xstat");
    if (is_list_path(path) && fails("stat"))
        return -1;
    return real_xstat(version, path, st);
}
#endif

ssize_t pread(int fd, void *buf, size_t size, off_t offset)
{
    static auto real_pread = real<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    if (is_watched(fd)) {
        Kind kind = count_call("pread");
        if (kind == Kind::short_count && size > 1)
            size /= 2;
        else if (kind != Kind::none && kind != Kind::short_count)
            return fail(kind);
    }
    return real_pread(fd, buf, size, offset);
}

int ftruncate(int fd, off_t size)
{
    static auto real_ftruncate = real<int (*)(int, off_t)>("ftruncate");
    if (is_watched(fd) && fails("ftruncate"))
        return -1;
    return real_ftruncate(fd, size);
}

ssize_t write(int fd, const void *bytes, size_t length)
{
    if (fd == STDOUT_FILENO) {
        setup();
        const char *watch = getenv("WORDGUESS_FAULT_WATCH");
        if (watch && *watch && memmem(bytes, length, watch, strlen(watch)))
            log_line("- confirm\n");
        const char *count = getenv("WORDGUESS_FAULT_LOG_STDOUT");
        if (count && strcmp(count, "1") == 0)
            log_line("- stdout\n");
    }
    if (is_watched(fd)) {
        const char *sizes = getenv("WORDGUESS_FAULT_LOG_SIZES");
        if (sizes && strcmp(sizes, "1") == 0) {
            char line[64];
            snprintf(line, sizeof line, "- wrote %zu\n", length);
            log_line(line);
        }
        Kind kind = count_call("write");
        if (kind == Kind::short_count && length > 1)
            length /= 2;
        else if (kind != Kind::none && kind != Kind::short_count)
            return fail(kind);
    }
    return real_write()(fd, bytes, length);
}

int fsync(int fd)
{
    static auto real_fsync = real<int (*)(int)>("fsync");
    if (is_watched(fd) && fails(watched[fd] == FOLDER ? "fsync-folder" : "fsync"))
        return -1;
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    static auto real_fdatasync = real<int (*)(int)>("fdatasync");
    if (is_watched(fd) && fails("fdatasync"))
        return -1;
    return real_fdatasync(fd);
}

int unlink(const char *path)
{
    static auto real_unlink = real<int (*)(const char *)>("unlink");
    if (is_list_path(path) && fails("unlink"))
        return -1;
    return real_unlink(path);
}

int rename(const char *from, const char *to)
{
    static auto real_rename = real<int (*)(const char *, const char *)>("rename");
    if ((is_list_path(from) || is_list_path(to)) && fails("rename"))
        return -1;
    return real_rename(from, to);
}

int fchmod(int fd, mode_t mode)
{
    static auto real_fchmod = real<int (*)(int, mode_t)>("fchmod");
    if (is_watched(fd) && fails("fchmod"))
        return -1;
    return real_fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group)
{
    static auto real_fchown = real<int (*)(int, uid_t, gid_t)>("fchown");
    if (is_watched(fd) && fails("fchown"))
        return -1;
    return real_fchown(fd, owner, group);
}

int close(int fd)
{
    static auto real_close = real<int (*)(int)>("close");
    if (!is_watched(fd))
        return real_close(fd);
    watched[fd] = NOT_WATCHED;
    Kind kind = count_call("close");
    int done = real_close(fd);
    // As the kernel does: the descriptor is gone whatever is reported.
    if (kind != Kind::none && kind != Kind::short_count)
        return fail(kind);
    return done;
}

}  // extern "C"

// ---------------------------------------------------------------------------
// tcsetattr: a signal raised inside one call, to make the races around the
// terminal's settings happen on demand.  Independent of everything above.
//
//   WORDGUESS_FAULT_TCSETATTR_AT=n      the n-th tcsetattr call (from 1)
//   WORDGUESS_FAULT_TCSETATTR_SIGNAL=s  raises signal number s there, once
//   WORDGUESS_FAULT_TCSETATTR_AFTER=1   after the terminal took the
//                                       settings; before, when unset
#include <termios.h>

#include <csignal>

namespace {

struct TcsetattrFault {
    long at = 0;
    int signal_number = 0;
    bool after = false;
};

const TcsetattrFault &tcsetattr_fault()
{
    static const TcsetattrFault fault = [] {
        TcsetattrFault f;
        const char *at = getenv("WORDGUESS_FAULT_TCSETATTR_AT");
        const char *signal_number = getenv("WORDGUESS_FAULT_TCSETATTR_SIGNAL");
        const char *after = getenv("WORDGUESS_FAULT_TCSETATTR_AFTER");
        f.at = at ? atol(at) : 0;
        f.signal_number = signal_number ? atoi(signal_number) : 0;
        f.after = after && strcmp(after, "1") == 0;
        return f;
    }();
    return fault;
}

}  // namespace

extern "C" int tcsetattr(int fd, int when, const struct termios *settings)
{
    using tcsetattr_fn = int (*)(int, int, const struct termios *);
    static tcsetattr_fn real_tcsetattr = real<tcsetattr_fn>("tcsetattr");
    static long tcsetattr_calls;  // a signal handler may call it too: counted there as well
    const TcsetattrFault &fault = tcsetattr_fault();
    bool hit = ++tcsetattr_calls == fault.at && fault.signal_number > 0;
    if (hit && !fault.after)
        raise(fault.signal_number);
    int done = real_tcsetattr(fd, when, settings);
    int saved_errno = errno;
    if (hit && fault.after)
        raise(fault.signal_number);
    errno = saved_errno;
    return done;
}

// ---------------------------------------------------------------------------
// A handler set before main runs, as a sanitizer or a profiler sets one.
//
//   WORDGUESS_CATCH_BEFORE_MAIN=s  signal number s is caught; each one
//                                  writes "[caught]" to standard error
namespace {

void on_caught(int)
{
    static const char CAUGHT[] = "[caught]";
    ssize_t ignored = real_write()(STDERR_FILENO, CAUGHT, sizeof CAUGHT - 1);
    (void)ignored;
}

__attribute__((constructor)) void catch_before_main()
{
    const char *signal_number = getenv("WORDGUESS_CATCH_BEFORE_MAIN");
    if (signal_number && atoi(signal_number) > 0) {
        real_write();  // looked up here, not in the handler
        signal(atoi(signal_number), on_caught);
    }
}

}  // namespace
