// How both programs treat signals.  A handler goes only where the action
// found at start is the default and ends the process: a signal the caller
// ignored (nohup) stays ignored, one caught before main (a sanitizer's)
// stays caught.  Whoever catches an ending cleans up, then dies by the
// same signal, so that its parent sees what stopped it.
#pragma once

// Whether the signal's default action ends the process and it may be
// caught.
bool signal_ends_process(int signal_number);

// Installs handler where the signal's action is the default.  A handler
// that interrupts_calls makes a waiting call return EINTR; otherwise the
// call goes on.  Every signal is held back while a handler runs.
void signal_catch_if_default(int signal_number, void (*handler)(int), bool interrupts_calls);

// The same whatever the action is: for a handler that took the default
// back to stop the process and must be in place for the next stop.
void signal_catch(int signal_number, void (*handler)(int), bool interrupts_calls);

// Puts the default action back and raises the signal, unblocked: the
// process ends by it, or stops and returns here once continued.  Safe in
// a handler.
void signal_take_default(int signal_number);

// A file-size limit then comes back from a write as EFBIG instead of
// ending the program.  Ignored at exec, it stays ignored in what the
// program runs.
void signal_ignore_file_size_limit();

// Ctrl+C and the signals that ask a program to end (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT): from now on each one caught is only recorded, for a
// program that stops where nothing is half-done.
void signal_record_endings();

// The ending recorded, or 0.
int signal_recorded();

// Waits until fd can be read (fd < 0: nothing to read), timeout_ms passes
// (< 0: no limit), or an ending is recorded, whenever it arrives: 1 ready,
// 0 time is up or another signal came, -1 an ending, with errno EINTR.
int signal_wait(int fd, int timeout_ms);
