/*
 * Both forms share one rule; the word form works in place.
 */
#include "upper_case.h"

int upper_letter(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

void upper_word(char *s)
{
    for (; *s; s++)
        *s = (char)upper_letter((unsigned char)*s);
}
