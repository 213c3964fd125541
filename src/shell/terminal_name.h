// What the terminal's name (the TERM variable) says it can do.
#pragma once

// False for the names of terminals that cannot move the cursor or switch
// screens: "dumb" (shell buffers of editors, some IDE consoles), "emacs"
// and "cons25", compared ignoring case.  A missing name says nothing
// against the terminal.
bool terminal_moves_cursor(const char *term);
