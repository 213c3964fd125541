// wordguess-list show: the words the game sees, readable.
#pragma once

// Prints the words of the list at path ("-": standard input) that the game
// counts, in its order, one a line, each after its line number when
// numbered.  Returns the exit status: 0 shown, 2 the list cannot be read.
int run_show(const char *path, bool numbered);
