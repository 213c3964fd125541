// The terminal's own encoding was chosen by the texts themselves: as
// bytes, through the C library's streams.
#include "list_output.h"

void print_to(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vfprintf(stream, format, args);
    va_end(args);
}

void vprint_to(FILE *stream, const char *format, va_list args)
{
    vfprintf(stream, format, args);
}

void put_text(FILE *stream, const char *text, size_t length)
{
    fwrite(text, 1, length, stream);
}
