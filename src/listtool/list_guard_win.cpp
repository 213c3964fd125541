// On Windows a file's owner is a matter of its access list, which the new
// file takes from the folder: only its other names are looked at.
#include "list_guard.h"

#include <string>

#include <windows.h>

#include "list_files.h"

bool list_may_be_replaced(DicFile *list, const char *path)
{
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle((HANDLE)list->handle, &info)) {
        complain("%s: its links cannot be counted; the list is as it was", path);
        return false;
    }
    if (info.nNumberOfLinks > 1) {
        complain("%s: has %llu hard links; a new list would part it from the others; the list "
                 "is as it was",
                 path, (unsigned long long)info.nNumberOfLinks);
        return false;
    }
    return true;
}

void remove_leftover_new_lists(const char *path)
{
    std::string pattern = std::string(path) + ".*.new";
    std::string whole = path;
    size_t slash = whole.find_last_of("\\/");
    std::string folder = slash == std::string::npos ? "" : whole.substr(0, slash + 1);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            DeleteFileA((folder + found.cFileName).c_str());
    } while (FindNextFileA(search, &found));
    FindClose(search);
}
