// What a game prints, piece by piece, so that tests can build a whole
// transcript and compare it byte for byte.  Texts are given in UTF-8 and
// come out as the program's CP949 bytes with CR LF line ends.
#pragma once

#include <string>

#include "harness.h"

namespace transcript {

using harness::crlf;

// How a clear shows when the output is not a terminal.
inline const std::string PIPE_CLEAR = "\f";

// A word or board printed spaced: its bytes, not characters, stand apart.
inline std::string board(const std::string &bytes)
{
    std::string text = "\n\n\n\t\t\t";
    for (char c : bytes) {
        text += c;
        text += "   ";
    }
    return crlf(text + "\n\n");
}

inline std::string letter_prompt()
{
    return harness::screen("\n\t\tA - Z : ");
}

inline std::string word_prompt()
{
    return harness::screen("\n\t\t생각나는 단어가 있으면 단어를 입력하시고,\n"
                           "\t\t생각나는 단어가 없으면 enter를 누르세요 : ");
}

inline std::string not_the_answer()
{
    return harness::screen("\n\t\t정답이 아닙니다...\n");
}

// A pass up to the letter prompt.
inline std::string pass(const std::string &show, const std::string &clear = PIPE_CLEAR)
{
    return clear + board(show) + letter_prompt();
}

// A hit that leaves letters to find: the board again, then the word prompt.
inline std::string hit(const std::string &show)
{
    return board(show) + word_prompt();
}

// A miss: the letter byte as it was read, and the chances left.
inline std::string miss(char letter, int left)
{
    return harness::screen("\n\t\t입력하신 문자 [") + crlf(std::string(1, letter)) +
           harness::screen("]는 존재하지 않습니다...\n\t\t기회는 총 [" + std::to_string(left) +
                           "]번 남았습니다...\n");
}

// Passes that each end in a miss, one for each letter, on an unchanged
// board, with chances counting down from those left before the first.
inline std::string misses(const std::string &show, const std::string &letters, int left = 7)
{
    std::string out;
    for (char letter : letters)
        out += pass(show) + miss(letter, --left);
    return out;
}

inline std::string won()
{
    return harness::screen("\n\n\t\t축하합니다... 단어를 맞추셨습니다...\n");
}

inline std::string lost(const std::string &quiz)
{
    return harness::screen("\n\n\t\t아쉽습니다... 기회를 다 소진하셨습니다...\n\n\t\t답은...") +
           board(quiz);
}

}  // namespace transcript
