// A game's transcript, piece by piece, built from the dialogue's texts so
// that tests can compare a whole run byte for byte.
#pragma once

#include <string>

#include "dialogue.h"

namespace transcript {

using namespace dialogue;

// A pass up to the letter prompt.
inline std::string pass(const std::string &show, const std::string &clear = PIPE_CLEAR)
{
    return clear + board(show) + LETTER_PROMPT;
}

// A hit that leaves letters to find: the board again, then the word prompt.
inline std::string hit(const std::string &show)
{
    return board(show) + WORD_PROMPT;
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

}  // namespace transcript
