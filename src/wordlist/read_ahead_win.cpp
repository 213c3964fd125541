// No reading ahead: the reader reads each block as it needs it.
#include "read_ahead.h"

bool read_ahead_start(DicFile *, uint64_t)
{
    return false;
}

bool read_ahead_next(const unsigned char **, size_t *)
{
    return false;
}

void read_ahead_stop()
{
}
