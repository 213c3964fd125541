// Menu choice 2: the dialogue of adding a word to the list.
#pragma once

// Asks for a word and saves it, upper-cased, at the end of the list,
// telling the player what became of it.
void add_word();
