// The columns a UTF-8 terminal gives the characters CP949 can hold.
#include "char_width.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CharWidth, WideAndFullwidthTakeTwoColumnsAllElseOne)
{
    struct {
        uint32_t code;
        size_t columns;
    } table[] = {
        {'A', 1},     {0x03B1, 1},  // α: ambiguous, one column outside East Asian locales
        {0x2500, 1},  {0x2605, 1},  // box drawing, star
        {0x1100, 2},  {0x3000, 2},  {0x3131, 2},  {0x3260, 2}, {0x3380, 2},
        {0x4E00, 2},  {0xAC00, 2},  {0xD7A3, 2},  {0xD7A4, 1}, {0xF900, 2},
        {0xFF01, 2},  {0xFF61, 1},  {0xFFE6, 2},  {0x303F, 1}, {0x20000, 2},
    };
    for (const auto &row : table)
        EXPECT_EQ(code_point_columns(row.code), row.columns) << std::hex << row.code;
}

TEST(CharWidth, Utf8TextCountsEachCharacter)
{
    const std::string text = "a가α";
    EXPECT_EQ(utf8_columns(text.data(), text.size()), 4u);
    EXPECT_EQ(utf8_columns("\xEA\xB0", 2), 2u);  // cut short: a column a byte
}

}  // namespace
