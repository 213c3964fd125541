// The word list's file on POSIX: one descriptor opened with O_APPEND, so
// every write lands at the end whoever else writes, under an flock lock.
#include "dic_file.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

static int descriptor(const DicFile *file)
{
    return (int)file->handle;
}

FILE *dic_file_open_for_reading(const char *path)
{
    // Not blocking, so that a fifo with no writer cannot hold the open.
    int fd;
    do
        fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
        close(fd);
        return nullptr;
    }
    FILE *fp = fdopen(fd, "rb");
    if (!fp)
        close(fd);
    return fp;
}

bool dic_file_open_locked(DicFile *file, const char *path)
{
    int fd;
    do
        fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return false;

    // A device or pipe would take the line and keep nothing.
    struct stat st;
    int locked = -1;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        do
            locked = flock(fd, LOCK_EX);
        while (locked != 0 && errno == EINTR);
    }
    if (locked != 0) {
        close(fd);
        return false;
    }
    file->handle = fd;
    return true;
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
    ssize_t n;
    do
        n = pread(descriptor(file), buf, size, (off_t)offset);
    while (n < 0 && errno == EINTR);
    if (n < 0)
        return false;
    *got = (size_t)n;
    return true;
}

bool dic_file_truncate(DicFile *file, uint64_t size)
{
    if (size > (uint64_t)INT64_MAX)
        return false;
    int done;
    do
        done = ftruncate(descriptor(file), (off_t)size);
    while (done != 0 && errno == EINTR);
    return done == 0;
}

bool dic_file_append(DicFile *file, const char *bytes, size_t length)
{
    ssize_t put;
    // Interrupted before anything was written: trying again is still one write.
    do
        put = write(descriptor(file), bytes, length);
    while (put < 0 && errno == EINTR);
    return put >= 0 && (size_t)put == length;
}

bool dic_file_close(DicFile *file)
{
    // Not retried on EINTR: the descriptor is gone either way.
    int done = close(descriptor(file));
    file->handle = -1;
    return done == 0;
}
