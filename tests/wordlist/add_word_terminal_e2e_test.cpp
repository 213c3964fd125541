// Adding a word at a terminal.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "dialogue.h"
#include "harness.h"

using namespace harness;
using namespace dialogue;

namespace {

TEST(PtyAddWord, EndOfInputAtThePromptCancels)
{
    TempDir dir;
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(MENU_PROMPT));
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(shown(ADD_PROMPT)));
    // On an empty line this ends one read, not the terminal's input for good, so the same session
    // still takes the key and the 3 below.
    pty.send("\x04");  // Ctrl+D at the start of the line
    std::string cancelled = shown(CANCELLED);
    ASSERT_TRUE(pty.expect(cancelled));
    EXPECT_TRUE(pty.expect_key_wait()) << "no key wait after the cancel";
    // The menu must not come back before a key is pressed.
    EXPECT_EQ(pty.collect(300), "");

    pty.send("k");
    ASSERT_TRUE(pty.expect(MENU_PROMPT));
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
    // The folder started empty, so a cancelled add must not create the list.
    EXPECT_FALSE(dir.exists("dic.txt"));
}

}  // namespace
