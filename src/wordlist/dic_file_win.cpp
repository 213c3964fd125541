// The word list's file on Windows: opened for reading, or for appending
// under a lock that binds only other copies of the program.
#include "dic_file.h"

#include <cstdlib>

#include <windows.h>

bool dic_file_open_for_reading(DicFile *file, const char *path)
{
    HANDLE handle = CreateFileA(path, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A device or a pipe is no word list.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return false;
    }
    file->handle = (intptr_t)handle;
    return true;
}

// The word list's file.  LockFileEx locks bind every handle, so the one
// byte locked lies far beyond any real end of file: other programs go on
// reading and writing, other copies of this one wait for the lock.
static OVERLAPPED lock_range()
{
    OVERLAPPED range = {};
    range.Offset = 0xFFFFFFFE;
    range.OffsetHigh = 0x7FFFFFFF;
    return range;
}

static HANDLE file_handle(const DicFile *file)
{
    return (HANDLE)file->handle;
}

// Removes the held file while it is empty.  By the path the handle leads
// to in UTF-16, which holds any folder's name: through a link, the file
// made at its end goes, not the link.
static bool remove_if_empty(HANDLE handle)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle, &size) || size.QuadPart != 0)
        return false;
    wchar_t stack_path[MAX_PATH + 8];
    wchar_t *held = stack_path;
    DWORD room = MAX_PATH + 8;
    DWORD length = GetFinalPathNameByHandleW(handle, held, room, FILE_NAME_NORMALIZED);
    if (length >= room) {
        // A long path: length is the room it needs.
        room = length;
        held = (wchar_t *)malloc(room * sizeof(wchar_t));
        length = held ? GetFinalPathNameByHandleW(handle, held, room, FILE_NAME_NORMALIZED) : 0;
    }
    bool removed = length > 0 && length < room && DeleteFileW(held) != 0;
    if (held != stack_path)
        free(held);
    return removed;
}

// Takes the lock of the file; without waiting when wait is false.
static bool lock(HANDLE handle, bool wait)
{
    OVERLAPPED range = lock_range();
    DWORD flags = LOCKFILE_EXCLUSIVE_LOCK | (wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY);
    return LockFileEx(handle, flags, 0, 1, 0, &range) != 0;
}

// True when a copy that made the file removed it while this one waited.
static bool delete_pending(HANDLE handle)
{
    FILE_STANDARD_INFO info;
    return GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

// True when path still names the file held: a copy that rewrote the list
// while this one waited put another file in its place.
static bool names_file(const char *path, HANDLE handle)
{
    HANDLE named = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (named == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION held_info, named_info;
    bool same = GetFileInformationByHandle(handle, &held_info) &&
                GetFileInformationByHandle(named, &named_info) &&
                held_info.dwVolumeSerialNumber == named_info.dwVolumeSerialNumber &&
                held_info.nFileIndexHigh == named_info.nFileIndexHigh &&
                held_info.nFileIndexLow == named_info.nFileIndexLow;
    CloseHandle(named);
    return same;
}

bool dic_file_open_locked(DicFile *file, const char *path, bool *created)
{
    for (int tries = 0; tries < 100; tries++) {
        HANDLE handle = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return false;
        *created = GetLastError() != ERROR_ALREADY_EXISTS;
        // A device would take the line and keep nothing.
        bool locked = GetFileType(handle) == FILE_TYPE_DISK && lock(handle, true);
        if (locked && !delete_pending(handle) && names_file(path, handle)) {
            file->handle = (intptr_t)handle;
            return true;
        }
        // Without the lock, a file made here is removed only when no other
        // copy holds it: that one may be saving into it.
        if (!locked && *created && lock(handle, false))
            remove_if_empty(handle);
        OVERLAPPED range = lock_range();
        UnlockFileEx(handle, 0, 1, 0, &range);  // none when no lock was had
        CloseHandle(handle);
        if (!locked)
            return false;
    }
    return false;
}

bool dic_file_size(DicFile *file, uint64_t *size)
{
    LARGE_INTEGER bytes;
    if (!GetFileSizeEx(file_handle(file), &bytes) || bytes.QuadPart < 0)
        return false;
    *size = (uint64_t)bytes.QuadPart;
    return true;
}

bool dic_file_read_at(DicFile *file, uint64_t offset, char *buf, size_t size, size_t *got)
{
    OVERLAPPED at = {};
    at.Offset = (DWORD)offset;
    at.OffsetHigh = (DWORD)(offset >> 32);
    DWORD wanted = size < 0x10000000 ? (DWORD)size : 0x10000000;
    DWORD read = 0;
    if (!ReadFile(file_handle(file), buf, wanted, &read, &at) && GetLastError() != ERROR_HANDLE_EOF)
        return false;
    *got = read;
    return true;
}

bool dic_file_truncate(DicFile *file, uint64_t size)
{
    LARGE_INTEGER end;
    end.QuadPart = (LONGLONG)size;
    return size <= (uint64_t)INT64_MAX &&
           SetFilePointerEx(file_handle(file), end, nullptr, FILE_BEGIN) &&
           SetEndOfFile(file_handle(file));
}

bool dic_file_append(DicFile *file, const char *bytes, size_t length)
{
    // An offset of all ones writes at the end of the file as it is then.
    OVERLAPPED at_end = {};
    at_end.Offset = 0xFFFFFFFF;
    at_end.OffsetHigh = 0xFFFFFFFF;
    DWORD put = 0;
    return length <= 0x10000000 &&
           WriteFile(file_handle(file), bytes, (DWORD)length, &put, &at_end) && put == length;
}

bool dic_file_sync(DicFile *file)
{
    return FlushFileBuffers(file_handle(file)) != 0;
}

// NTFS keeps its folder entries in its journal, and a folder cannot be
// flushed without privileges: the file's own flush is all there is.
bool dic_file_sync_folder(const char *)
{
    return true;
}

bool dic_file_remove_if_empty(DicFile *file, const char *)
{
    return remove_if_empty(file_handle(file));
}

bool dic_file_close(DicFile *file)
{
    HANDLE handle = file_handle(file);
    OVERLAPPED range = lock_range();
    UnlockFileEx(handle, 0, 1, 0, &range);  // none on a file opened for reading
    file->handle = -1;
    return CloseHandle(handle) != 0;
}
