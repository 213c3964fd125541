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
//   WORDGUESS_FAULT_RECORD=file every change the calls made, one line each,
//                               for replaying power cuts (tests/powercut/):
//     create <ino> <name>             a new file's name
//     write <ino> <offset> <hex>      the bytes written, as many as went
//     truncate <ino> <size>
//     flush <ino>                     fsync or fdatasync that succeeded
//     flush-folder                    fsync of the folder that succeeded
//     rename <ino> <from> <to>, link <ino> <from> <to>, unlink <ino> <name>
//     confirm                         WORDGUESS_FAULT_WATCH written
//   Names are without their folder: the files watched share one.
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
int record_fd = -1;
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
    const char *record = getenv("WORDGUESS_FAULT_RECORD");
    if (record) {
        using open_fn = int (*)(const char *, int, ...);
        record_fd = real<open_fn>("open")(record, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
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

// The record of changes (WORDGUESS_FAULT_RECORD): lines built in a fixed
// buffer and written in pieces, so that a write of any size fits.
struct Record {
    char text[4096];
    size_t used = 0;

    void flush()
    {
        if (used > 0)
            real_write()(record_fd, text, used);
        used = 0;
    }
    void add(const char *bytes, size_t length)
    {
        for (size_t i = 0; i < length; i++) {
            if (used == sizeof text)
                flush();
            text[used++] = bytes[i];
        }
    }
    void add(const char *words) { add(words, strlen(words)); }
    void add_number(unsigned long long n)
    {
        char digits[32];
        snprintf(digits, sizeof digits, " %llu", n);
        add(digits);
    }
    void add_name(const char *path)
    {
        const char *slash = strrchr(path, '/');
        add(" ");
        add(slash ? slash + 1 : path);
    }
    void add_hex(const void *bytes, size_t length)
    {
        static const char DIGITS[] = "0123456789abcdef";
        add(" ");
        for (size_t i = 0; i < length; i++) {
            unsigned char byte = ((const unsigned char *)bytes)[i];
            char pair[2] = {DIGITS[byte >> 4], DIGITS[byte & 15]};
            add(pair, 2);
        }
    }
    void end()
    {
        add("\n");
        flush();
    }
};

bool recording()
{
    setup();
    return record_fd >= 0;
}

// The inode number of an open file, or of the file a path names, or 0;
// through statx, which no code here wraps.
unsigned long long inode_of(int fd)
{
    struct statx sx;
    return statx(fd, "", AT_EMPTY_PATH, STATX_INO, &sx) == 0 ? sx.stx_ino : 0;
}

unsigned long long inode_of(const char *path)
{
    struct statx sx;
    return statx(AT_FDCWD, path, 0, STATX_INO, &sx) == 0 ? sx.stx_ino : 0;
}

void record_fd_change(const char *what, int fd)
{
    Record r;
    r.add(what);
    r.add_number(inode_of(fd));
    r.end();
}

void record_write(int fd, const void *bytes, size_t length, off_t offset)
{
    Record r;
    r.add("write");
    r.add_number(inode_of(fd));
    r.add_number((unsigned long long)offset);
    r.add_hex(bytes, length);
    r.end();
}

void record_names(const char *what, unsigned long long inode, const char *from, const char *to)
{
    Record r;
    r.add(what);
    r.add_number(inode);
    r.add_name(from);
    if (to)
        r.add_name(to);
    r.end();
}

void hold_now();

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
    hold_now();
}

// Makes WORDGUESS_HOLD_NOTE, then waits as WORDGUESS_HOLD_MS and
// WORDGUESS_HOLD_UNTIL say.
void hold_now()
{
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
    bool was_there = recording() && (flags & O_CREAT) && inode_of(path) != 0;
    int fd = real_open(path, flags, mode);
    if (fd >= 0 && fd < MAX_FD)
        watched[fd] = folder ? FOLDER : LIST_FILE;
    if (fd >= 0 && recording() && (flags & O_CREAT) && !was_there)
        record_names("create", inode_of(fd), path, nullptr);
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
    int done = real_ftruncate(fd, size);
    if (done == 0 && is_watched(fd) && recording()) {
        Record r;
        r.add("truncate");
        r.add_number(inode_of(fd));
        r.add_number((unsigned long long)size);
        r.end();
    }
    return done;
}

ssize_t write(int fd, const void *bytes, size_t length)
{
    if (fd == STDOUT_FILENO) {
        setup();
        const char *watch = getenv("WORDGUESS_FAULT_WATCH");
        if (watch && *watch && memmem(bytes, length, watch, strlen(watch))) {
            log_line("- confirm\n");
            if (recording()) {
                Record r;
                r.add("confirm");
                r.end();
            }
        }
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
    ssize_t put = real_write()(fd, bytes, length);
    if (put > 0 && is_watched(fd) && watched[fd] == LIST_FILE && recording()) {
        // Where it went: an appending descriptor writes at the end.
        off_t after = lseek(fd, 0, SEEK_CUR);
        record_write(fd, bytes, (size_t)put, after - put);
    }
    return put;
}

// Not counted: no fault is planted in it, only its change recorded.
ssize_t pwrite(int fd, const void *bytes, size_t length, off_t offset)
{
    static auto real_pwrite = real<ssize_t (*)(int, const void *, size_t, off_t)>("pwrite");
    ssize_t put = real_pwrite(fd, bytes, length, offset);
    if (put > 0 && is_watched(fd) && watched[fd] == LIST_FILE && recording())
        record_write(fd, bytes, (size_t)put, offset);
    return put;
}

int fsync(int fd)
{
    static auto real_fsync = real<int (*)(int)>("fsync");
    if (is_watched(fd) && fails(watched[fd] == FOLDER ? "fsync-folder" : "fsync"))
        return -1;
    int done = real_fsync(fd);
    if (done == 0 && is_watched(fd) && recording()) {
        if (watched[fd] == FOLDER) {
            Record r;
            r.add("flush-folder");
            r.end();
        } else {
            record_fd_change("flush", fd);
        }
    }
    return done;
}

int fdatasync(int fd)
{
    static auto real_fdatasync = real<int (*)(int)>("fdatasync");
    if (is_watched(fd) && fails("fdatasync"))
        return -1;
    int done = real_fdatasync(fd);
    if (done == 0 && is_watched(fd) && watched[fd] == LIST_FILE && recording())
        record_fd_change("flush", fd);
    return done;
}

int unlink(const char *path)
{
    static auto real_unlink = real<int (*)(const char *)>("unlink");
    if (is_list_path(path) && fails("unlink"))
        return -1;
    unsigned long long inode = is_list_path(path) && recording() ? inode_of(path) : 0;
    int done = real_unlink(path);
    if (done == 0 && is_list_path(path) && recording())
        record_names("unlink", inode, path, nullptr);
    return done;
}

// Not counted: no fault is planted in it, only its change recorded.
int link(const char *from, const char *to)
{
    static auto real_link = real<int (*)(const char *, const char *)>("link");
    int done = real_link(from, to);
    if (done == 0 && (is_list_path(from) || is_list_path(to)) && recording())
        record_names("link", inode_of(to), from, to);
    return done;
}

int rename(const char *from, const char *to)
{
    static auto real_rename = real<int (*)(const char *, const char *)>("rename");
    bool listed = is_list_path(from) || is_list_path(to);
    if (listed && fails("rename"))
        return -1;
    unsigned long long inode = listed && recording() ? inode_of(from) : 0;
    int done = real_rename(from, to);
    if (done == 0 && listed && recording())
        record_names("rename", inode, from, to);
    return done;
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

// ---------------------------------------------------------------------------
// poll: the program's timed waits (the rest of an escape sequence), logged
// and held on demand, so that a test acts inside such a wait for certain.
//
//   WORDGUESS_LOG_POLL=1          "- poll t" in the log for each poll with
//                                 a timeout (t ms, t >= 0)
//   WORDGUESS_HOLD_TIMED_POLL=1   the first of them is held back before it
//                                 begins, as WORDGUESS_HOLD_NOTE and
//                                 WORDGUESS_HOLD_UNTIL say; signals come in
//                                 meanwhile as they would in the wait
#include <poll.h>

namespace {

bool env_is_one(const char *name)
{
    const char *value = getenv(name);
    return value && strcmp(value, "1") == 0;
}

void note_timed_poll(int timeout_ms)
{
    setup();
    if (env_is_one("WORDGUESS_LOG_POLL")) {
        char line[48];
        snprintf(line, sizeof line, "- poll %d\n", timeout_ms);
        log_line(line);
    }
    static bool held;
    if (held || !env_is_one("WORDGUESS_HOLD_TIMED_POLL"))
        return;
    held = true;
    hold_now();
}

}  // namespace

extern "C" int poll(struct pollfd *fds, nfds_t count, int timeout_ms)
{
    using poll_fn = int (*)(struct pollfd *, nfds_t, int);
    static poll_fn real_poll = real<poll_fn>("poll");
    if (timeout_ms >= 0)
        note_timed_poll(timeout_ms);
    return real_poll(fds, count, timeout_ms);
}

// What poll becomes in a fortified build.
extern "C" int __poll_chk(struct pollfd *fds, nfds_t count, int timeout_ms, size_t)
{
    return poll(fds, count, timeout_ms);
}

// ---------------------------------------------------------------------------
// tcgetpgrp: how often the program asks whose the terminal is.
//
//   WORDGUESS_LOG_TCGETPGRP=1  "- tcgetpgrp" in the log for each call
#include <termios.h>

extern "C" pid_t tcgetpgrp(int fd)
{
    using tcgetpgrp_fn = pid_t (*)(int);
    static tcgetpgrp_fn real_tcgetpgrp = real<tcgetpgrp_fn>("tcgetpgrp");
    if (env_is_one("WORDGUESS_LOG_TCGETPGRP")) {
        setup();
        log_line("- tcgetpgrp\n");
    }
    return real_tcgetpgrp(fd);
}
