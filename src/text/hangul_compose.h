// Hangul written as conjoining jamo (a leading consonant, a vowel and an
// optional trailing consonant, U+1100 to U+11FF), as macOS keeps file names
// and much pasted text, composed into the syllables CP949 holds, by the
// arithmetic of the Unicode standard.
#pragma once

#include <cstddef>

// Composes every such sequence in the UTF-8 text in place, and a
// syllable of two jamo followed by a trailing consonant; returns the new
// length, never more than the old.  Everything else stays as it is.
size_t compose_hangul(char *text, size_t length);
