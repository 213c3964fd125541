// The POSIX terminal the program plays on: its settings, its alternate
// screen, the keys waiting in it, and the signals that must give it back.
//
// Whatever the program changes is put back as it was found: at the end of
// the run (terminal_give_back), on each signal whose default action ends
// the process (before the process ends by that same signal), and around a
// stop (Ctrl+Z), after which the program takes the terminal again once it
// is back in the foreground.  A program in the background never writes to
// the terminal nor changes its settings: the first time it would, the
// kernel stops it (SIGTTOU, for the whole group) until `fg`; and what
// would put the terminal back from the background leaves it alone, as
// another job's.  Output to a pipe or a file is never held.
#pragma once

#include <cstddef>

enum TerminalMode {
    MODE_AS_FOUND,  // the settings the program found: none of its own
    MODE_EDITING,   // no echo, no line editing by the terminal, no Ctrl+S
                    // flow control; Ctrl+C, Ctrl+\ and Ctrl+Z signal
    MODE_KEYS,      // as editing, but Ctrl+C and Ctrl+\ are keys too;
                    // Ctrl+Z still stops the program
};

// Takes the terminal keys are read from: standard input, or the process's
// controlling terminal.  False when there is none.  Once taken it stays
// so, and the signal handlers are installed.
bool terminal_take_input(bool from_stdin);

// Switches the terminal keys come from to mode.  From the background the
// program stops first, until it is continued in the foreground.
void terminal_set_mode(TerminalMode mode);

// Moves standard output, a terminal, to its alternate screen, once; also
// installs the signal handlers that give it back.
void terminal_take_screen();

// Puts the settings and the normal screen back, for the end of the run:
// neither a signal nor a stop and continue takes them again after it.
void terminal_give_back();

// The next byte typed, waiting at most timeout_ms (-1: for ever), or one of:
constexpr int TERMINAL_NOTHING = -1;  // nothing came in time
constexpr int TERMINAL_RESUMED = -2;  // the program was stopped and goes on again
constexpr int TERMINAL_GONE = -3;     // the terminal has hung up
constexpr int TERMINAL_RESIZED = -4;  // the window changed size
// Bytes already typed come first.  TERMINAL_RESUMED comes only when the
// program took the terminal back in the foreground after a stop: the
// screen and the line are to be drawn again.  A resume or a resize is
// reported once, by the read that returns it; one that comes while the
// read waits ends the wait at once (the handlers wake it, so none is lost
// between a check and the wait).
int terminal_read_byte(int timeout_ms);

// Puts back the byte terminal_read_byte gave last.
void terminal_unread_byte();

// The width in columns of the screen typed text is shown on.
size_t terminal_columns();

// True when the terminal's output turns a line feed into CR LF by itself.
bool terminal_adds_cr();

// Shows bytes on the terminal typed text belongs to: standard output when
// it is that terminal, else the controlling terminal opened for writing;
// nowhere when there is none.  The bytes are gathered and go out when the
// program next waits for a key (terminal_read_byte), pauses or gives the
// terminal back (terminal_flush), or when too many are gathered.
void terminal_write(const char *bytes, size_t length);

// Writes what terminal_write gathered, in one write, whole in the
// foreground or not at all.  From the background the program stops first,
// until it is continued in the foreground.
void terminal_flush();
