/*
 * Composes in one pass with a read and a write cursor over the same buffer. Each step decodes up
 * to three characters ahead and writes three bytes for the six or nine it takes, so writing never
 * overtakes reading.
 */
#include "hangul_compose.h"

#include <cstdint>

// T_BASE lies one below the first trailing consonant: index 0 means none, and T_COUNT includes it.
static const uint32_t S_BASE = 0xAC00, L_BASE = 0x1100, V_BASE = 0x1161, T_BASE = 0x11A7;
static const uint32_t L_COUNT = 19, V_COUNT = 21, T_COUNT = 28;
static const uint32_t N_COUNT = V_COUNT * T_COUNT, S_COUNT = L_COUNT * N_COUNT;

// The character of three UTF-8 bytes at text (U+0800 to U+FFFF), or 0.
static uint32_t three_byte_at(const char *text, size_t left)
{
    const unsigned char *s = (const unsigned char *)text;
    if (left < 3 || (s[0] & 0xF0) != 0xE0 || (s[1] & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80)
        return 0;
    return (uint32_t)(s[0] & 0x0F) << 12 | (uint32_t)(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
}

static void put_three_bytes(char *out, uint32_t code)
{
    out[0] = (char)(0xE0 | code >> 12);
    out[1] = (char)(0x80 | (code >> 6 & 0x3F));
    out[2] = (char)(0x80 | (code & 0x3F));
}

static bool is_leading(uint32_t c)
{
    return c >= L_BASE && c < L_BASE + L_COUNT;
}

static bool is_vowel(uint32_t c)
{
    return c >= V_BASE && c < V_BASE + V_COUNT;
}

static bool is_trailing(uint32_t c)
{
    return c > T_BASE && c < T_BASE + T_COUNT;
}

// A syllable with no trailing consonant, which one may join.
static bool is_open_syllable(uint32_t c)
{
    return c >= S_BASE && c < S_BASE + S_COUNT && (c - S_BASE) % T_COUNT == 0;
}

size_t compose_hangul(char *text, size_t length)
{
    size_t in = 0, out = 0;
    while (in < length) {
        uint32_t first = three_byte_at(text + in, length - in);
        // A nonzero first proves three bytes are left, so the subtraction cannot wrap; a matched
        // second does the same for third.
        uint32_t second = first ? three_byte_at(text + in + 3, length - in - 3) : 0;
        uint32_t syllable = 0;
        size_t taken = 0;
        if (is_leading(first) && is_vowel(second)) {
            // U+1112 U+1161 gives 0xAC00 + (18 * 21 + 0) * 28 = U+D558; a following U+11AB adds 4,
            // making U+D55C.
            syllable = S_BASE + ((first - L_BASE) * V_COUNT + (second - V_BASE)) * T_COUNT;
            taken = 6;
        } else if (is_open_syllable(first) && is_trailing(second)) {
            syllable = first;
            taken = 3;
        }
        if (syllable == 0) {
            // One byte is enough even inside a longer character: its continuation bytes fail the
            // lead test and are copied in turn.
            text[out++] = text[in++];
            continue;
        }
        if (taken == 6) {
            uint32_t third = three_byte_at(text + in + 6, length - in - 6);
            if (is_trailing(third)) {
                syllable += third - T_BASE;
                taken = 9;
            }
        } else {
            syllable += second - T_BASE;
            taken = 6;
        }
        put_three_bytes(text + out, syllable);
        out += 3;
        in += taken;
    }
    return out;
}
