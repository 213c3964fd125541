// Data installed beside the programs, found from where the running one is,
// so that an install under any prefix, or moved, still finds its own.
#pragma once

#include <cstddef>

// Writes to out (size bytes) the path relative taken from the folder of the
// file program: "/p/bin/tool" and "../share/locale" give
// "/p/bin/../share/locale".  False when program names no folder, relative
// is empty or absolute, or the path does not fit.
bool path_beside(const char *program, const char *relative, char *out, size_t size);

// path_beside for the running program's file, its links resolved.  False
// when the system does not tell where it is.
bool path_beside_program(const char *relative, char *out, size_t size);
