#include "char_width.h"

#include "utf8.h"

namespace {

struct CodeRange {
    uint32_t first;
    uint32_t last;
};

// East Asian Wide (W) and Fullwidth (F) of the Unicode Character Database,
// merged into runs, unassigned code points inside a run taken along.
const CodeRange WIDE[] = {
    {0x1100, 0x115F},   // Hangul Jamo initials
    {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},   {0x23F0, 0x23F0},
    {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},   {0x2648, 0x2653},
    {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},   {0x26AA, 0x26AB},
    {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},   {0x26D4, 0x26D4},
    {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},
    {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},
    {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},   {0x2757, 0x2757},
    {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},   {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50},   {0x2B55, 0x2B55},
    {0x2E80, 0x303E},   // CJK radicals, ideographic description, CJK symbols
    {0x3041, 0x33FF},   // kana, Bopomofo, Hangul compatibility jamo, enclosed CJK
    {0x3400, 0x4DBF},   // CJK extension A
    {0x4E00, 0xA4CF},   // CJK ideographs, Yi
    {0xA960, 0xA97F},   // Hangul Jamo extended A
    {0xAC00, 0xD7A3},   // Hangul syllables
    {0xF900, 0xFAFF},   // CJK compatibility ideographs
    {0xFE10, 0xFE19},   {0xFE30, 0xFE6F},   // vertical and small forms
    {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   // fullwidth forms
    {0x16FE0, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
    {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F265}, {0x1F300, 0x1F64F},
    {0x1F680, 0x1F6FF}, {0x1F7E0, 0x1F7EB}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAFF},
    {0x20000, 0x3FFFD},
};

}  // namespace

size_t code_point_columns(uint32_t code)
{
    size_t low = 0, high = sizeof WIDE / sizeof WIDE[0];
    while (low < high) {
        size_t middle = (low + high) / 2;
        if (code < WIDE[middle].first)
            high = middle;
        else if (code > WIDE[middle].last)
            low = middle + 1;
        else
            return 2;
    }
    return 1;
}

size_t utf8_columns(const char *text, size_t length)
{
    const unsigned char *bytes = (const unsigned char *)text;
    size_t columns = 0;
    for (size_t at = 0; at < length;) {
        size_t span;
        uint32_t code;
        if (utf8_scan(bytes + at, length - at, &span, &code) == UTF8_CHARACTER)
            columns += code_point_columns(code);
        else
            columns += span;
        at += span;
    }
    return columns;
}
