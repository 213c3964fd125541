// The input of an import: its files read in turn, a block at a time, and
// split at white space as the list is split (split_block).  The input is
// read so that an ending signal stops a wait for it at once.
#pragma once

#include <cstddef>

#include "word_filter.h"

struct ImportInput;

// A piece of the input: its bytes, at most PIECE_MAX + 1 of them, and its
// length, PIECE_MAX + 1 for any longer piece.  Returns false when it filled
// what it fills: the pieces stop after this one until asked again.
using TakePiece = bool (*)(void *context, const char *piece, size_t length);

enum class InputState { more, ended, failed };

// The input of the files (standard input for none; "-" is standard input
// too).  A UTF-8 signature at the start of a file is no part of its first
// piece when from is UTF-8.
ImportInput *import_input_open(const char *const *files, int file_count, Encoding from);

// Hands the input's next pieces to take, in order, until take returns
// false (more), the input ends (ended), or it cannot be read (failed: it
// has said why, unless a signal stopped it).
InputState import_input_take(ImportInput *input, TakePiece take, void *context);

void import_input_close(ImportInput *input);
