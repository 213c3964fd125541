/*
 * Offers the kernel whatever is left until nothing is, so a length of zero succeeds without a
 * call.
 */
#include "write_all.h"

#include <cerrno>

#include <unistd.h>

#include "interrupted.h"

bool write_all(intptr_t handle, const void *bytes, size_t length)
{
    const char *rest = static_cast<const char *>(bytes);
    while (length > 0) {
        ssize_t put = retry_interrupted([&] { return write((int)handle, rest, length); });
        if (put < 0)
            return false;
        if (put == 0) {
            errno = EIO;  // no progress and no reason: never spin on it
            return false;
        }
        // Of 10 bytes with 4 taken, the next call offers the last 6.
        rest += put;
        length -= (size_t)put;
    }
    return true;
}
