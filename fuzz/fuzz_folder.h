// The folder a fuzz target writes its list in: its own, made once.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline std::string make_fuzz_folder()
{
    const char *base = getenv("TMPDIR");
    std::string dir = std::string(base && *base ? base : "/tmp") + "/wordguess-fuzz-XXXXXX";
    if (!mkdtemp(dir.data()))
        abort();
    return dir;
}

// Writes the list at path anew.
inline void write_fuzz_list(const std::string &path, const std::string &content)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp || fwrite(content.data(), 1, content.size(), fp) != content.size() ||
        fclose(fp) != 0) {
        perror(path.c_str());
        abort();
    }
}
