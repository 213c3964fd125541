// The shape of CP949 text: a lead byte 0x81 to 0xFE starts a double-byte
// character, whose trail byte comes from the ranges below.
#pragma once

inline bool is_cp949_lead(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}

inline bool is_cp949_trail(unsigned char c)
{
    return (c >= 0x41 && c <= 0x5A) || (c >= 0x61 && c <= 0x7A) || (c >= 0x81 && c <= 0xFE);
}
