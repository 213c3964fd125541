// Preloaded into the game by the power-cut check, so that a draw picks the
// word the check asks for and a game that misses ends at once:
//
//   WORDGUESS_CLOCK=file     each call of time() gives the next number of
//                            the file (one a line); the last one again
//                            once they run out
//   WORDGUESS_NO_PAUSE=1     nanosleep returns at once
#include <dlfcn.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" time_t time(time_t *out)
{
    static FILE *clock = nullptr;
    static bool opened = false;
    static long long last = 0;
    if (!opened) {
        opened = true;
        const char *path = getenv("WORDGUESS_CLOCK");
        clock = path ? fopen(path, "re") : nullptr;
    }
    if (!clock) {
        using time_fn = time_t (*)(time_t *);
        static time_fn real_time = reinterpret_cast<time_fn>(dlsym(RTLD_NEXT, "time"));
        return real_time(out);
    }
    long long next;
    if (fscanf(clock, "%lld", &next) == 1)
        last = next;
    if (out)
        *out = (time_t)last;
    return (time_t)last;
}

extern "C" int nanosleep(const struct timespec *wanted, struct timespec *left)
{
    using nanosleep_fn = int (*)(const struct timespec *, struct timespec *);
    static nanosleep_fn real_nanosleep = reinterpret_cast<nanosleep_fn>(dlsym(RTLD_NEXT, "nanosleep"));
    const char *no_pause = getenv("WORDGUESS_NO_PAUSE");
    if (!no_pause || strcmp(no_pause, "1") != 0)
        return real_nanosleep(wanted, left);
    if (left)
        *left = timespec{};
    return 0;
}
