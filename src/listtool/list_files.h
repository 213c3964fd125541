// Opening the files wordguess-list reads, and its one-line complaints.
#pragma once

#include <cstdio>

#include "dic_file.h"

// Prints "wordguess-list: " and the message, translated and formatted, and
// a line feed to standard error.
void complain(const char *format, ...) __attribute__((format(printf, 1, 2)));

// True when path names a file, or anything but a folder when regular is
// false, or nothing at all when missing_ok is set; otherwise says why not.
bool path_will_do(const char *path, bool regular, bool missing_ok);

// Opens path for reading bytes when it is a regular file; otherwise says
// why not and returns null.
FILE *open_for_reading(const char *path);

// Opens the word list at path for reading as the game does: only a regular
// file; otherwise says why not and returns false.  "-" is standard input.
bool open_list_for_reading(DicFile *file, const char *path);

// How the list at path is named in messages: "-" is standard input.
const char *list_name(const char *path);

// Copies the rest of standard input to copy; false when a read or a write
// failed, with errno telling why.
bool copy_standard_input(FILE *copy);
