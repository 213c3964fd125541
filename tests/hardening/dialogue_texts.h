// The program's texts as they reach a pipe, for the hostile-input tests.
// Inline, so that the test tables built before main see them made.
#pragma once

#include <string>

#include "harness.h"

namespace texts {

// A word spaced out as the board and the answer are printed.
std::string board(const std::string &shown);

// The miss of letter with chances_left afterwards.
std::string miss(char letter, int chances_left);

std::string saved(const std::string &word);

inline const std::string LETTER_PROMPT = harness::screen("\n\t\tA - Z : ");
inline const std::string WORD_PROMPT = harness::screen(
    "\n\t\t생각나는 단어가 있으면 단어를 입력하시고,\n"
    "\t\t생각나는 단어가 없으면 enter를 누르세요 : ");
inline const std::string WRONG_WORD = harness::screen("\n\t\t정답이 아닙니다...\n");
inline const std::string WON = harness::screen("\n\n\t\t축하합니다... 단어를 맞추셨습니다...\n");
inline const std::string NO_WORDS = harness::screen(
    "\n\tDIC.TXT 파일에 저장되어있는 단어가 없습니다...\n"
    "\n\t단어를 추가하신 후 사용해주세요...\n");

inline const std::string ADD_PROMPT = harness::screen("\n\t추가할 단어를 입력 : ");
inline const std::string EXISTS =
    harness::screen("\n\t입력하신 단어는 존재합니다...\n\t단어추가를 취소합니다...\n");
inline const std::string TOO_LONG =
    harness::screen("\n\t입력하신 단어가 너무 깁니다...\n\t단어추가를 취소합니다...\n");
inline const std::string NOT_SAVED = harness::screen("\n\t단어를 저장하지 못했습니다...\n");

}  // namespace texts
