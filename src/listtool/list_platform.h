// What each platform provides to wordguess-list: conversion between the
// input's encoding and CP949, and standard input as bytes.
#pragma once

#include <cstddef>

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

// Memory for the check's hashes, taken from the system as it is used:
// reserved whole, then made ready ahead in large steps.  On the machines
// measured, a page touched for the first time on its own costs many times
// a page made ready among many.  reserve gives null when refused; prepare
// false when the pages cannot be had.
void *list_memory_reserve(size_t bytes);
bool list_memory_prepare(void *at, size_t bytes);
void list_memory_release(void *at, size_t bytes);
