// The pause between the passes of a game, on POSIX.  In a file of its own
// so that the fuzz targets, which play thousands of games a second, can
// bring a pause of no length instead.
#include "platform.h"

#include <ctime>

#include "interrupted.h"
#include "terminal_posix.h"

void platform_sleep(unsigned milliseconds)
{
    terminal_flush();  // the screen is shown before the pause
    struct timespec left = {(time_t)(milliseconds / 1000), (long)(milliseconds % 1000) * 1000000L};
    retry_interrupted([&] { return nanosleep(&left, &left); });
}
