// The new file is made with O_EXCL under a name of this process's own, so
// that it never takes over another's.
#include "list_replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "descriptor.h"
#include "interrupted.h"

// Gives the new file the list's mode and group, and its owner when run as
// root (a rewrite by anyone else but the owner is refused before).
static bool take_mode(int fd, int list_fd)
{
    struct stat st;
    if (fstat(list_fd, &st) != 0)
        return false;
    uid_t owner = geteuid() == 0 ? st.st_uid : (uid_t)-1;
    if (fchown(fd, owner, st.st_gid) != 0)
        return false;
    return fchmod(fd, st.st_mode & 07777) == 0;
}

bool replacement_create(Replacement *replacement, const char *list_path, DicFile *list)
{
    replacement->handle = -1;
    if (!realpath(list_path, replacement->target))
        return false;
    for (int tries = 0; tries < 100; tries++) {
        int length = snprintf(replacement->path, sizeof replacement->path, "%s.%ld-%d.new",
                              replacement->target, (long)getpid(), tries);
        if (length < 0 || (size_t)length >= sizeof replacement->path) {
            errno = ENAMETOOLONG;
            return false;
        }
        int fd = retry_interrupted(
            [&] { return open(replacement->path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        replacement->handle = fd;
        if (!take_mode(fd, (int)list->handle)) {
            int error = errno;
            replacement_discard(replacement);
            errno = error;
            return false;
        }
        return true;
    }
    errno = EEXIST;
    return false;
}

bool replacement_flush(Replacement *replacement)
{
    int done = retry_interrupted([&] { return fsync(descriptor(replacement->handle)); });
    int error = errno;
    // Not retried on EINTR: the descriptor is gone either way, and what
    // it wrote is on the disk.
    bool closed = close(descriptor(replacement->handle)) == 0 || errno == EINTR;
    replacement->handle = -1;
    if (done != 0)
        errno = error;
    return done == 0 && closed;
}

bool replacement_rename(Replacement *replacement)
{
    return rename(replacement->path, replacement->target) == 0;
}

void replacement_discard(Replacement *replacement)
{
    if (replacement->handle >= 0)
        close(descriptor(replacement->handle));
    replacement->handle = -1;
    unlink(replacement->path);
}
