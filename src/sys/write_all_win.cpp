/*
 * Feeds WriteFile one piece at a time until the buffer is used up, and turns its error codes into
 * errno values.
 */
#include "write_all.h"

#include <cerrno>

#include <windows.h>

// A code without a case becomes EIO, so a failed write still leaves a reason in errno.
static int errno_of(DWORD error)
{
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
        return EFBIG;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return EPIPE;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    default:
        return EIO;
    }
}

bool write_all(intptr_t handle, const void *bytes, size_t length)
{
    const char *rest = static_cast<const char *>(bytes);
    while (length > 0) {
        // WriteFile takes a DWORD; a gigabyte at a time stays well inside it.
        DWORD piece = length > (1u << 30) ? (1u << 30) : (DWORD)length;
        DWORD put = 0;
        if (!WriteFile((HANDLE)handle, rest, piece, &put, nullptr)) {
            errno = errno_of(GetLastError());
            return false;
        }
        if (put == 0) {
            errno = EIO;
            return false;
        }
        // Moves by put, not piece, so a short write skips nothing; 3 GiB takes at least three
        // rounds.
        rest += put;
        length -= put;
    }
    return true;
}
