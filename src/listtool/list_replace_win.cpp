// The new file beside the list, renamed over it with the rename itself
// written through to the disk.
#include "list_replace.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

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

bool replacement_flush(Replacement *replacement)
{
    bool flushed = FlushFileBuffers(file_handle(replacement)) != 0;
    if (!flushed)
        set_errno();
    bool closed = CloseHandle(file_handle(replacement)) != 0;
    replacement->handle = -1;
    return flushed && closed;
}

// The list is open, by this program's own lock among others: a plain
// rename over it is refused.  Since Windows 10 1709 a rename with POSIX
// semantics replaces a file that others hold open with FILE_SHARE_DELETE,
// as every copy of this program does.
static bool rename_over_open_file(const char *path, const char *target)
{
    const DWORD RENAME_INFO_EX = 22;  // FileRenameInfoEx
    const DWORD REPLACE_IF_EXISTS = 0x1, POSIX_SEMANTICS = 0x2;
    wchar_t name[MAX_PATH];
    int length = MultiByteToWideChar(CP_ACP, 0, target, -1, name, MAX_PATH);
    if (length <= 1)
        return false;
    // The flags stand where ReplaceIfExists stands in the older form.
    union {
        FILE_RENAME_INFO info;
        unsigned char bytes[sizeof(FILE_RENAME_INFO) + MAX_PATH * sizeof(wchar_t)];
    } rename = {};
    DWORD flags = REPLACE_IF_EXISTS | POSIX_SEMANTICS;
    memcpy(&rename.info, &flags, sizeof flags);
    rename.info.RootDirectory = nullptr;
    rename.info.FileNameLength = (DWORD)(length - 1) * sizeof(wchar_t);
    memcpy(rename.info.FileName, name, (size_t)length * sizeof(wchar_t));
    HANDLE handle = CreateFileA(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    bool renamed = SetFileInformationByHandle(handle, (FILE_INFO_BY_HANDLE_CLASS)RENAME_INFO_EX,
                                              &rename, sizeof rename) != 0;
    CloseHandle(handle);
    return renamed;
}

bool replacement_rename(Replacement *replacement)
{
    if (rename_over_open_file(replacement->path, replacement->target) ||
        MoveFileExA(replacement->path, replacement->target,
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
