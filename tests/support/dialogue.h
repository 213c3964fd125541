// The program's texts, each written once, in the two forms tests compare:
// as they reach a pipe (CP949 bytes, CR LF line ends, a form feed for each
// clear) and as a terminal shows them (shown()).  Inline, so that the test
// tables built before main see them made.
#pragma once

#include <string>

#include "harness.h"

namespace dialogue {

using harness::cp949;
using harness::crlf;
using harness::menu;
using harness::screen;

// How a clear reaches a pipe.
inline const std::string PIPE_CLEAR = "\f";

inline const std::string MENU_PROMPT = cp949("선 택 : ");
inline const std::string LETTER_PROMPT = screen("\n\t\tA - Z : ");
inline const std::string WORD_PROMPT = screen(
    "\n\t\t생각나는 단어가 있으면 단어를 입력하시고,\n"
    "\t\t생각나는 단어가 없으면 enter를 누르세요 : ");
inline const std::string WRONG_WORD = screen("\n\t\t정답이 아닙니다...\n");
inline const std::string WON = screen("\n\n\t\t축하합니다... 단어를 맞추셨습니다...\n");
inline const std::string NO_WORDS = screen(
    "\n\tDIC.TXT 파일에 저장되어있는 단어가 없습니다...\n"
    "\n\t단어를 추가하신 후 사용해주세요...\n");

inline const std::string ADD_PROMPT = screen("\n\t추가할 단어를 입력 : ");
inline const std::string EXISTS =
    screen("\n\t입력하신 단어는 존재합니다...\n\t단어추가를 취소합니다...\n");
inline const std::string TOO_LONG =
    screen("\n\t입력하신 단어가 너무 깁니다...\n\t단어추가를 취소합니다...\n");
inline const std::string CANCELLED = screen("\n\t단어추가를 취소합니다...\n");
inline const std::string NOT_SAVED = screen("\n\t단어를 저장하지 못했습니다...\n");

inline std::string saved(const std::string &word)
{
    return screen("\n\t[") + word + screen("] 단어를 저장하였습니다...\n");
}

// One add through a pipe: the key wait returns at once, the menu comes
// again and the end of input ends the run.
inline std::string one_add(const std::string &answer)
{
    return menu() + ADD_PROMPT + answer + menu();
}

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

// A miss: the letter byte as it was read, and the chances left.
inline std::string miss(char letter, int left)
{
    return screen("\n\t\t입력하신 문자 [") + crlf(std::string(1, letter)) +
           screen("]는 존재하지 않습니다...\n\t\t기회는 총 [" + std::to_string(left) +
                  "]번 남았습니다...\n");
}

inline std::string lost(const std::string &quiz)
{
    return screen("\n\n\t\t아쉽습니다... 기회를 다 소진하셨습니다...\n\n\t\t답은...") + board(quiz);
}

// Piped bytes as a terminal shows them: its ONLCR adds a CR before each LF,
// and a clear is TERMINAL_CLEAR.
inline std::string shown(const std::string &piped)
{
    std::string out;
    for (char c : piped) {
        if (c == '\f')
            out += harness::TERMINAL_CLEAR;
        else
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

// The menu as a terminal first shows it, on the alternate screen.
inline std::string shown_first_menu()
{
    return harness::ENTER_ALTERNATE_SCREEN + shown(menu());
}

}  // namespace dialogue
