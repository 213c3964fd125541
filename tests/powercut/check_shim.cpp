// Preloaded into the game when the power-cut check reads a crash state
// with it, so that a draw picks the word the check asks for, a game that
// misses ends at once, and words saved in a copy that is thrown away are
// not forced onto the disk one by one:
//
//   WORDGUESS_CLOCK=file     each call of time() gives the next number of
//                            the file (one a line); the last one again
//                            once they run out
//   WORDGUESS_NO_PAUSE=1     nanosleep returns at once
//   WORDGUESS_NO_FLUSH=1     fsync and fdatasync do nothing
#include <dlfcn.h>
#include <unistd.h>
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

static bool flushes_skipped()
{
    const char *no_flush = getenv("WORDGUESS_NO_FLUSH");
    return no_flush && strcmp(no_flush, "1") == 0;
}

extern "C" int fsync(int fd)
{
    using fsync_fn = int (*)(int);
    static fsync_fn real_fsync = reinterpret_cast<fsync_fn>(dlsym(RTLD_NEXT, "fsync"));
    return flushes_skipped() ? 0 : real_fsync(fd);
}

extern "C" int fdatasync(int fd)
{
    using fdatasync_fn = int (*)(int);
    static fdatasync_fn real_fdatasync = reinterpret_cast<fdatasync_fn>(dlsym(RTLD_NEXT, "fdatasync"));
    return flushes_skipped() ? 0 : real_fdatasync(fd);
}
