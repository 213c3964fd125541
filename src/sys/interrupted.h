// System calls that a signal may interrupt before they have done anything.
#pragma once

#include <cerrno>

// Makes the call again while it fails with EINTR, and returns what it
// returned last: calls that fail return -1.
template <class Call>
auto retry_interrupted(Call call)
{
    auto result = call();
    while (result == -1 && errno == EINTR)
        result = call();
    return result;
}
