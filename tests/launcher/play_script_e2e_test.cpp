// scripts/play.sh under an interactive bash: the game takes the script's
// process, so the shell's job is the game itself, and each Ctrl+Z leaves
// the shell's notice, prompt and line editing whole.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "dialogue.h"
#include "harness.h"

using namespace harness;

namespace {

const std::string LEFT = "\x1b[D";

// A copy of the sources' play.sh in a folder laid out as the repository,
// its build folder holding the launcher made by the build, and a cmake
// that builds nothing: the game is built already.
void lay_out_repository(const TempDir &dir)
{
    for (const char *folder : {"repo", "repo/scripts", "repo/build-play", "bin", "home"})
        ASSERT_EQ(mkdir(dir.file(folder).c_str(), 0755), 0) << folder;
    std::ifstream script(WORDGUESS_PLAY_SCRIPT, std::ios::binary);
    dir.write("repo/scripts/play.sh", std::string(std::istreambuf_iterator<char>(script), {}));
    dir.write("bin/cmake", "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod(dir.file("repo/scripts/play.sh").c_str(), 0755), 0);
    ASSERT_EQ(chmod(dir.file("bin/cmake").c_str(), 0755), 0);
    ASSERT_EQ(symlink(WORDGUESS_START, dir.file("repo/build-play/wordguess-start").c_str()), 0);
}

// An interactive bash in the terminal, in folder, its prompt "$ ".
void run_bash(const std::string &folder)
{
    if (chdir(folder.c_str()) != 0)
        _exit(126);
    for (const char *name : {"LC_ALL", "LC_CTYPE", "ENV", "BASH_ENV", "INPUTRC"})
        unsetenv(name);
    setenv("LANG", "ko_KR.CP949", 1);
    setenv("TERM", "xterm", 1);
    setenv("PS1", "$ ", 1);
    setenv("HISTFILE", "/dev/null", 1);
    setenv("WORDGUESS_HOME", (folder + "/home").c_str(), 1);
    setenv("PATH", (folder + "/bin:" + getenv("PATH")).c_str(), 1);
    execl("/bin/bash", "bash", "--norc", "--noprofile", "-i", (char *)nullptr);
    _exit(127);
}

// The program file a process runs.
std::string program_of(const std::string &pid)
{
    char path[PATH_MAX];
    ssize_t n = readlink(("/proc/" + pid + "/exe").c_str(), path, sizeof path - 1);
    return n > 0 ? std::string(path, (size_t)n) : "";
}

std::string real_path(const std::string &path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? resolved : path;
}

TEST(PlayScript, CtrlZAtTheMenuLeavesTheShellWhole)
{
    if (getenv("WORDGUESS_RUNNER") || getenv("WORDGUESS_PROGRAM"))
        GTEST_SKIP() << "the script plays the native build";
    if (access("/bin/bash", X_OK) != 0)
        GTEST_SKIP() << "no bash";
    TempDir dir;
    lay_out_repository(dir);
    std::string folder = dir.path();
    PtySession pty(folder, {}, [folder] { run_bash(folder); });
    ASSERT_TRUE(pty.expect("$ "));
    pty.send("repo/scripts/play.sh\n");
    ASSERT_TRUE(pty.expect(dialogue::MENU_PROMPT));
    for (int round = 0; round < 10; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        pty.send("\x1a");
        // The game gives the terminal back before the shell says anything.
        ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN));
        ASSERT_TRUE(pty.expect("Stopped"));
        ASSERT_TRUE(pty.expect("$ "));
        if (round == 0) {
            pty.send("echo job=$(jobs -p)\n");
            size_t from = pty.transcript().size();
            ASSERT_TRUE(pty.expect("$ "));
            // The answer, not the echoed command, has digits after "=".
            size_t at = pty.transcript().find("job=", from);
            while (at != std::string::npos && !isdigit((unsigned char)pty.transcript()[at + 4]))
                at = pty.transcript().find("job=", at + 1);
            ASSERT_NE(at, std::string::npos);
            std::string pid = std::to_string(std::atol(pty.transcript().c_str() + at + 4));
            EXPECT_EQ(program_of(pid), real_path(program_command().back()))
                << "the shell's job " << pid << " is not the game";
        }
        // The shell edits its own line: keys are its, not echoed by the
        // terminal.
        pty.send("echo hello" + LEFT + LEFT + "X\n");
        ASSERT_TRUE(pty.expect("helXlo\r\n"));
        ASSERT_TRUE(pty.expect("$ "));
        pty.send("fg\n");
        ASSERT_TRUE(pty.expect(ENTER_ALTERNATE_SCREEN));
        ASSERT_TRUE(pty.expect(dialogue::MENU_PROMPT));
    }
    pty.send("3\r");
    ASSERT_TRUE(pty.expect(LEAVE_ALTERNATE_SCREEN));
    ASSERT_TRUE(pty.expect("$ "));
    pty.send("exit\n");
    ASSERT_TRUE(pty.wait_exit());
}

}  // namespace
