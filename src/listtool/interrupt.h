// Ctrl+C and the signals that ask a program to end, caught by the commands
// that change the list, so that they stop where nothing is half-done, put
// the list back and then end by the signal.
#pragma once

// Catches SIGINT, SIGTERM, SIGHUP and SIGQUIT (on Windows the console's
// control events) from now on.  A wait for the list's lock then ends at
// once; every other call goes on, and the command looks at
// interrupt_signal() where it can stop.
void interrupt_catch();

// The signal caught, or 0.
int interrupt_signal();

// Says in one line that the command was stopped and the list is as it
// was, then ends the program by the signal caught (on POSIX; so its
// parent sees it, and a shell's loop stops).  Returns the exit status,
// 128 + the signal's number, where the program is still running (Windows).
int interrupt_stop();
