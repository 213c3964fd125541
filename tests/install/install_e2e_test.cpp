// An install under a prefix known only to cmake --install, then moved:
// wordguess-list finds its Korean catalogue beside it, and wordguess-start
// its starter list.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "harness.h"

using namespace harness;

namespace {

const std::string KOREAN_USAGE = "사용법: wordguess-list check [파일]\n";
const std::string ENGLISH_USAGE = "usage: wordguess-list check [FILE]\n";

std::string first_line(const std::string &text)
{
    return text.substr(0, text.find('\n') + 1);
}

std::string file_bytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

RunResult run(const std::string &dir, const std::vector<std::string> &command,
              const std::vector<std::string> &env = {}, const std::string &input = "")
{
    RunOptions options;
    options.dir = dir;
    options.command = command;
    options.env = env;
    options.input = input;
    return run_piped(options);
}

// The variables for ko_KR.UTF-8, none of the tester's own that would choose
// another language or catalogue; LOCPATH when the locale had to be made.
// Empty when the locale is neither installed nor can be made.
std::vector<std::string> korean_locale(const TempDir &dir)
{
    std::vector<std::string> env = {"LANG=ko_KR.UTF-8", "LC_ALL=", "LC_MESSAGES=", "LANGUAGE=",
                                    "WORDGUESS_LOCALEDIR="};
    if (setlocale(LC_ALL, "ko_KR.UTF-8") != nullptr) {
        setlocale(LC_ALL, "C");
        return env;
    }
    std::filesystem::create_directory(dir.file("locales"));
    run(dir.path(), {"localedef", "-i", "ko_KR", "-f", "UTF-8",
                     dir.file("locales/ko_KR.UTF-8")});
    if (!std::filesystem::is_directory(dir.file("locales/ko_KR.UTF-8")))
        return {};
    env.push_back("LOCPATH=" + dir.file("locales"));
    // Without the system's character maps localedef leaves a locale behind
    // that no program can take: ask one.
    RunResult charmap = run(dir.path(), {"locale", "charmap"}, env);
    if (charmap.exit_code != 0 || charmap.out != "UTF-8\n")
        return {};
    return env;
}

TEST(Install, UnderAnyPrefixFindsItsData)
{
    TempDir dir;
    std::vector<std::string> korean = korean_locale(dir);
    if (korean.empty())
        GTEST_SKIP() << "the locale ko_KR.UTF-8 is not installed, and localedef cannot make it";

    RunResult install = run(dir.path(), {WORDGUESS_CMAKE, "--install", WORDGUESS_BUILD_DIR,
                                         "--prefix", dir.file("installed")});
    ASSERT_EQ(install.exit_code, 0) << install.out;
    std::filesystem::rename(dir.file("installed"), dir.file("moved"));
    const std::string bin = dir.file("moved/bin");

    RunResult help = run(dir.path(), {bin + "/wordguess-list", "--help"}, korean);
    EXPECT_EQ(first_line(help.out), KOREAN_USAGE) << help.out;
    EXPECT_EQ(help.exit_code, 0);

    // WORDGUESS_LOCALEDIR still wins: a folder without the catalogue.
    std::vector<std::string> elsewhere = korean;
    elsewhere.push_back("WORDGUESS_LOCALEDIR=" + dir.path());
    help = run(dir.path(), {bin + "/wordguess-list", "--help"}, elsewhere);
    EXPECT_EQ(first_line(help.out), ENGLISH_USAGE) << help.out;

    // Away from the install, the catalogue beside it is not there to find;
    // the one named at configure time may be.
    if (!std::filesystem::exists(WORDGUESS_CONFIGURED_CATALOGUE)) {
        std::filesystem::copy_file(bin + "/wordguess-list", dir.file("wordguess-list"));
        help = run(dir.path(), {dir.file("wordguess-list"), "--help"}, korean);
        EXPECT_EQ(first_line(help.out), ENGLISH_USAGE) << help.out;
    }

    // The launcher seeds a folder of its own from the moved starter list,
    // plays there and quits with the game's 1.
    std::vector<std::string> player = korean;
    player.push_back("WORDGUESS_HOME=" + dir.file("home"));
    RunResult play = run(dir.path(), {bin + "/wordguess-start"}, player, "3\n");
    EXPECT_EQ(play.exit_code, 1) << play.out;
    EXPECT_EQ(file_bytes(dir.file("home/dic.txt")), file_bytes(WORDGUESS_STARTER_LIST));
}

}  // namespace
