#include "scenarios.h"

const char *const MEND_WORD = "MENDED";
const char *const KEPT_WORD = "APPLE";

// count words of letters only (the import takes no others), all different
// and none of one letter repeated: prefix and four letters counted in
// base 26, then as many of the alphabet's as make up length.
static std::vector<std::string> made_words(char prefix, size_t count, size_t length = 5)
{
    std::vector<std::string> words;
    for (size_t n = 0; n < count; n++) {
        std::string word(1, prefix);
        size_t rest = n;
        for (int i = 0; i < 4; i++) {
            word += (char)('A' + rest % 26);
            rest /= 26;
        }
        for (size_t i = 0; word.size() < length; i++)
            word += (char)('A' + i % 26);
        words.push_back(word);
    }
    return words;
}

static std::string lines(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &w : words)
        text += w + "\r\n";
    return text;
}

static std::vector<std::string> lower(std::vector<std::string> words)
{
    for (std::string &w : words)
        for (char &c : w)
            c = (char)(c - 'A' + 'a');
    return words;
}

std::vector<Scenario> scenarios()
{
    const std::string small = lines({KEPT_WORD, "BERRY", "CHERRY"});
    // 1,021 bytes: the first word added crosses a sector's end.
    std::string near_sector = small + lines(made_words('Q', 142)) + "QRS\r\n";
    // The longest words, so that a list written across a few hundred
    // sectors holds few to look up.
    const std::string long_list = small + lines(made_words('R', 2800, 39));

    std::vector<Scenario> all;
    all.push_back({"add across a sector's end", near_sector, Program::game_add,
                   {"date", "elder", "fig"}});
    all.push_back({"add creating the list", std::nullopt, Program::game_add, {"date", "elder"}});
    all.push_back({"add after an end mark and a last line without its end",
                   lines({KEPT_WORD}) + "BERRY\x1A", Program::game_add, {"date"}});
    all.push_back({"import into a list", small, Program::import, lower(made_words('S', 400, 39))});
    all.push_back({"import creating the list", std::nullopt, Program::import,
                   made_words('T', 400, 39)});
    all.push_back({"remove", long_list, Program::remove, {"BERRY"}});
    all.push_back({"fix", long_list + "berry\r\nCHERRY CHERRY\r\nfig", Program::fix, {}});
    return all;
}
