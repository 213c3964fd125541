// What the screen shows since it was last cleared, as shown (control
// bytes made '?'), to draw it again after the program was stopped and
// continued, on Ctrl+L or at a new width; and what was shown since the
// last line end: the prompt a typed line follows.
#pragma once

#include <cstddef>

struct KeptScreen {
    char text[8192];        // the screen since the clear
    size_t length;
    bool overflowed;        // too long to keep: not drawn again
    char prompt[512];       // the screen since the last line end
    size_t prompt_length;
    bool prompt_overflowed;  // too long to keep: the line is drawn in place
};

const KeptScreen &kept_screen();

// Notes bytes shown on the terminal.
void keep_shown(const char *bytes, size_t length);

// Notes bytes that may be shown (standard output is no terminal): only
// as the prompt, which is never drawn over.
void keep_prompt(const char *bytes, size_t length);

// A clear: nothing shown.
void forget_screen();
