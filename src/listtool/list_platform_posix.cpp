// Conversions through iconv; standard input is bytes already.
#include "list_platform.h"

#include "cp949_iconv.h"

bool text_cp949_to_utf8(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return cp949_iconv(Cp949Direction::to_utf8, in, length, out, room, written);
}

bool text_utf8_to_cp949(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return cp949_iconv(Cp949Direction::from_utf8, in, length, out, room, written);
}

void binary_standard_input()
{
}
