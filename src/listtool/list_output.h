// Everything wordguess-list prints goes through here: on POSIX straight to
// the C library's streams; on Windows to a console through its Unicode
// output, the program's CP949 turned into UTF-16, and to a pipe or a file
// as the CP949 bytes they are.  Each call is to hold whole characters.
#pragma once

#include <cstdarg>
#include <cstdio>

// Formats and prints to stream, standard output or standard error.
void print_to(FILE *stream, const char *format, ...) __attribute__((format(printf, 2, 3)));
void vprint_to(FILE *stream, const char *format, va_list args)
    __attribute__((format(printf, 2, 0)));

// Prints length bytes of text as they are.
void put_text(FILE *stream, const char *text, size_t length);
