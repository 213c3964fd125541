/*
 * Decides whether a list may be rewritten and clears away new lists that dead rewrites left. The
 * check asks the open descriptor, with path used only in messages. The clean-up works from the
 * path, resolving links first, so it searches the folder of the real file.
 */
#include "list_guard.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "list_files.h"

// The user's name, or the number when it has none.
static std::string user_name(uid_t uid)
{
    if (const passwd *entry = getpwuid(uid))
        return entry->pw_name;
    return std::to_string((unsigned long)uid);
}

bool list_may_be_replaced(DicFile *list, const char *path)
{
    struct stat st;
    if (fstat((int)list->handle, &st) != 0) {
        complain("%s: %s", path, strerror(errno));
        return false;
    }
    // Root passes for any owner, since take_mode in list_replace_posix.cpp gives the new file the
    // old owner.
    if (geteuid() != 0 && geteuid() != st.st_uid) {
        complain("%s: belongs to %s; only its owner or root may rewrite it; the list is as it was",
                 path, user_name(st.st_uid).c_str());
        return false;
    }
    if (st.st_nlink > 1) {
        complain("%s: has %llu hard links; a new list would part it from the others; the list "
                 "is as it was",
                 path, (unsigned long long)st.st_nlink);
        return false;
    }
    return true;
}

static bool ends_with(const std::string &name, const char *end)
{
    size_t length = strlen(end);
    return name.size() >= length && name.compare(name.size() - length, length, end) == 0;
}

void remove_leftover_new_lists(const char *path)
{
    char target[PATH_MAX];
    if (!realpath(path, target))
        return;
    std::string whole = target;
    size_t slash = whole.rfind('/');
    // For /words the slash is at 0, and the folder must stay "/" instead of becoming empty.
    std::string folder = whole.substr(0, slash == 0 ? 1 : slash);
    std::string prefix = whole.substr(slash + 1) + ".";
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent *entry = readdir(dir)) {
        std::string name = entry->d_name;
        // For words.txt the prefix has 10 bytes, so a name needs at least 15: words.txt.new, with
        // 13, stays, while words.txt.71-0.new goes.
        if (name.size() > prefix.size() + 4 && name.compare(0, prefix.size(), prefix) == 0 &&
            ends_with(name, ".new"))
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}
