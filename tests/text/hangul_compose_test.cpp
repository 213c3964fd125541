// Conjoining jamo composed into syllables: whole sequences, a syllable
// taking a trailing consonant, and what must stay as it is.
#include <gtest/gtest.h>

#include <string>

#include "hangul_compose.h"

namespace {

std::string composed(std::string text)
{
    text.resize(compose_hangul(text.data(), text.size()));
    return text;
}

TEST(HangulCompose, TheStandardsArithmetic)
{
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"\u1100\u1161", "가"},                 // leading + vowel
        {"\u1112\u1175\u11C2", "힣"},           // the last syllable
        {"\u1109\u1161\u1100\u116A", "사과"},   // two syllables
        {"\u1100\u1161\u11A8", "각"},           // with a trailing consonant
        {"가\u11A8", "각"},                     // a syllable taking one
        {"각\u11A8", "각\u11A8"},               // one that has one already
        {"\u1100\u1100\u1161", "\u1100가"},     // a leading consonant alone stays
        {"\u1161", "\u1161"},                   // a vowel alone
        {"\u11A8", "\u11A8"},                   // a trailing consonant alone
        {"A\u1100\u1161B", "A가B"},             // inside other text
        {"\u1100\u11A8", "\u1100\u11A8"},       // leading + trailing: no syllable
        {"\u1100\u1161\u11A7", "가\u11A7"},     // U+11A7 is no trailing consonant
        {"\u1113\u1161", "\u1113\u1161"},       // old jamo beyond the modern set
        {"\xE1\x84", "\xE1\x84"},               // cut short
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(composed(c.in), c.out) << c.in;
}

}  // namespace
