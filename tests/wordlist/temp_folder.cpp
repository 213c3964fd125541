/*
 * Creates a uniquely named directory, writes files into it, and deletes both on destruction. A
 * separate guard enters a directory and returns through a descriptor opened beforehand.
 */
#include "temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

TempFolder::TempFolder()
{
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/wordlist-test-XXXXXX";
    // mkdtemp replaces the X's in place, so the path is kept only after it succeeds.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    if (DIR *dir = opendir(path_.c_str())) {
        while (dirent *entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink(file(name).c_str());
        }
        closedir(dir);
    }
    // rmdir takes only an empty directory, so the files go first.
    rmdir(path_.c_str());
}

void TempFolder::write(const std::string &name, const std::string &bytes) const
{
    FILE *fp = fopen(file(name).c_str(), "wb");
    if (!fp)
        throw std::runtime_error("cannot write " + name);
    bool written = fwrite(bytes.data(), 1, bytes.size(), fp) == bytes.size();
    // Buffered bytes may fail only at the close, which also has to happen after a short write.
    if (fclose(fp) != 0 || !written)
        throw std::runtime_error("cannot write " + name);
}

InFolder::InFolder(const std::string &folder) : previous_(open(".", O_RDONLY | O_DIRECTORY))
{
    if (previous_ < 0 || chdir(folder.c_str()) != 0)
        throw std::runtime_error("cannot enter " + folder);
}

InFolder::~InFolder()
{
    if (fchdir(previous_) != 0)
        perror("fchdir");
    close(previous_);
}
