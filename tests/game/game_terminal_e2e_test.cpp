// A game in a pseudo-terminal, where the end of input (Ctrl+D) reaches
// only the read that meets it and the game goes on.
#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

using namespace harness;
using namespace transcript;

namespace {

const std::string CTRL_D = "\x04";

std::string shown_menu()
{
    return shown(menu());
}

TEST(PtyGame, EndOfInputMissesAtTheLetterAndIsAnEmptyLineAtTheWord)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    PtySession pty(dir.path());
    const std::string menu_prompt = MENU_PROMPT;
    const std::string letter_prompt = "A - Z : ";
    const std::string word_prompt = cp949("enter를 누르세요 : ");

    ASSERT_TRUE(pty.expect(menu_prompt));
    pty.send("1\r");
    ASSERT_TRUE(pty.expect(letter_prompt));
    pty.send(CTRL_D);  // a miss with the byte 0xFF
    ASSERT_TRUE(pty.expect(letter_prompt));
    pty.send("a\r");
    ASSERT_TRUE(pty.expect(word_prompt));
    pty.send(CTRL_D);  // as Enter alone: nothing printed, nothing lost
    ASSERT_TRUE(pty.expect(letter_prompt));
    pty.send("b\r");
    ASSERT_TRUE(pty.expect_key_wait()) << "no key wait";
    pty.send("k");
    ASSERT_TRUE(pty.expect(menu_prompt));
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);

    // Typed lines are echoed as typed; Ctrl+D and the key are not.
    EXPECT_EQ(pty.transcript(), ENTER_ALTERNATE_SCREEN + shown_menu() + "1\r\n" +
                                    shown(pass("__", TERMINAL_CLEAR) + miss('\xFF', 6) + pass("__", TERMINAL_CLEAR)) +
                                    "a\r\n" + shown(hit("A_") + pass("A_", TERMINAL_CLEAR)) + "b\r\n" +
                                    shown(board("AB") + WON) + shown_menu() + "3\r\n" +
                                    LEAVE_ALTERNATE_SCREEN);
}

}  // namespace
