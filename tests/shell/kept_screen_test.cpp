// The screen kept to draw again: a screen too long to keep is not drawn
// again, and the next screen is kept anew.
#include <gtest/gtest.h>

#include <string>

#include "kept_screen.h"

namespace {

TEST(KeptScreen, AnOverflowLastsUntilTheNextClear)
{
    const std::string screen = "menu\r\nchoice: ";
    forget_screen();
    keep_shown(screen.data(), screen.size());
    EXPECT_EQ(std::string(kept_screen().text, kept_screen().length), screen);
    EXPECT_EQ(std::string(kept_screen().prompt, kept_screen().prompt_length), "choice: ");

    std::string long_screen(sizeof kept_screen().text, 'x');
    keep_shown(long_screen.data(), long_screen.size());
    EXPECT_TRUE(kept_screen().overflowed);
    EXPECT_TRUE(kept_screen().prompt_overflowed);

    forget_screen();
    keep_shown("next: ", 6);
    EXPECT_FALSE(kept_screen().overflowed);
    EXPECT_FALSE(kept_screen().prompt_overflowed);
    EXPECT_EQ(std::string(kept_screen().text, kept_screen().length), "next: ");
    EXPECT_EQ(std::string(kept_screen().prompt, kept_screen().prompt_length), "next: ");
}

}  // namespace
