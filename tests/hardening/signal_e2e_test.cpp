// A signal that ends the program while it waits for a key after a game
// leaves the terminal as it found it.
#include <gtest/gtest.h>

#include <csignal>

#include "harness.h"

using namespace harness;

namespace {

class PtyGameKeyWaitSignal : public testing::TestWithParam<int> {};

TEST_P(PtyGameKeyWaitSignal, RestoresCanonicalEcho)
{
    TempDir dir;
    dir.write("dic.txt", "A\r\n");
    PtySession pty(dir.path());
    ASSERT_TRUE(pty.expect(cp949("선 택 : ")));
    pty.send("1\r");
    ASSERT_TRUE(pty.expect("A - Z : "));
    pty.send("a\r");  // the only letter: won at once, then the key wait
    ASSERT_TRUE(pty.expect(cp949("단어를 맞추셨습니다...")));
    ASSERT_TRUE(pty.expect_key_wait());

    pty.kill_with(GetParam());
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.term_signal(), GetParam());
    EXPECT_TRUE(canonical_echo(pty.terminal_settings()));
}

INSTANTIATE_TEST_SUITE_P(Signals, PtyGameKeyWaitSignal, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int> &info) {
                             return std::string(sigabbrev_np(info.param));
                         });

}  // namespace
