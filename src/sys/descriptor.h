// The POSIX descriptor in a handle that is a descriptor on POSIX and a
// HANDLE on Windows.
#pragma once

#include <cstdint>

inline int descriptor(intptr_t handle)
{
    return (int)handle;
}
