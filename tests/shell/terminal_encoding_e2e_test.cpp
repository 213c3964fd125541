// The program on terminals of either encoding: a UTF-8 terminal shows and
// types UTF-8 while the program and dic.txt keep CP949; a CP949 terminal
// gets the bytes as they are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

const char MENU[] = "*** MENU ***\n1. 게임시작\n2. 단어추가\n3. 종    료\n선 택 : ";
const std::vector<std::string> UTF8_TERMINAL = {"LANG=C.UTF-8"};

// What a terminal shows for a text the program prints, in each encoding.
std::string utf8_shown(const std::string &utf8)
{
    return crlf(crlf(utf8));
}

std::string cp949_shown(const std::string &utf8)
{
    return crlf(screen(utf8));
}

void quit(PtySession &pty)
{
    pty.send("3\r");
    ASSERT_TRUE(pty.wait_exit());
    EXPECT_EQ(pty.exit_code(), 1);
}

// Ends the key wait after an action and waits for the menu again.
void next_menu(PtySession &pty, const std::string &prompt)
{
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send("k");
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(pty.expect(prompt));
}

// Chooses 2 on a UTF-8 terminal and types the word at its prompt.
void add_word(PtySession &pty, const std::string &word)
{
    pty.send("2\r");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t추가할 단어를 입력 : ")));
    pty.send(word + "\r");
}

struct LocaleCase {
    const char *name;
    std::vector<std::string> env;
    bool utf8;
};

void PrintTo(const LocaleCase &c, std::ostream *os)
{
    *os << c.name;
}

class PtyMenuByLocale : public testing::TestWithParam<LocaleCase> {};

TEST_P(PtyMenuByLocale, ArrivesInTheTerminalsEncoding)
{
    TempDir dir;
    PtySession pty(dir.path(), GetParam().env);
    std::string menu = GetParam().utf8 ? utf8_shown(MENU) : cp949_shown(MENU);
    ASSERT_TRUE(pty.expect(menu)) << pty.transcript();
    EXPECT_EQ(pty.transcript(), ENTER_ALTERNATE_SCREEN + TERMINAL_CLEAR + menu);
    quit(pty);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PtyMenuByLocale,
    testing::Values(LocaleCase{"LangUtf8", {"LANG=C.UTF-8"}, true},
                    LocaleCase{"LangC", {"LANG=C"}, true},
                    LocaleCase{"LcAllEucKrOverLangUtf8", {"LC_ALL=ko_KR.EUC-KR", "LANG=C.UTF-8"},
                               false},
                    LocaleCase{"EmptyLcAllThenLcCtypeUhc",
                               {"LC_ALL=", "LC_CTYPE=ko_KR.uhc", "LANG=C.UTF-8"}, false},
                    LocaleCase{"LcCtypeUtf8OverLangCp949", {"LC_CTYPE=en_US.UTF-8"}, true}),
    [](const testing::TestParamInfo<LocaleCase> &info) { return std::string(info.param.name); });

TEST(PtyUtf8Terminal, WordTypedInUtf8IsStoredAsCp949)
{
    TempDir dir;
    PtySession pty(dir.path(), UTF8_TERMINAL);
    const std::string prompt = utf8_shown("선 택 : ");
    ASSERT_TRUE(pty.expect(prompt));

    add_word(pty, "사과");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t[사과] 단어를 저장하였습니다...\n")));
    EXPECT_EQ(dir.read("dic.txt"), cp949("사과") + "\r\n");

    // Typed again, it is found in the list: the same bytes.
    next_menu(pty, prompt);
    add_word(pty, "사과");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t입력하신 단어는 존재합니다...\n"
                                      "\t단어추가를 취소합니다...\n")));

    // A letter with no CP949 form is stored as '?'.
    next_menu(pty, prompt);
    add_word(pty, "café");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t[CAF?] 단어를 저장하였습니다...\n")));
    EXPECT_EQ(dir.read("dic.txt"), cp949("사과") + "\r\nCAF?\r\n");

    next_menu(pty, prompt);
    quit(pty);
}

TEST(PtyUtf8Terminal, GameOnACp949ListShowsBoardAndMessagesInUtf8)
{
    TempDir dir;
    dir.write("dic.txt", cp949("사과") + "\r\n");
    PtySession pty(dir.path(), UTF8_TERMINAL);
    const std::string prompt = utf8_shown("선 택 : ");
    const std::string letter_prompt = utf8_shown("\n\t\tA - Z : ");
    const std::string word_prompt =
        utf8_shown("\n\t\t생각나는 단어가 있으면 단어를 입력하시고,\n"
                   "\t\t생각나는 단어가 없으면 enter를 누르세요 : ");
    ASSERT_TRUE(pty.expect(prompt));

    pty.send("1\r");
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR + utf8_shown("\n\n\n\t\t\t_   _   _   _   \n\n") + letter_prompt));

    // A Korean letter gives the first byte of its CP949 form: 과 uncovers
    // the lead byte of 과, shown alone as '?'.
    pty.send("과\r");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\n\n\t\t\t_   _   ?   _   \n\n") + word_prompt));
    pty.send("\r");
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR + utf8_shown("\n\n\n\t\t\t_   _   ?   _   \n\n") + letter_prompt));

    // 김's lead byte is not in the word; the message around it stays whole.
    pty.send("김\r");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t\t입력하신 문자 [?]는 존재하지 않습니다...\n"
                                      "\t\t기회는 총 [6]번 남았습니다...\n")));
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR + utf8_shown("\n\n\n\t\t\t_   _   ?   _   \n\n") + letter_prompt));

    pty.send("사\r");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\n\n\t\t\t?   _   ?   _   \n\n") + word_prompt));
    pty.send("사과\r");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\n\t\t축하합니다... 단어를 맞추셨습니다...\n")));

    next_menu(pty, prompt);
    quit(pty);
}

// End of input (Ctrl+D) on a UTF-8 terminal, as on a CP949 one: a miss
// with the byte 0xFF at the letter, Enter alone at the word, a cancel at
// the add prompt.
TEST(PtyUtf8Terminal, EndOfInputMissesAtTheLetterAndCancelsTheAdd)
{
    TempDir dir;
    dir.write("dic.txt", "AB\r\n");
    PtySession pty(dir.path(), UTF8_TERMINAL);
    const std::string prompt = utf8_shown("선 택 : ");
    const std::string letter_prompt = utf8_shown("\n\t\tA - Z : ");
    const std::string word_prompt = utf8_shown("enter를 누르세요 : ");
    ASSERT_TRUE(pty.expect(prompt));

    pty.send("1\r");
    ASSERT_TRUE(pty.expect(letter_prompt));
    pty.send("\x04");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t\t입력하신 문자 [?]는 존재하지 않습니다...\n"
                                      "\t\t기회는 총 [6]번 남았습니다...\n")))
        << pty.transcript();
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR + utf8_shown("\n\n\n\t\t\t_   _   \n\n") + letter_prompt));
    pty.send("a\r");
    ASSERT_TRUE(pty.expect(word_prompt));
    pty.send("\x04");
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR + utf8_shown("\n\n\n\t\t\tA   _   \n\n") + letter_prompt));
    pty.send("b\r");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\n\t\t축하합니다... 단어를 맞추셨습니다...\n")));
    next_menu(pty, prompt);

    pty.send("2\r");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t추가할 단어를 입력 : ")));
    pty.send("\x04");
    ASSERT_TRUE(pty.expect(utf8_shown("\n\t단어추가를 취소합니다...\n"))) << pty.transcript();
    next_menu(pty, prompt);
    quit(pty);
    EXPECT_EQ(dir.read("dic.txt"), "AB\r\n");
}

struct KeyCase {
    const char *name;
    std::vector<std::string> env;
    std::string key;
    std::string prompt;
};

void PrintTo(const KeyCase &c, std::ostream *os)
{
    *os << c.name;
}

class PtyKoreanKey : public testing::TestWithParam<KeyCase> {};

// All of the key's bytes end the wait: none is left for the next prompt.
TEST_P(PtyKoreanKey, EndsTheKeyWaitWhole)
{
    TempDir dir;
    PtySession pty(dir.path(), GetParam().env);
    ASSERT_TRUE(pty.expect(GetParam().prompt));
    pty.send("4\r");
    ASSERT_TRUE(pty.expect_key_wait());
    pty.send(GetParam().key);
    ASSERT_TRUE(pty.expect(TERMINAL_CLEAR));
    ASSERT_TRUE(pty.expect(GetParam().prompt));
    quit(pty);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PtyKoreanKey,
    testing::Values(KeyCase{"Utf8", {"LANG=C.UTF-8"}, "가", utf8_shown("선 택 : ")},
                    // 0xB0 would start no UTF-8 character.
                    KeyCase{"Cp949", {"LC_ALL=ko_KR.EUC-KR"}, cp949("가"), cp949("선 택 : ")}),
    [](const testing::TestParamInfo<KeyCase> &info) { return std::string(info.param.name); });

}  // namespace
