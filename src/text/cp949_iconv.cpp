/*
 * Converts one buffer per call through a descriptor kept in static storage for its direction. A
 * call picks its Converter, opens it if untried, resets it, converts, then flushes what the
 * descriptor still holds.
 */
#include "cp949_iconv.h"

#include <iconv.h>

static const iconv_t NO_CONVERTER = (iconv_t)-1;

struct Converter {
    const char *to;
    const char *from;
    bool tried;
    iconv_t cd;
};

static Converter to_utf8 = {"UTF-8", "CP949", false, nullptr};
static Converter from_utf8 = {"CP949", "UTF-8", false, nullptr};

bool cp949_iconv(Cp949Direction direction, const char *in, size_t length, char *out, size_t room,
                 size_t *written)
{
    *written = 0;
    Converter *converter = direction == Cp949Direction::to_utf8 ? &to_utf8 : &from_utf8;
    // A failed open also counts as tried, so later calls return false without another iconv_open.
    if (!converter->tried) {
        converter->cd = iconv_open(converter->to, converter->from);
        converter->tried = true;
    }
    iconv_t cd = converter->cd;
    if (cd == NO_CONVERTER)
        return false;
    // From the initial state: a failed conversion leaves none behind.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in_next = const_cast<char *>(in);  // iconv reads it only
    size_t in_left = length;
    char *out_next = out;
    size_t out_left = room;
    size_t result = iconv(cd, &in_next, &in_left, &out_next, &out_left);
    // The call without input writes any closing shift sequence, which needs room in out too.
    bool done = result != (size_t)-1 && in_left == 0 &&
                iconv(cd, nullptr, nullptr, &out_next, &out_left) != (size_t)-1;
    *written = room - out_left;
    return done;
}
