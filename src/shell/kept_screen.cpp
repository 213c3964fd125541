/*
 * Keeps one record of the shown bytes for the whole program: keep_shown adds them to the screen's
 * text and hands them on to keep_prompt, which starts over after a line end.
 */
#include "kept_screen.h"

#include <cstring>

#include "byte_buffer.h"

static KeptScreen kept;

const KeptScreen &kept_screen()
{
    return kept;
}

void keep_prompt(const char *bytes, size_t length)
{
    // Just past the last '\n', or 0 without one: for "ab\ncd" it is 3, so "cd" becomes the prompt.
    size_t after_line_end = length;
    while (after_line_end > 0 && bytes[after_line_end - 1] != '\n')
        after_line_end--;
    if (after_line_end > 0) {
        bytes += after_line_end;
        length -= after_line_end;
        kept.prompt_length = 0;
        kept.prompt_overflowed = false;
    }
    if (!append_bytes(kept.prompt, sizeof kept.prompt, &kept.prompt_length, bytes, length))
        kept.prompt_overflowed = true;
}

void keep_shown(const char *bytes, size_t length)
{
    if (!append_bytes(kept.text, sizeof kept.text, &kept.length, bytes, length))
        kept.overflowed = true;
    keep_prompt(bytes, length);
}

void forget_screen()
{
    kept.length = 0;
    kept.overflowed = false;
    kept.prompt_length = 0;
    kept.prompt_overflowed = false;
}
