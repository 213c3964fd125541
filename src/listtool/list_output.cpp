/*
 * Gathers standard output in one static buffer, while text for another stream empties that buffer
 * first and is then written directly. Formatted text reaches the same path through vprint_to and
 * put_text. A final output_flush is needed to send the tail and learn of failures.
 */
#include "list_output.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "byte_buffer.h"

struct PendingOutput {
    char bytes[64 * 1024];
    size_t length;
    int failure;  // errno of the first failed write, or 0
};
static PendingOutput pending;

static void write_stdout(const char *text, size_t length)
{
    // After the first failure later text is dropped, so the errno kept is the first one.
    if (pending.failure == 0 && !output_write(stdout, text, length))
        pending.failure = errno ? errno : EIO;
}

bool output_flush()
{
    if (pending.length > 0) {
        write_stdout(pending.bytes, pending.length);
        pending.length = 0;
    }
    errno = pending.failure;
    return pending.failure == 0;
}

void put_text(FILE *stream, const char *text, size_t length)
{
    if (stream != stdout) {
        output_flush();  // what was printed comes first
        output_write(stream, text, length);  // nowhere left to tell of a failure
        return;
    }
    gather_bytes(pending.bytes, sizeof pending.bytes, &pending.length, text, length, write_stdout);
}

void vprint_to(FILE *stream, const char *format, va_list args)
{
    char text[1024];
    va_list again;
    // The first vsnprintf uses up args, so a second pass needs its own copy.
    va_copy(again, args);
    int length = vsnprintf(text, sizeof text, format, args);
    // The terminator needs a byte too: 1023 bytes fit, 1024 take the longer way.
    if (length >= 0 && (size_t)length < sizeof text) {
        put_text(stream, text, (size_t)length);
    } else if (length > 0) {
        std::string longer((size_t)length + 1, '\0');
        vsnprintf(&longer[0], longer.size(), format, again);
        put_text(stream, longer.data(), (size_t)length);
    }
    va_end(again);
}

void print_to(FILE *stream, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vprint_to(stream, format, args);
    va_end(args);
}
