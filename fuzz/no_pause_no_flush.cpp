// The fuzz targets play thousands of games a second and throw their lists
// away: the pause between the passes of a game takes no time, and a list
// is not flushed to the disk.  These stand in for the program's pause and
// for the C library's flush calls in the targets alone.
#include <fcntl.h>

#include "platform.h"

void platform_sleep(unsigned)
{
}

// Still an error for a descriptor that is not open, as the real calls.
extern "C" int fdatasync(int fd)
{
    return fcntl(fd, F_GETFD) == -1 ? -1 : 0;
}

extern "C" int fsync(int fd)
{
    return fcntl(fd, F_GETFD) == -1 ? -1 : 0;
}
