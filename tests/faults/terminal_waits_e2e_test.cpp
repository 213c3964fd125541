// The program's wait for the rest of an escape sequence, seen and held
// through the preloaded shim (fault_shim.cpp), so that keys and stops come
// inside that wait for certain, however busy the machine.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "dialogue.h"
#include "harness.h"
#include "shim_preload.h"

using namespace harness;

namespace {

// A program whose first timed wait is held until the test lets it go.
struct HeldWait {
    explicit HeldWait(const std::vector<std::string> &env,
                      const std::function<void()> &in_child = {})
        : pty(dir.path(), with_shim(env), in_child)
    {
    }

    std::vector<std::string> with_shim(std::vector<std::string> env) const
    {
        env.insert(env.end(), {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + dir.file("log"),
                               "WORDGUESS_LOG_POLL=1", "WORDGUESS_HOLD_TIMED_POLL=1",
                               "WORDGUESS_HOLD_NOTE=" + dir.file("held"),
                               "WORDGUESS_HOLD_UNTIL=" + dir.file("go")});
        return env;
    }

    // Waits until the program has begun its timed wait; false if it did not
    // within the time.
    bool expect_held()
    {
        for (int waited = 0; !dir.exists("held"); waited++) {
            if (waited == 1000)
                return false;
            pty.collect(10);  // not compared: the note is what is waited for
        }
        return true;
    }

    // The time the held wait was to last, in ms; -1 when none was logged.
    int held_wait_ms() const
    {
        std::istringstream log(dir.read("log"));
        std::string line;
        int ms = -1;
        while (std::getline(log, line)) {
            if (line.rfind("- poll ", 0) == 0)
                ms = std::stoi(line.substr(7));
        }
        return ms;
    }

    void let_go() { dir.write("go", ""); }

    TempDir dir;
    PtySession pty;
};

// ESC read, the rest of the sequence comes while the program waits for
// it: one key, Left; and the wait is long enough for a slow link (the
// rest 30 ms behind) and no longer than 100 ms, so that Esc alone is not
// felt to wait.
TEST(PtyEscapeWait, RestOfTheSequenceWithinTheWaitMakesOneKey)
{
    if (shim_unusable())
        GTEST_SKIP() << *shim_unusable();
    HeldWait w({"LANG=C.UTF-8"});
    ASSERT_TRUE(w.pty.expect("선 택 : "));
    w.pty.send("2\r");
    ASSERT_TRUE(w.pty.expect("입력 : "));
    w.pty.send("ab\x1b");
    ASSERT_TRUE(w.expect_held());
    int ms = w.held_wait_ms();
    EXPECT_GT(ms, 30);
    EXPECT_LE(ms, 100);
    w.pty.send("[D");
    ASSERT_TRUE(w.pty.expect_input_queued(2));
    w.let_go();
    w.pty.send("x\r");
    ASSERT_TRUE(w.pty.expect_key_wait());
    EXPECT_EQ(w.dir.read("dic.txt"), "AXB\r\n");
    w.pty.send("k");
    ASSERT_TRUE(w.pty.expect("선 택 : "));
    w.pty.send("3\r");
    ASSERT_TRUE(w.pty.wait_exit());
}

// Ctrl+Z while the program waits for the rest of an escape sequence: the
// resume is not lost to that short wait, the screen is drawn again.
TEST(PtyEscapeWait, CtrlZInTheWaitStillDrawsAgain)
{
    if (shim_unusable())
        GTEST_SKIP() << *shim_unusable();
    const std::string &prompt = dialogue::MENU_PROMPT;
    HeldWait w({}, run_under_job_control);
    ASSERT_TRUE(w.pty.expect(prompt));
    w.pty.send("1");
    ASSERT_TRUE(w.pty.expect("1"));
    w.pty.send("\x1b");
    ASSERT_TRUE(w.expect_held());
    w.pty.send("\x1a");
    ASSERT_TRUE(w.pty.expect(LEAVE_ALTERNATE_SCREEN + "[stopped]\r\n"));
    w.pty.send("\n");
    w.let_go();
    ASSERT_TRUE(w.pty.expect(ENTER_ALTERNATE_SCREEN));
    ASSERT_TRUE(w.pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(w.pty.expect(prompt));
    ASSERT_TRUE(w.pty.expect("1"));  // the line typed so far
    EXPECT_TRUE(program_edits(w.pty.terminal_settings()));
    w.pty.send("\b3\r");
    ASSERT_TRUE(w.pty.wait_exit());
    EXPECT_EQ(w.pty.exit_code(), 1);
    EXPECT_TRUE(terminal_as_found(w.pty.terminal_settings()));
}

}  // namespace
