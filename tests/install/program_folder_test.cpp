// A path taken from the folder of a program's file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "program_folder.h"

namespace {

struct BesideCase {
    const char *program;
    const char *relative;
    size_t size;
    const char *path;  // null: refused
};

TEST(PathBeside, Table)
{
    const BesideCase cases[] = {
        {"/usr/games/wordguess-list", "../share/locale", 64, "/usr/games/../share/locale"},
        {"/tool", "share/locale", 64, "/share/locale"},
        {"/p/bin/", "x", 64, "/p/bin/x"},
        // No folder, nothing to add, or a path that is not relative.
        {"tool", "share", 64, nullptr},
        {"/p/bin/tool", "", 64, nullptr},
        {"/p/bin/tool", "/usr/share/locale", 64, nullptr},
        // "/p/ab" and its zero byte fill six bytes exactly.
        {"/p/tool", "ab", 6, "/p/ab"},
        {"/p/tool", "ab", 5, nullptr},
        {"/p/tool", "ab", 3, nullptr},
    };
    for (const BesideCase &c : cases) {
        char out[80];
        memset(out, 'x', sizeof out);
        bool done = path_beside(c.program, c.relative, out, c.size);
        EXPECT_EQ(done, c.path != nullptr) << c.program << " " << c.relative << " " << c.size;
        if (done && c.path != nullptr) {
            EXPECT_STREQ(out, c.path);
        }
        // Nothing written past the buffer it was given.
        EXPECT_EQ(out[c.size], 'x') << c.program << " " << c.relative << " " << c.size;
    }
}

}  // namespace
