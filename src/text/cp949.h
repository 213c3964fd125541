// The shape of CP949 text: a lead byte 0x81 to 0xFE starts a double-byte
// character, whose trail byte comes from the ranges below; every other
// byte stands alone.  The one home of that rule for every platform.
#pragma once

#include <cstddef>

// Windows's number for the code page, for its conversion calls.
constexpr unsigned KOREAN_CODE_PAGE = 949;

inline bool is_cp949_lead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

inline bool is_cp949_trail(unsigned char c)
{
    return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}

// Splits text that arrives in pieces into characters: a lead byte that
// ends one piece is held for the next.
struct Cp949Splitter {
    bool holding;
    unsigned char lead;
};

// Feeds one byte.  Returns what it completes in out: 0 bytes while a lead
// byte waits, 1 for a byte alone, 2 for a lead byte and the byte after it
// (a trail byte or not: whoever shows the pair judges it).
inline size_t cp949_split(Cp949Splitter *splitter, unsigned char c, unsigned char out[2])
{
    if (splitter->holding) {
        splitter->holding = false;
        out[0] = splitter->lead;
        out[1] = c;
        return 2;
    }
    if (is_cp949_lead(c)) {
        splitter->holding = true;
        splitter->lead = c;
        return 0;
    }
    out[0] = c;
    return 1;
}

// Ends the text: true when a lead byte was left waiting for its trail.
inline bool cp949_split_end(Cp949Splitter *splitter)
{
    bool left = splitter->holding;
    splitter->holding = false;
    return left;
}
