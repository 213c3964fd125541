/*
 * Keeps the mask byte for byte parallel to the hidden word, so one index serves both.
 */
#include "board.h"

#include <cstring>

#include "console.h"

void fill_mask(char *show, size_t len)
{
    memset(show, '_', len);
    // show needs room for len + 1 bytes.
    show[len] = '\0';
}

bool reveal(char ch, const char *quiz, char *show)
{
    bool hit = false;
    for (size_t i = 0; quiz[i] != '\0'; i++) {
        if (quiz[i] == ch) {
            // With quiz APPLE and ch P, _____ becomes _PP__.
            show[i] = ch;
            hit = true;
        }
    }
    return hit;
}

void print_spaced(const char *text)
{
    console_printf("\n\n\n\t\t\t");
    for (size_t i = 0; text[i] != '\0'; i++)
        console_printf("%c   ", text[i]);
    console_printf("\n\n");
}
