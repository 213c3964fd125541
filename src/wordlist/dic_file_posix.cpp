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

#include "interrupted.h"

static int descriptor(const DicFile *file)
{
    return (int)file->handle;
}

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

// Opens path for adding; *created when this open made the file.
static int open_for_adding(const char *path, bool *created)
{
    const int flags = O_RDWR | O_APPEND | O_CLOEXEC;
    for (int tries = 0; tries < 100; tries++) {
        int fd = open_retrying(path, flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            *created = true;
            return fd;
        }
        if (errno != EEXIST)
            return -1;
        fd = open_retrying(path, flags);
        if (fd >= 0) {
            *created = false;
            return fd;
        }
        if (errno != ENOENT)
            return -1;
        // A link to a missing file, or a file removed just now.
        fd = open_retrying(path, flags | O_CREAT, 0666);
        if (fd >= 0) {
            *created = true;
            return fd;
        }
        if (errno != ENOENT)
            return -1;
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

volatile std::sig_atomic_t dic_file_stop_waiting;

static bool lock(int fd, int operation)
{
    // Retried by hand: a wait asked to stop ends, before it began too.
    for (;;) {
        if (dic_file_stop_waiting && !(operation & LOCK_NB)) {
            errno = EINTR;
            return false;
        }
        if (flock(fd, operation) == 0)
            return true;
        if (errno != EINTR)
            return false;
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
        bool locked = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && lock(fd, LOCK_EX);
        if (locked && names_file(path, fd)) {
            file->handle = fd;
            return true;
        }
        // Without the lock, a file made here is removed only when no other
        // copy holds it: that one may be saving into it.
        if (*created && (locked || lock(fd, LOCK_EX | LOCK_NB)))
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
    if (fstat(descriptor(file), &st) != 0 || st.st_size < 0)
        return false;
    *size = (uint64_t)st.st_size;
    return true;
}

bool dic_file_read_at(DicFile *file, uint64_t offset, char *buf, size_t size, size_t *got)
{
    if (offset > (uint64_t)INT64_MAX)
        return false;
    ssize_t n = retry_interrupted([&] { return pread(descriptor(file), buf, size, (off_t)offset); });
    if (n < 0)
        return false;
    *got = (size_t)n;
    return true;
}

bool dic_file_truncate(DicFile *file, uint64_t size)
{
    if (size > (uint64_t)INT64_MAX)
        return false;
    return retry_interrupted([&] { return ftruncate(descriptor(file), (off_t)size); }) == 0;
}

// A write cut short gives no reason (a full disk, a size limit); the next
// one does, in errno.  The signal a size limit sends is ignored meanwhile,
// so that the program lives to take both writes back.
static void learn_why_cut_short(int fd, const char *rest, size_t length)
{
    struct sigaction ignore = {}, previous;
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    errno = 0;
    if (write(fd, rest, length) >= 0)
        errno = 0;
    int error = errno;
    sigaction(SIGXFSZ, &previous, nullptr);
    errno = error;
}

bool dic_file_append(DicFile *file, const char *bytes, size_t length)
{
    // Interrupted before anything was written: trying again is still one write.
    ssize_t put = retry_interrupted([&] { return write(descriptor(file), bytes, length); });
    if (put >= 0 && (size_t)put < length) {
        learn_why_cut_short(descriptor(file), bytes + put, length - (size_t)put);
        return false;
    }
    return put >= 0;
}

bool dic_file_sync(DicFile *file)
{
    return retry_interrupted([&] { return fdatasync(descriptor(file)); }) == 0;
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
    return remove_if_empty(path, descriptor(file));
}

bool dic_file_close(DicFile *file)
{
    // Not retried on EINTR: the descriptor is gone either way.
    int done = close(descriptor(file));
    file->handle = -1;
    return done == 0;
}
