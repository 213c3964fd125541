// wordguess-list check: what the game makes of a word list.
#pragma once

// Reads the list at path as the game reads it and prints a report.
// Returns the exit status: 0 nothing to fix, 1 something to fix, 2 the list
// cannot be read.
int run_check(const char *path);
