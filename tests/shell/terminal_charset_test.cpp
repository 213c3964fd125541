// Which terminals take CP949 as it is, by the locale variables.
#include "terminal_charset.h"
#include "screen_output.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalCharset, CodesetOfTheFirstNonEmptyVariableDecides)
{
    struct {
        const char *lc_all, *lc_ctype, *lang;
        bool cp949;
    } table[] = {
        {nullptr, nullptr, nullptr, false},
        {nullptr, nullptr, "ko_KR.EUC-KR", true},
        {nullptr, nullptr, "ko_KR.euckr", true},
        {nullptr, nullptr, "ko_KR.CP949", true},
        {nullptr, nullptr, "ko_KR.cp-949", true},
        {nullptr, nullptr, "ko_KR.UHC", true},
        {nullptr, nullptr, "ko_KR.eucKR@dict", true},
        {nullptr, nullptr, ".CP949", true},
        {nullptr, nullptr, "ko_KR.UTF-8", false},
        {nullptr, nullptr, "C", false},
        {nullptr, nullptr, "POSIX", false},
        {nullptr, nullptr, "ko_KR", false},  // no codeset named
        {nullptr, nullptr, "ko_KR.EUC", false},
        {nullptr, nullptr, "ko_KR.EUC-KR2", false},
        {nullptr, nullptr, "ko_KR.CP9490", false},
        {nullptr, nullptr, "ko_KR@x.euckr", false},  // a dot in the modifier
        {"ko_KR.EUC-KR", nullptr, "C.UTF-8", true},
        {"C.UTF-8", "ko_KR.EUC-KR", "ko_KR.EUC-KR", false},
        {"", "ko_KR.CP949", "C.UTF-8", true},
        {nullptr, "C.UTF-8", "ko_KR.CP949", false},
        {"", "", "ko_KR.UHC", true},
        {"", "", "", false},
    };
    for (const auto &row : table)
        EXPECT_EQ(locale_speaks_cp949(row.lc_all, row.lc_ctype, row.lang), row.cp949)
            << (row.lc_all ? row.lc_all : "(unset)") << " / "
            << (row.lc_ctype ? row.lc_ctype : "(unset)") << " / "
            << (row.lang ? row.lang : "(unset)");
}

// The names of terminals that cannot move the cursor; any other name, or
// none, is taken to move it.
TEST(TerminalName, TellsWhichTerminalsCannotMoveTheCursor)
{
    for (const char *name : {"dumb", "DUMB", "emacs", "cons25"})
        EXPECT_FALSE(terminal_moves_cursor(name)) << name;
    for (const char *name : {"xterm-256color", "screen", "linux", "dumber", "", (const char *)nullptr})
        EXPECT_TRUE(terminal_moves_cursor(name)) << (name ? name : "(none)");
}

}  // namespace
