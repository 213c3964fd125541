// What goes out to a terminal: the program's text in the terminal's
// encoding; and what the terminal's name and locale say it can do.
#pragma once

#include <cstddef>

// Empties the window and puts the cursor home.
inline constexpr char CLEAR_SCREEN[] = "\x1b[H\x1b[2J";

// True when the locale variables name UTF-8 (or anything but CP949): text
// is converted on the way out and typed text on the way in.
bool terminal_speaks_utf8();

// False for the names of terminals that cannot move the cursor or switch
// screens: "dumb" (shell buffers of editors, some IDE consoles), "emacs"
// and "cons25", compared ignoring case.  A missing name says nothing
// against the terminal.
bool terminal_moves_cursor(const char *term);

// True when TERM names a terminal that cannot move the cursor: lines are
// echoed as typed and screens follow one another.
bool terminal_is_plain();

// Text (CP949) to the terminal in its encoding.  A lead byte at the end
// waits for its trail byte in the next call, or for show_pending().
void show(const char *bytes, size_t length);

// Shows a lead byte still waiting for its trail byte, as the terminal can.
void show_pending();

// The program's own bytes (cursor moves, clears) to the terminal as they
// are.  What is shown or put out goes out when the program next waits
// (terminal_write).
void put_out(const char *bytes, size_t length);
