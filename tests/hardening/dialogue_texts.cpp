/*
 * Builds the expected texts that vary with a word, letter or count: screen is given only the fixed
 * Korean wording, and the variable part is joined outside it.
 */
#include "dialogue_texts.h"

using harness::screen;

namespace texts {

std::string board(const std::string &shown)
{
    std::string spaced;
    for (char c : shown)
        spaced += std::string(1, c) + "   ";
    return "\r\n\r\n\r\n\t\t\t" + spaced + "\r\n\r\n";
}

std::string miss(char letter, int chances_left)
{
    // A newline letter is expected as CR LF, so two bytes stand between the brackets.
    std::string shown = letter == '\n' ? "\r\n" : std::string(1, letter);
    return screen("\n\t\t입력하신 문자 [") + shown + screen("]는 존재하지 않습니다...\n\t\t기회는 총 [") +
           std::to_string(chances_left) + screen("]번 남았습니다...\n");
}

std::string saved(const std::string &word)
{
    return screen("\n\t[") + word + screen("] 단어를 저장하였습니다...\n");
}

}  // namespace texts
