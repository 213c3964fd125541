// The word list's file on POSIX: one descriptor, opened with O_APPEND for
// adding so that every write lands at the end whoever else writes, under
// an flock lock.
#include "dic_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor.h"
#include "interrupted.h"
#include "signal_policy.h"
#include "write_all.h"

static int open_retrying(const char *path, int flags, mode_t mode = 0)
{
    return retry_interrupted([&] { return open(path, flags, mode); });
}

bool dic_file_open_for_reading(DicFile *file, const char *path)
{
    // Not blocking, so that a fifo with no writer cannot hold the open.
    int fd = open_retrying(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return false;
    }
    file->handle = fd;
    return true;
}

// Opens path for adding; *created when this open made the file.  Made
// afresh; else opened as it is; else, for a link to a missing file or a
// file removed just now, made through the name.  Each open fails on to the
// next only with the error that calls for it.
static int open_for_adding(const char *path, bool *created)
{
    struct Attempt {
        int flags;
        int fails_on;  // the errno that sends it to the next attempt
        bool creates;
    };
    static const Attempt ATTEMPTS[] = {
        {O_CREAT | O_EXCL, EEXIST, true}, {0, ENOENT, false}, {O_CREAT, ENOENT, true}};
    for (int tries = 0; tries < 100; tries++) {
        for (const Attempt &attempt : ATTEMPTS) {
            int fd = open_retrying(path, O_RDWR | O_APPEND | O_CLOEXEC | attempt.flags, 0666);
            if (fd >= 0) {
                *created = attempt.creates;
                return fd;
            }
            if (errno != attempt.fails_on)
                return -1;
        }
    }
    return -1;
}

static bool same_file(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

static bool names_file(const char *path, int fd)
{
    struct stat held, named;
    return fstat(fd, &held) == 0 && stat(path, &named) == 0 && same_file(held, named);
}

// Removes the file path leads to while it is the one held and empty:
// through a link, the file made at its end, not the link.
static bool remove_if_empty(const char *path, int fd)
{
    char real[PATH_MAX];
    struct stat held, named;
    return realpath(path, real) && fstat(fd, &held) == 0 && held.st_size == 0 &&
           stat(real, &named) == 0 && same_file(held, named) && unlink(real) == 0;
}

static bool try_lock(int fd)
{
    return retry_interrupted([&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0;
}

// The lock is tried without waiting, and the wait between tries is one
// that any ending signal cuts short whenever it arrives: a blocking flock
// would see a signal that came just before it only once the holder lets go.
static bool lock(int fd)
{
    int pause_ms = 1;
    for (;;) {
        if (try_lock(fd))
            return true;
        if (errno != EWOULDBLOCK)
            return false;
        if (signal_wait(-1, pause_ms) < 0)
            return false;
        pause_ms = pause_ms < 64 ? pause_ms * 2 : 100;
    }
}

bool dic_file_open_locked(DicFile *file, const char *path, bool *created)
{
    // A copy that made the file and failed removes it under the lock while
    // it is empty; one that waited for the lock on it must open the file
    // afresh.
    for (int tries = 0; tries < 100; tries++) {
        int fd = open_for_adding(path, created);
        if (fd < 0)
            return false;

        // A device or pipe would take the line and keep nothing.
        struct stat st;
        bool locked = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lock(fd);
        if (locked && names_file(path, fd)) {
            file->handle = fd;
            return true;
        }
        // Without the lock, a file made here is removed only when no other
        // copy holds it: that one may be saving into it.
        if (*created && (locked || try_lock(fd)))
            remove_if_empty(path, fd);
        close(fd);
        if (!locked)
            return false;
    }
    return false;
}

bool dic_file_size(DicFile *file, uint64_t *size)
{
    struct stat st;
    if (fstat(descriptor(file->handle), &st) != 0 || st.st_size < 0)
        return false;
    *size = (uint64_t)st.st_size;
    return true;
}

bool dic_file_read_at(DicFile *file, uint64_t offset, char *buf, size_t size, size_t *got)
{
    if (offset > (uint64_t)INT64_MAX)
        return false;
    ssize_t n = retry_interrupted([&] { return pread(descriptor(file->handle), buf, size, (off_t)offset); });
    if (n < 0)
        return false;
    *got = (size_t)n;
    return true;
}

bool dic_file_truncate(DicFile *file, uint64_t size)
{
    if (size > (uint64_t)INT64_MAX)
        return false;
    return retry_interrupted([&] { return ftruncate(descriptor(file->handle), (off_t)size); }) == 0;
}

bool dic_file_append(DicFile *file, const char *bytes, size_t length)
{
    // One write as a rule; one cut short (a full disk, a size limit) is
    // continued to learn the reason.  The lock keeps other copies out.
    return write_all(file->handle, bytes, length);
}

bool dic_file_sync(DicFile *file)
{
    return retry_interrupted([&] { return fdatasync(descriptor(file->handle)); }) == 0;
}

bool dic_file_sync_folder(const char *path)
{
    // The folder that holds the file itself, a link's target's included.
    char full[PATH_MAX];
    const char *real = realpath(path, full) ? full : path;
    const char *slash = strrchr(real, '/');
    char folder[PATH_MAX];
    if (!slash) {
        strcpy(folder, ".");
    } else {
        size_t length = slash == real ? 1 : (size_t)(slash - real);
        if (length >= sizeof folder)
            return false;
        memcpy(folder, real, length);
        folder[length] = '\0';
    }
    int fd = open_retrying(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int done = retry_interrupted([&] { return fsync(fd); });
    close(fd);
    return done == 0;
}

bool dic_file_remove_if_empty(DicFile *file, const char *path)
{
    return remove_if_empty(path, descriptor(file->handle));
}

bool dic_file_close(DicFile *file)
{
    // Not retried on EINTR: the descriptor is gone either way.
    int done = close(descriptor(file->handle));
    file->handle = -1;
    return done == 0;
}
