// The fuzz targets play thousands of games a second: the pause between the
// passes of a game takes no time here.
#include "platform.h"

void platform_sleep(unsigned)
{
}
