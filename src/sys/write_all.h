// The one way bytes leave the programs: to a terminal, a pipe, the word
// list or its replacement.
#pragma once

#include <cstddef>
#include <cstdint>

// Writes all length bytes to handle (a file descriptor on POSIX, a HANDLE
// on Windows), going on after a signal and after a short write.  False on
// the first failure, with the system's reason in errno (ENOSPC, EFBIG,
// EPIPE ...); the bytes written before it stay written.
bool write_all(intptr_t handle, const void *bytes, size_t length);
