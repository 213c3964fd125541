// The codes of the key wait, for the bytes terminals send.
#include "key_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Decodes the bytes of one key and pops the queue until it is empty, so a comparison checks the
// order of the codes and also that no extra code was queued.
std::vector<int> codes_of(const std::string &bytes)
{
    // The queue starts zeroed because the loop below relies on count being 0 before decoding.
    KeyQueue queue = {};
    decode_key(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(), &queue);
    std::vector<int> codes;
    while (queue.count > 0)
        codes.push_back(key_queue_pop(&queue));
    return codes;
}

bool incomplete(const std::string &bytes)
{
    return key_incomplete(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
}

TEST(KeyCodes, PlainKeysAreOneCode)
{
    EXPECT_EQ(codes_of("a"), std::vector<int>{'a'});
    EXPECT_EQ(codes_of("\x03"), std::vector<int>{3});  // Ctrl+C is a key
    EXPECT_EQ(codes_of("\r"), std::vector<int>{13});
    EXPECT_EQ(codes_of("\x1b"), std::vector<int>{27});  // Esc alone
}

TEST(KeyCodes, CursorAndFunctionKeysAreTwoCodes)
{
    // One key can come in several forms: ESC [ A, ESC O A and ESC [ 1 ; 5 A, which carries a
    // modifier, all give 0xE0, 0x48. The last row is no sequence, so Esc and the letter come out
    // as separate codes; its literal is split because a is a hex digit and would join the \x1b
    // escape.
    struct {
        const char *bytes;
        std::vector<int> codes;
    } table[] = {
        {"\x1b[A", {0xE0, 0x48}},    {"\x1b[B", {0xE0, 0x50}},   {"\x1b[C", {0xE0, 0x4D}},
        {"\x1b[D", {0xE0, 0x4B}},    {"\x1bOA", {0xE0, 0x48}},   {"\x1b[H", {0xE0, 0x47}},
        {"\x1b[F", {0xE0, 0x4F}},    {"\x1b[1~", {0xE0, 0x47}},  {"\x1b[4~", {0xE0, 0x4F}},
        {"\x1b[2~", {0xE0, 0x52}},   {"\x1b[3~", {0xE0, 0x53}},  {"\x1b[5~", {0xE0, 0x49}},
        {"\x1b[6~", {0xE0, 0x51}},   {"\x1bOP", {0x00, 0x3B}},   {"\x1bOS", {0x00, 0x3E}},
        {"\x1b[[A", {0x00, 0x3B}},   {"\x1b[15~", {0x00, 0x3F}}, {"\x1b[21~", {0x00, 0x44}},
        {"\x1b[23~", {0xE0, 0x85}},  {"\x1b[24~", {0xE0, 0x86}}, {"\x1b[1;5A", {0xE0, 0x48}},
        {"\x1b[7~", {0xE0, 0x47}},   {"\x1b[8~", {0xE0, 0x4F}},  // rxvt's Home and End
        {"\x1b" "a", {27, 'a'}},
    };
    // The label skips the leading ESC, so a failure message does not send a live escape sequence
    // to the terminal.
    for (const auto &row : table)
        EXPECT_EQ(codes_of(row.bytes), row.codes) << row.bytes + 1;
}

TEST(KeyCodes, KnowsWhenAKeysBytesAreComplete)
{
    // Esc alone counts as incomplete here, though decode_key turns the same single byte into 27:
    // more bytes may follow, but none have to.
    EXPECT_TRUE(incomplete("\x1b"));
    EXPECT_TRUE(incomplete("\x1b["));
    EXPECT_TRUE(incomplete("\x1b[1"));
    EXPECT_TRUE(incomplete("\x1b[1;5"));
    EXPECT_FALSE(incomplete("\x1b[1;5A"));
    EXPECT_TRUE(incomplete("\x1bO"));
    EXPECT_FALSE(incomplete("\x1bOP"));
    // The second [ does not end the sequence as a letter would; one more byte is due.
    EXPECT_TRUE(incomplete("\x1b[["));
    EXPECT_FALSE(incomplete("\x1b[[A"));
    EXPECT_FALSE(incomplete("a"));
    EXPECT_TRUE(incomplete("\xEC\x82"));  // UTF-8 사 cut short
    EXPECT_FALSE(incomplete("\xEC\x82\xAC"));
    EXPECT_FALSE(incomplete("\xEC" "a"));  // no continuation: stop
}

TEST(KeyCodes, ACp949TerminalsLeadByteBringsOneMore)
{
    auto incomplete_cp949 = [](const std::string &bytes) {
        return key_incomplete_cp949(reinterpret_cast<const unsigned char *>(bytes.data()),
                                    bytes.size());
    };
    EXPECT_TRUE(incomplete_cp949("\xB0"));  // not a UTF-8 lead byte
    EXPECT_FALSE(incomplete_cp949("\xB0\xA1"));
    EXPECT_TRUE(incomplete_cp949("\x81"));
    // A CP949 trail byte may be an ASCII letter, so A completes the character.
    EXPECT_FALSE(incomplete_cp949("\x81" "A"));
    EXPECT_TRUE(incomplete_cp949("\xEC"));
    // These two bytes are a whole CP949 character, while the UTF-8 check above still waits for a
    // third.
    EXPECT_FALSE(incomplete_cp949("\xEC\x82"));
    EXPECT_FALSE(incomplete_cp949("\x80"));
    EXPECT_FALSE(incomplete_cp949("a"));
    EXPECT_TRUE(incomplete_cp949("\x1b["));
    EXPECT_FALSE(incomplete_cp949("\x1b[A"));
}

// A byte that cannot go on a character begun starts the next key; any
// byte goes on an escape sequence.
TEST(KeyCodes, KnowsWhichByteGoesOnAKey)
{
    // next is cast to unsigned char because '\x82' is negative where char is signed.
    auto takes = [](const std::string &bytes, char next, bool cp949) {
        return key_takes(reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size(),
                         (unsigned char)next, cp949);
    };
    EXPECT_TRUE(takes("\xEC", '\x82', false));
    EXPECT_TRUE(takes("\xEC\x82", '\xAC', false));
    EXPECT_FALSE(takes("\xEC", 'a', false));
    EXPECT_FALSE(takes("\xE0", '\x80', false));  // overlong
    EXPECT_FALSE(takes("\xEC", '\x1b', false));
    EXPECT_TRUE(takes("\xB0", '\xA1', true));
    EXPECT_TRUE(takes("\x81", 'A', true));
    // The digit 1 is 0x31, below 0x41, the lowest CP949 trail byte, so it starts a key of its own.
    EXPECT_FALSE(takes("\xB0", '1', true));
    EXPECT_FALSE(takes("\xB0", '\r', true));
    EXPECT_TRUE(takes("\x1b", '[', false));
    EXPECT_TRUE(takes("\x1b[", '\xB0', true));
}

}  // namespace
