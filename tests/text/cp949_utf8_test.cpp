// The conversion between CP949 text and a UTF-8 terminal, on tables of
// pieces as separate writes and reads deliver them.
#include "cp949_utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// What a UTF-8 terminal shows for CP949 written in these pieces, then the
// end of the output.  Each piece gets exactly the room promised for it.
std::string shown(const std::vector<std::string> &pieces)
{
    Cp949ToUtf8 state = {};
    std::string all;
    for (const std::string &piece : pieces) {
        std::vector<char> out(cp949_to_utf8_room(piece.size()));
        all.append(out.data(), cp949_to_utf8(&state, piece.data(), piece.size(), out.data()));
    }
    char rest[1];
    all.append(rest, cp949_to_utf8_end(&state, rest));
    return all;
}

// What the program reads for UTF-8 typed in these pieces (one per read),
// then the end of input, as the console reads a terminal.
std::string typed(const std::vector<std::string> &pieces)
{
    Utf8ToCp949 state = {};
    std::string all;
    for (size_t i = 0; i <= pieces.size(); i++) {
        std::string piece = i < pieces.size() ? pieces[i] : "";
        std::vector<char> buf(UTF8_TAIL_MAX + piece.size());
        size_t kept = utf8_to_cp949_resume(&state, buf.data());
        memcpy(buf.data() + kept, piece.data(), piece.size());
        size_t length = kept + piece.size();
        size_t converted = utf8_to_cp949(&state, buf.data(), length, i == pieces.size());
        EXPECT_LE(converted, length);
        all.append(buf.data(), converted);
    }
    return all;
}

struct Case {
    std::vector<std::string> pieces;
    std::string expected;
};

TEST(Cp949ToUtf8, ConvertsCharactersAndLeavesAsciiAlone)
{
    const Case table[] = {
        {{"\xB0\xD4\xC0\xD3\xBD\xC3\xC0\xDB"}, "게임시작"},
        {{"\x81\x41\xA1\xA1\xA8\xA9"}, "갂\u3000Ł"},  // a letter as trail byte
        {{"\x1b[H\x1b[2J\x1b[3J*** MENU ***\r\n1. \xB0\xD4\r\n"},
         "\x1b[H\x1b[2J\x1b[3J*** MENU ***\r\n1. 게\r\n"},
        {{"\t\t\tA - Z : \f\x7f"}, "\t\t\tA - Z : \f\x7f"},
        {{std::string("a\0b", 3)}, std::string("a\0b", 3)},
        {{""}, ""},
    };
    for (const Case &row : table)
        EXPECT_EQ(shown(row.pieces), row.expected) << row.pieces[0];
}

TEST(Cp949ToUtf8, LeadByteAtTheEndOfAWriteWaitsForTheNext)
{
    const Case table[] = {
        {{"\xBB", "\xE7"}, "사"},
        {{"1. \xBB", "\xE7\xB0", "\xFA\r\n"}, "1. 사과\r\n"},
        {{"\xBB", "", "\xE7"}, "사"},
        {{"\x81", "A"}, "갂"},
        // The next write cannot complete it: '?', then that write as it is.
        {{"\xBB", "\x1b[H"}, "?\x1b[H"},
        {{"\xBB", "\xE7\xBB", "\xE7"}, "사사"},
        // Nothing came after it: '?' at the end of the output.
        {{"ab\xBB"}, "ab?"},
    };
    for (const Case &row : table)
        EXPECT_EQ(shown(row.pieces), row.expected) << row.pieces[0];
}

TEST(Cp949ToUtf8, BytesThatAreNoCharacterShowOneQuestionMarkEach)
{
    const Case table[] = {
        // The board spreads a word's bytes out: no pair is left whole.
        {{"\t\t\t\xBB   \xE7   \xB0   \xFA   \r\n"}, "\t\t\t?   ?   ?   ?   \r\n"},
        {{"\t\t\t\xBB   ", "_   \r\n"}, "\t\t\t?   _   \r\n"},
        {{"[\xBB]"}, "[?]"},
        {{"\x80"}, "?"},
        {{"\xFF"}, "?"},
        {{"a\x80" "b\xFF" "c"}, "a?b?c"},
        {{"\xB0\xFF"}, "??"},
        {{"\xB0\x80"}, "??"},
        {{"\xC9\xA1\xFE\xFE"}, "????"},  // well-formed pairs with no character
        {{"\xC7\x41"}, "?A"},            // an ASCII byte is never swallowed
        {{"\xB0\n"}, "?\n"},
        {{"\xB0\x1b[2J"}, "?\x1b[2J"},
    };
    for (const Case &row : table)
        EXPECT_EQ(shown(row.pieces), row.expected) << row.pieces[0];
}

TEST(Utf8ToCp949, ConvertsTypedCharacters)
{
    const Case table[] = {
        {{"abc 123\n"}, "abc 123\n"},
        {{"사과\n"}, "\xBB\xE7\xB0\xFA\n"},
        {{"ß·½\n"}, "\xA9\xAC\xA1\xA4\xA8\xF6\n"},  // two bytes to two
        {{"\n"}, "\n"},
        {{""}, ""},
    };
    for (const Case &row : table)
        EXPECT_EQ(typed(row.pieces), row.expected) << row.pieces[0];
}

TEST(Utf8ToCp949, CharacterCutByTheEndOfAReadWaitsForTheRest)
{
    const Case table[] = {
        {{"\xEC\x82", "\xAC\n"}, "\xBB\xE7\n"},
        {{"a\xEC", "\x82", "\xAC" "b"}, "a\xBB\xE7" "b"},
        {{"\xF0\x9F", "\x98\x80\n"}, "?\n"},
        // Input ended before the rest came.
        {{"a\xEC\x82"}, "a?"},
        // The rest never comes: the start is one '?', the next read as it is.
        {{"\xEC\x82", "x\n"}, "?x\n"},
    };
    for (const Case &row : table)
        EXPECT_EQ(typed(row.pieces), row.expected) << row.pieces[0];
}

// An overlong form would smuggle in a byte such as NUL or DEL: each of its
// bytes is a '?' of its own.
TEST(Utf8ToCp949, OverlongFormsBecomeQuestionMarks)
{
    const Case table[] = {
        {{"\xC0\x80\n"}, "??\n"},
        {{"\xC1\xBF\n"}, "??\n"},
        {{"\xE0\x80\x80\n"}, "???\n"},
        {{"\xE0\x9F\xBF\n"}, "???\n"},
        {{"\xF0\x80\x80\x80\n"}, "????\n"},
        {{"\xF0\x8F\xBF\xBF\n"}, "????\n"},
    };
    for (const Case &row : table)
        EXPECT_EQ(typed(row.pieces), row.expected) << row.pieces[0];
}

TEST(Utf8ToCp949, NoCp949FormOrMalformedBecomesQuestionMark)
{
    const Case table[] = {
        {{"\xF0\x9F\x98\x80\n"}, "?\n"},  // four bytes, beyond the BMP
        {{"a😀b\n"}, "a?b\n"},
        {{"é\n"}, "?\n"},
        {{"กข\n"}, "??\n"},
        {{"\x80\n"}, "?\n"},              // a lone continuation byte
        {{"\xEC\x82" "a\n"}, "?a\n"},     // cut short: one '?' for the start
        {{"\xC0\xAF\n"}, "??\n"},         // overlong
        {{"\xED\xA0\x80\n"}, "???\n"},    // a surrogate
        {{"\xF4\x90\x80\x80\n"}, "????\n"},  // beyond U+10FFFF
        {{"\xF5\xFF\xFE\n"}, "???\n"},
        {{"\xEC\x82\xEC\x82\xAC\n"}, "?\xBB\xE7\n"},
    };
    for (const Case &row : table)
        EXPECT_EQ(typed(row.pieces), row.expected) << row.pieces[0];
}

}  // namespace
