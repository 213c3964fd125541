// Typed input, buffered a line at a time.
//
// The console reads standard input through one LineInput.  The logic lives
// apart from the platform so that it can be tested on any byte source.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console.h"

// Fills buf with up to size bytes; returns how many, 0 at end of input.
using InputSource = size_t (*)(char *buf, size_t size, void *context);

struct LineInput {
    InputSource source;
    void *context;
    // A terminal delivers at most one line per fill: once the buffer is
    // empty the line being read is over, unless the last fill took all the
    // room there was (a long line comes in several fills, all full but the
    // last).  Other sources are read on until the line feed.
    bool line_per_fill;
    // Text-mode reading of files and pipes: CR LF reads as LF.
    bool crlf_as_lf;
    bool line_delivered;  // a read has reached the line not yet read to its end
    size_t pos;
    size_t len;
    char buffer[4096];
};

// A terminal delivers a line per fill; a pipe or file is read in text
// mode, where CR LF reads as LF.
void input_init(LineInput *in, InputSource source, void *context, bool terminal);

enum NumberStatus {
    NUMBER_READ,
    NUMBER_NONE,          // the next byte is no digit (a sign may have gone)
    NUMBER_END_OF_INPUT,  // end of input before any digit
};

NumberStatus input_read_number(LineInput *in, int32_t *number);
void input_discard_line(LineInput *in);
int input_read_char(LineInput *in);
LineStatus input_read_line(LineInput *in, char *buf, size_t size);
