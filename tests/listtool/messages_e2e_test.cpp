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
    const std::string finding = "dic.txt:3: \\xB0\\xA1 again, first on line 1\n";

    RunResult korean = run_in(KOREAN, dir.path(), {"check"});
    EXPECT_EQ(korean.out, "dic.txt: 단어 3개, 뽑기는 모든 단어에 닿습니다\n"
                          "dic.txt: 줄 끝: CR LF 3개, LF만 0개\n" +
                              finding + "dic.txt: 고칠 것: 중복 1\n");
    EXPECT_EQ(korean.exit_code, 1);

    RunResult english = run_in(C_LOCALE, dir.path(), {"check"});
    EXPECT_EQ(english.out, "dic.txt: 3 words, a draw reaches all of them\n"
                           "dic.txt: line ends: 3 CR LF, 0 bare LF\n" +
                               finding + "dic.txt: to fix: duplicates 1\n");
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

}  // namespace
