// What reaches the terminal, counted by the preloaded shim (fault_shim.cpp):
// each key typed at a prompt makes one write at most, and a handler set
// before the program ran stays.
#include <gtest/gtest.h>

#include <csignal>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "harness.h"
#include "shim_preload.h"

using namespace harness;

namespace {

const std::string ADD_PROMPT_END = cp949("입력 : ");

// The writes to standard output the shim logged since the first that
// held the add prompt, that one left out.
int writes_after_the_prompt(const TempDir &dir)
{
    std::istringstream log(dir.read("log"));
    std::string line;
    int writes = -1;
    bool prompt_seen = false;
    while (std::getline(log, line)) {
        prompt_seen = prompt_seen || line == "- confirm";
        if (prompt_seen && line == "- stdout")
            writes++;
    }
    return writes;
}

struct TypedKey {
    const char *name;
    std::string keys;
    std::string shown;  // the end of what the key makes the program write
};

// a b c Left Left x Backspace End d Ctrl+U e Ctrl+L on an empty line.
const std::vector<TypedKey> KEYS = {
    {"a", "a", "a"},
    {"b", "b", "b"},
    {"c", "c", "c"},
    {"Left", "\x1b[D", "\x1b[1D"},
    {"Left again", "\x1b[D", "\x1b[1D"},
    {"x", "x", "axbc\r"},
    {"Backspace", "\x7f", "abc\r"},
    {"End", "\x1b[F", "\x1b[2C"},
    {"d", "d", "d"},
    {"Ctrl+U", "\x15", ADD_PROMPT_END + "\r"},
    {"e", "e", "e"},
    {"Ctrl+L", "\x0c", ADD_PROMPT_END + "e\r\x1b[30C"},
};

TEST(PtyTerminalWrites, EachKeyAtAPromptMakesOneWrite)
{
    if (shim_unusable())
        GTEST_SKIP() << "the shim reaches only the native program";
    TempDir dir;
    PtySession pty(dir.path(), {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + dir.file("log"),
                                "WORDGUESS_FAULT_WATCH=" + ADD_PROMPT_END,
                                "WORDGUESS_FAULT_LOG_STDOUT=1"});
    ASSERT_TRUE(pty.expect(dialogue::MENU_PROMPT));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(ADD_PROMPT_END));
    int writes_before = writes_after_the_prompt(dir);
    EXPECT_EQ(writes_before, 0);
    for (const TypedKey &key : KEYS) {
        pty.send(key.keys);
        ASSERT_TRUE(pty.expect(key.shown)) << key.name;
        // A second write of an earlier key counts against the next one.
        int writes = writes_after_the_prompt(dir);
        EXPECT_EQ(writes - writes_before, 1) << key.name;
        writes_before = writes;
    }
    pty.kill_with(SIGTERM);
    ASSERT_TRUE(pty.wait_exit());
}

// What the shim logged up to the first write that held the watched text,
// that write included: writes to standard output and looks at whose the
// terminal is.
struct UpToTheWatched {
    int writes = 0;
    int foreground_checks = 0;
    bool seen = false;
};

UpToTheWatched count_up_to_the_watched(const TempDir &dir)
{
    std::istringstream log(dir.read("log"));
    std::string line;
    UpToTheWatched counted;
    while (!counted.seen && std::getline(log, line)) {
        counted.seen = line == "- confirm";
        counted.writes += line == "- stdout" || counted.seen;
        counted.foreground_checks += line == "- tcgetpgrp";
    }
    return counted;
}

// Each screen goes out in one write, when the program waits: the first
// menu, a board with its prompt, a message; the whole screen is in the
// write that holds its end.  Up to the first menu the program writes
// twice (the switch to the alternate screen, then the menu), and it asks
// whose the terminal is once, not before every write.
struct ScreenCase {
    const char *name;
    std::string keys;    // typed before the screen
    std::string screen;  // as a pipe gets it
};

// Bytes as the program writes them to a terminal, which then adds a CR
// before each LF: a clear is TERMINAL_CLEAR.
std::string written(const std::string &piped)
{
    std::string out;
    for (char c : piped)
        out += c == '\f' ? harness::TERMINAL_CLEAR : std::string(1, c);
    return out;
}

TEST(PtyTerminalWrites, EachScreenInOneWrite)
{
    if (shim_unusable())
        GTEST_SKIP() << "the shim reaches only the native program";
    using dialogue::shown;
    const ScreenCase cases[] = {
        {"FirstMenu", "", harness::menu()},
        {"Board", "1\r", dialogue::PIPE_CLEAR + dialogue::board("__") + dialogue::LETTER_PROMPT},
        {"Miss", "1\rz\r", dialogue::miss('Z', 6)},
    };
    for (const ScreenCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("dic.txt", "AB\r\n");
        PtySession pty(dir.path(), {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + dir.file("log"),
                                    "WORDGUESS_FAULT_WATCH=" + written(c.screen), "WORDGUESS_FAULT_LOG_STDOUT=1",
                                    "WORDGUESS_LOG_TCGETPGRP=1"});
        if (!c.keys.empty()) {
            ASSERT_TRUE(pty.expect(dialogue::MENU_PROMPT));
            pty.send(c.keys);
        }
        ASSERT_TRUE(pty.expect(shown(c.screen)));
        UpToTheWatched counted = count_up_to_the_watched(dir);
        EXPECT_TRUE(counted.seen) << "the screen came in more than one write";
        if (c.keys.empty()) {
            EXPECT_LE(counted.writes, 2);
        }
        EXPECT_LE(counted.foreground_checks, 1);
        pty.kill_with(SIGTERM);
        ASSERT_TRUE(pty.wait_exit());
    }
}

// The message of a miss is shown before the pause, not with the next
// board after it.
TEST(PtyTerminalWrites, MessageGoesOutBeforeThePause)
{
    if (shim_unusable())
        GTEST_SKIP() << "the shim reaches only the native program";
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    const std::string late = written(dialogue::miss('Z', 6) + dialogue::PIPE_CLEAR);
    PtySession pty(dir.path(), {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + dir.file("log"),
                                "WORDGUESS_FAULT_WATCH=" + late});
    ASSERT_TRUE(pty.expect(dialogue::MENU_PROMPT));
    pty.send("1\r");
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send("z\r");
    ASSERT_TRUE(pty.expect(dialogue::shown(dialogue::miss('Z', 6))));
    ASSERT_TRUE(pty.expect("A - Z : "));  // the next board, after the pause
    EXPECT_FALSE(count_up_to_the_watched(dir).seen) << "the message waited for the pause to end";
    pty.kill_with(SIGTERM);
    ASSERT_TRUE(pty.wait_exit());
}

// A handler set before main (a sanitizer's, a profiler's) is kept: the
// signal reaches it and the game goes on.  An ignored one stays ignored.
TEST(PtySignalsSetBeforeMain, StayAsTheyWere)
{
    if (shim_unusable())
        GTEST_SKIP() << "the shim reaches only the native program";
    for (int signal_number : {SIGUSR1, SIGPROF, SIGTERM}) {
        SCOPED_TRACE(signal_number);
        TempDir dir;
        PtySession pty(dir.path(), {"LD_PRELOAD=" + shim_preload(),
                                    "WORDGUESS_CATCH_BEFORE_MAIN=" + std::to_string(signal_number)});
        ASSERT_TRUE(pty.expect(dialogue::MENU_PROMPT));
        pty.kill_with(signal_number);
        ASSERT_TRUE(pty.expect("[caught]"));
        pty.send("3\r");
        ASSERT_TRUE(pty.wait_exit());
        EXPECT_EQ(pty.exit_code(), 1);
        EXPECT_TRUE(terminal_as_found(pty.terminal_settings()));
    }
}

}  // namespace
