// The line being typed at a terminal, drawn as the player edits it: after
// the prompt, drawn again with it; where the prompt is not known
// (standard output is no terminal), from where the typing started; on a
// terminal that cannot move the cursor, by echo and Backspace alone.
#pragma once

#include "line_editor.h"

// Reads one line at the terminal into edited_line().  False at end of
// input (Ctrl+D on an empty line).
bool edit_line();

// The line edit_line read last, without its line end.
const EditedLine &edited_line();

// Draws the kept screen again, and the line when editing: after the
// program was continued (the alternate screen came back empty), on
// Ctrl+L, or at a new width.
void draw_screen_again(bool editing);
