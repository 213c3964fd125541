// The terminal's own encoding was chosen by the texts themselves: bytes.
#include "list_output.h"

#include "write_all.h"

bool output_write(FILE *stream, const char *text, size_t length)
{
    return write_all(fileno(stream), text, length);
}
