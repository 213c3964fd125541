// Conversions through iconv; standard input is bytes already.
#include "list_platform.h"

#include <iconv.h>

static const iconv_t NO_CONVERTER = (iconv_t)-1;

struct Converter {
    const char *to;
    const char *from;
    bool tried;
    iconv_t cd;
};

static Converter cp949_to_utf8 = {"UTF-8", "CP949", false, nullptr};
static Converter utf8_to_cp949 = {"CP949", "UTF-8", false, nullptr};

// One conversion of a whole text, from the initial state; each direction's
// descriptor is opened at first use and kept.
static bool convert(Converter *converter, const char *in, size_t length, char *out, size_t room,
                    size_t *written)
{
    *written = 0;
    if (!converter->tried) {
        converter->cd = iconv_open(converter->to, converter->from);
        converter->tried = true;
    }
    iconv_t cd = converter->cd;
    if (cd == NO_CONVERTER)
        return false;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in_next = const_cast<char *>(in);
    size_t in_left = length;
    char *out_next = out;
    size_t out_left = room;
    size_t result = iconv(cd, &in_next, &in_left, &out_next, &out_left);
    // A text cut inside a character is no text either.
    bool done = result != (size_t)-1 && in_left == 0 &&
                iconv(cd, nullptr, nullptr, &out_next, &out_left) != (size_t)-1;
    *written = room - out_left;
    return done;
}

bool text_cp949_to_utf8(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return convert(&cp949_to_utf8, in, length, out, room, written);
}

bool text_utf8_to_cp949(const char *in, size_t length, char *out, size_t room, size_t *written)
{
    return convert(&utf8_to_cp949, in, length, out, room, written);
}

void binary_standard_input()
{
}
