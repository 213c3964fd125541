// The pause between the passes of a game, on POSIX.  In a file of its own
// so that the fuzz targets, which play thousands of games a second, can
// bring a pause of no length instead.
#include "platform.h"

#include <cerrno>
#include <ctime>

void platform_sleep(unsigned milliseconds)
{
    struct timespec left = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}
