// What each platform provides to wordguess-list: conversion between the
// input's encoding and CP949, and standard input as bytes.
#pragma once

#include <cstddef>
#include <cstdio>

#include "dic_file.h"

// Converts CP949 text to UTF-8 into out (room bytes).  False when the text
// holds a byte sequence that is no CP949 character, or out is too small.
bool text_cp949_to_utf8(const char *in, size_t length, char *out, size_t room, size_t *written);

// Converts valid UTF-8 text to CP949 into out (room bytes).  False when a
// character has no CP949 form, or out is too small.
bool text_utf8_to_cp949(const char *in, size_t length, char *out, size_t room, size_t *written);

// The encoding of the words on the command line: CP949 where the locale
// (on Windows the code page) is Korean's, UTF-8 otherwise.
bool arguments_in_cp949();

// Standard input delivers its bytes unchanged.
void binary_standard_input();

// Reads up to size bytes of input into block; *got is 0 at its end.  An
// ending signal caught (interrupt_catch) stops a wait for input at once,
// whenever it comes: false with errno EINTR then, false with the reason
// when reading fails.
bool read_input(FILE *input, char *block, size_t size, size_t *got);

// True when standard input is a terminal, someone typing.
bool standard_input_is_terminal();

// The keys that end typed input on this system, as the user presses them.
const char *end_of_input_keys();

// Standard input as a file to be read at any offset, as a list is: itself
// when it is a regular file, else a copy of all of it in a temporary file
// that goes when closed.  False when the copy fails (system_reason says why).
bool standard_input_as_file(DicFile *file);

// True when the words printed for the user are to be UTF-8; otherwise they
// go out as the CP949 they are.  To a terminal, as the game shows them.
bool output_speaks_utf8();

// Forgets the reason of an earlier failure, before calls whose failure is
// to be told with its reason.
void forget_system_reason();

// Why the last system call failed, as the system words it; a text of its
// own when the system recorded no reason.
const char *system_reason();

// Memory for the check's hashes, taken from the system as it is used:
// reserved whole, then made ready ahead in large steps.  On the machines
// measured, a page touched for the first time on its own costs many times
// a page made ready among many.  reserve gives null when refused; prepare
// false when the pages cannot be had: the system is out of memory.
void *list_memory_reserve(size_t bytes);
bool list_memory_prepare(void *at, size_t bytes);
void list_memory_release(void *at, size_t bytes);
