// One game of guessing, from the draw of the word to its outcome.
#pragma once

// Menu choice 1.
void play_game();
