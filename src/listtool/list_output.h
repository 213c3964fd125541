// Everything wordguess-list prints goes through here.  Standard output is
// gathered and written in large pieces; standard error is written at once,
// a line at a time, after what standard output holds.  On Windows a
// console gets the program's CP949 through its Unicode output; pipes and
// files get the CP949 bytes as they are.  Each call is to hold whole
// characters.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

// Formats and prints to stream, stdout or stderr.
void print_to(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
void vprint_to(FILE *stream, const char *format, va_list args)
    __attribute__((format(printf, 2, 0)));

// Prints length bytes of text as they are.
void put_text(FILE *stream, const char *text, size_t length);

// Writes what standard output holds.  False, with the reason in errno,
// when any write to standard output has failed so far.
bool output_flush();

// The platform's part: writes the bytes to stream's file.  False, with
// errno set, when they could not all be written.
bool output_write(FILE *stream, const char *text, size_t length);
