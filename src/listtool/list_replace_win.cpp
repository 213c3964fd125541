// The new file beside the list, renamed over it with the rename itself
// written through to the disk.
#include "list_replace.h"

#include <cerrno>
#include <cstdio>

#include <windows.h>

static HANDLE file_handle(const Replacement *replacement)
{
    return (HANDLE)replacement->handle;
}

// The C library's errno for the system's last error, near enough for the
// message.
static void set_errno()
{
    DWORD error = GetLastError();
    errno = error == ERROR_ACCESS_DENIED     ? EACCES
            : error == ERROR_DISK_FULL       ? ENOSPC
            : error == ERROR_HANDLE_DISK_FULL ? ENOSPC
            : error == ERROR_FILE_NOT_FOUND  ? ENOENT
                                             : EIO;
}

bool replacement_create(Replacement *replacement, const char *list_path, DicFile *)
{
    replacement->handle = -1;
    if (snprintf(replacement->target, sizeof replacement->target, "%s", list_path) < 0)
        return false;
    for (int tries = 0; tries < 100; tries++) {
        snprintf(replacement->path, sizeof replacement->path, "%s.%lu-%d.new", list_path,
                 (unsigned long)GetCurrentProcessId(), tries);
        HANDLE handle = CreateFileA(replacement->path, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
            continue;
        if (handle == INVALID_HANDLE_VALUE) {
            set_errno();
            return false;
        }
        replacement->handle = (intptr_t)handle;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool replacement_write(Replacement *replacement, const char *bytes, size_t length)
{
    while (length > 0) {
        DWORD wanted = length < 0x10000000 ? (DWORD)length : 0x10000000;
        DWORD put = 0;
        if (!WriteFile(file_handle(replacement), bytes, wanted, &put, nullptr) || put == 0) {
            set_errno();
            return false;
        }
        bytes += put;
        length -= put;
    }
    return true;
}

bool replacement_flush(Replacement *replacement)
{
    bool flushed = FlushFileBuffers(file_handle(replacement)) != 0;
    if (!flushed)
        set_errno();
    bool closed = CloseHandle(file_handle(replacement)) != 0;
    replacement->handle = -1;
    return flushed && closed;
}

bool replacement_rename(Replacement *replacement)
{
    if (MoveFileExA(replacement->path, replacement->target,
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    set_errno();
    return false;
}

void replacement_discard(Replacement *replacement)
{
    if (replacement->handle != -1)
        CloseHandle(file_handle(replacement));
    replacement->handle = -1;
    DeleteFileA(replacement->path);
}
