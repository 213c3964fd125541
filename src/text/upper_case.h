// Upper case as the word list keeps words: a to z only, byte by byte,
// whatever the locale, so that CP949 bytes pass unchanged.
#pragma once

int upper_letter(int c);
void upper_word(char *s);
