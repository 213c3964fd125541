// Bytes gathered in a fixed buffer before they go out in one piece.
#pragma once

#include <cstddef>
#include <cstring>

// Adds length bytes after the *used held in buffer (size bytes) when they
// fit; false, with nothing added, when they do not.
inline bool append_bytes(char *buffer, size_t size, size_t *used, const void *bytes,
                         size_t length)
{
    if (length > size - *used)
        return false;
    memcpy(buffer + *used, bytes, length);
    *used += length;
    return true;
}

// Adds the bytes to the buffer; where they do not fit, what it holds goes
// to send first, and bytes too many for the buffer go to send straight.
inline void gather_bytes(char *buffer, size_t size, size_t *used, const char *bytes,
                         size_t length, void (*send)(const char *, size_t))
{
    if (append_bytes(buffer, size, used, bytes, length))
        return;
    size_t held = *used;
    *used = 0;
    if (held > 0)
        send(buffer, held);
    if (!append_bytes(buffer, size, used, bytes, length))
        send(bytes, length);
}
