// wordguess-list in the user's language: Korean from the build's catalogue
// when the locale asks for it, English otherwise; the words of a report
// stay escaped ASCII in either.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <string>
#include <vector>

#include "list_run.h"

using namespace harness;

namespace {

// LANGUAGE picks the catalogue; C.UTF-8, which every C library has, is the
// locale that lets it, and sets the output's encoding.
const std::vector<std::string> KOREAN = {"LC_MESSAGES=", "LANG=C.UTF-8", "LANGUAGE=ko"};
// In the C locale the C library translates nothing, LANGUAGE or not.
const std::vector<std::string> C_LOCALE = {"LC_MESSAGES=", "LANG=C", "LANGUAGE=ko"};

RunResult run_in(const std::vector<std::string> &env, const std::string &dir,
                 const std::vector<std::string> &args)
{
    RunOptions options = list_options(dir, args);
    options.env.insert(options.env.end(), env.begin(), env.end());
    return run_piped(options);
}

std::string first_line(const std::string &text)
{
    return text.substr(0, text.find('\n') + 1);
}

TEST(ListToolMessages, HelpFollowsTheLocale)
{
    TempDir dir;
    RunResult korean = run_in(KOREAN, dir.path(), {"--help"});
    EXPECT_EQ(first_line(korean.out), "사용법: wordguess-list check [파일]\n");
    EXPECT_NE(korean.out.find("--version      버전을 보여 줍니다\n"), std::string::npos) << korean.out;
    EXPECT_EQ(korean.exit_code, 0);

    RunResult english = run_in(C_LOCALE, dir.path(), {"--help"});
    EXPECT_EQ(first_line(english.out), "usage: wordguess-list check [FILE]\n");
    EXPECT_EQ(english.exit_code, 0);
    // The same text as with no locale at all.
    EXPECT_EQ(english.out, run_list(dir.path(), {"--help"}).out);
}

// The locale a Korean user has, where it is installed (locales-all, or
// localedef -i ko_KR -f UTF-8 ko_KR.UTF-8); LANGUAGE left out.
TEST(ListToolMessages, KoreanUnderKoreanLocale)
{
    if (setlocale(LC_ALL, "ko_KR.UTF-8") == nullptr)
        GTEST_SKIP() << "the locale ko_KR.UTF-8 is not installed";
    setlocale(LC_ALL, "C");
    TempDir dir;
    RunResult run = run_in({"LC_MESSAGES=", "LANGUAGE=", "LANG=ko_KR.UTF-8"}, dir.path(), {"--help"});
    EXPECT_EQ(first_line(run.out), "사용법: wordguess-list check [파일]\n");
}

// A Korean word twice: its finding keeps the word's bytes escaped, the
// lines around it are translated.
TEST(ListToolMessages, CheckReportSumsUpInKorean)
{
    TempDir dir;
    dir.write("dic.txt", "\xB0\xA1\r\nCAT\r\n\xB0\xA1\r\n");
    RunResult korean = run_in(KOREAN, dir.path(), {"check"});
    EXPECT_EQ(korean.out, "dic.txt: 단어 3개, 뽑기는 모든 단어에 닿습니다\n"
                          "dic.txt: 줄 끝: CR LF 3개, LF만 0개\n"
                          "dic.txt:3: \\xB0\\xA1 다시 나옴, 처음은 1번째 줄\n"
                          "dic.txt: 고칠 것: 중복 1\n");
    EXPECT_EQ(korean.exit_code, 1);

    RunResult english = run_in(C_LOCALE, dir.path(), {"check"});
    EXPECT_EQ(english.out, "dic.txt: 3 words, a draw reaches all of them\n"
                           "dic.txt: line ends: 3 CR LF, 0 bare LF\n"
                           "dic.txt:3: \\xB0\\xA1 again, first on line 1\n"
                           "dic.txt: to fix: duplicates 1\n");
    EXPECT_EQ(english.exit_code, 1);
}

TEST(ListToolMessages, ImportCountAndComplaintsInKorean)
{
    TempDir dir;
    RunResult added = run_in(KOREAN, dir.path(), {"import", "-"});
    EXPECT_EQ(added.out, "추가 0, 이미 있음 0, 반복 0, 건너뜀 0 (UTF-8이 아님 0, CP949에 없음 0, "
                         "글자가 아님 0, 맞힐 수 없음 0, 너무 김 0, --min/--max 밖 0)\n");
    EXPECT_EQ(added.exit_code, 0);

    RunResult wrong = run_in(KOREAN, dir.path(), {"frob"});
    EXPECT_EQ(wrong.out, "wordguess-list: 모르는 명령: frob (wordguess-list --help 참고)\n");
    EXPECT_EQ(wrong.exit_code, 2);

    mkdir(dir.file("folder").c_str(), 0755);
    RunResult folder = run_in(KOREAN, dir.path(), {"check", "folder"});
    EXPECT_EQ(folder.out, "wordguess-list: folder: 폴더입니다\n");
    EXPECT_EQ(folder.exit_code, 2);
}

// The lines of remove and fix, and their refusals, in Korean.
TEST(ListToolMessages, RemoveAndFixSpeakKorean)
{
    TempDir dir;
    dir.write("dic.txt", "pear\r\nTYPO\r\n");
    EXPECT_EQ(run_in(KOREAN, dir.path(), {"remove", "--dry-run", "typo", "kiwi"}).out,
              "dic.txt: 뺄 것: typo 1; 목록에 없음: kiwi\n");
    EXPECT_EQ(run_in(KOREAN, dir.path(), {"remove", "ice cream"}).out,
              "wordguess-list: ice cream: 목록의 단어가 될 수 없습니다(단어가 둘 이상); "
              "아무것도 빼지 않았습니다\n");
    EXPECT_EQ(run_in(KOREAN, dir.path(), {"fix"}).out,
              "dic.txt: 고쳤습니다: 대문자로 바꿈 1; 단어 2개\n");
    EXPECT_EQ(run_in(KOREAN, dir.path(), {"fix"}).out,
              "dic.txt: fix가 고칠 것이 없습니다; 단어 2개\n");
}

// The columns a line of UTF-8 takes on a terminal: two for each wide
// character (Hangul, CJK, full-width forms), one for any other.
size_t columns(const std::string &line)
{
    size_t width = 0;
    for (size_t i = 0; i < line.size();) {
        unsigned char lead = (unsigned char)line[i];
        size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned code = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = 1; k < length && i + k < line.size(); k++)
            code = code << 6 | ((unsigned char)line[i + k] & 0x3F);
        bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                    (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                    (code >= 0xFF00 && code <= 0xFF60) || (code >= 0xFFE0 && code <= 0xFFE6);
        width += wide ? 2 : 1;
        i += length;
    }
    return width;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST(ListToolMessages, HelpFitsEightyColumnsInEitherLanguage)
{
    TempDir dir;
    for (const auto &env : {KOREAN, C_LOCALE}) {
        RunResult help = run_in(env, dir.path(), {"--help"});
        ASSERT_EQ(help.exit_code, 0);
        std::vector<std::string> lines = lines_of(help.out);
        EXPECT_GT(lines.size(), 30u);
        for (const std::string &line : lines)
            EXPECT_LE(columns(line), 80u) << line;
    }
    EXPECT_EQ(columns("사용법: x"), 9u);
}

bool holds_hangul(const std::string &line)
{
    for (size_t i = 0; i + 2 < line.size(); i++) {
        unsigned char lead = (unsigned char)line[i];
        if (lead >= 0xEA && lead <= 0xED && ((unsigned char)line[i + 1] & 0xC0) == 0x80)
            return true;
    }
    return false;
}

// A list with every kind of finding, the "and more" line too: under a
// Korean locale every line of the report holds Korean, the words escaped.
TEST(ListToolMessages, EveryLineOfACheckInKorean)
{
    TempDir dir;
    std::string list = "\xEF\xBB\xBF" "CAT\r\n";
    for (int i = 0; i < 32770; i++)
        list.append("W").append(std::to_string(i)).append("\r\n");
    for (int i = 0; i < 12; i++)
        list.append("DOG").append(std::to_string(i % 11)).append(" DOG0\r\n");  // more repeats than shown
    list += "Cat\nA\xFF\r\n" + std::string(40, 'L') + "\r\nX\rY\r\nLAST\x1A" "MORE\r\n";
    dir.write("dic.txt", list);
    RunResult korean = run_in(KOREAN, dir.path(), {"check"});
    EXPECT_EQ(korean.exit_code, 1);
    std::vector<std::string> lines = lines_of(korean.out);
    EXPECT_EQ(lines.size(), 23u) << korean.out;
    for (const std::string &line : lines)
        EXPECT_TRUE(holds_hangul(line)) << line;
    EXPECT_NE(korean.out.find("dic.txt:32785: CP949 문자가 아닌 바이트: A\\xFF\n"), std::string::npos)
        << korean.out;

    // The same lines in English, each kind once at least.
    RunResult english = run_in(C_LOCALE, dir.path(), {"check"});
    EXPECT_EQ(lines_of(english.out).size(), lines.size());
    EXPECT_NE(english.out.find("dic.txt: to fix: UTF-8 signature 1, not CP949 1, over 39 bytes 1, "
                               "holding a-z 1, duplicates 13, never drawn 32, inner 0x1A 1, "
                               "mixed line ends 1, lone CR 1, no line end at the end 1\n"),
              std::string::npos)
        << english.out;
}

TEST(ListToolMessages, ReasonsAndRefusalsInKorean)
{
    TempDir dir;
    RunResult missing = run_in(KOREAN, dir.path(), {"show", "none.txt"});
    EXPECT_EQ(missing.exit_code, 2);
    EXPECT_EQ(missing.out.rfind("wordguess-list: none.txt: ", 0), 0u) << missing.out;
    RunOptions options = list_options(dir.path(), {"import"}, std::string("A\0B", 3));
    options.env.insert(options.env.end(), KOREAN.begin(), KOREAN.end());
    RunResult refused = run_piped(options);
    EXPECT_EQ(refused.out, "wordguess-list: 표준 입력: 0 바이트가 들어 있어 텍스트가 아닙니다. "
                           "아무것도 추가하지 않았습니다\n");
    EXPECT_EQ(refused.exit_code, 2);
}

}  // namespace
