// How a test puts the fault shim (fault_shim.cpp) into the built program.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// The LD_PRELOAD list that brings a library of the tests'.
inline std::string preload_list(const std::string &library)
{
#if defined(WORDGUESS_SANITIZED)
    // The sanitizer's runtime must come first.
    return std::string(WORDGUESS_ASAN_RUNTIME) + ":" + library;
#else
    return library;
#endif
}

// The LD_PRELOAD list that brings the shim.
inline std::string shim_preload()
{
    return preload_list(WORDGUESS_FAULT_SHIM);
}

// Why the shim cannot reach the program (another build, or a sanitizer
// runtime linked statically), or nothing.
inline std::optional<std::string> shim_unusable()
{
    if (getenv("WORDGUESS_RUNNER") || getenv("WORDGUESS_PROGRAM"))
        return "the shim reaches only the native program";
#if defined(WORDGUESS_SANITIZED)
    if (std::string(WORDGUESS_ASAN_RUNTIME).find('/') == std::string::npos)
        return "no shared AddressSanitizer runtime to preload before the shim";
#endif
    return std::nullopt;
}
