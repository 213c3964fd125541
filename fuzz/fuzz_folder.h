// The folder a fuzz target writes its list in: its own, made once.
#pragma once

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
