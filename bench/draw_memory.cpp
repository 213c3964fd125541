// draw_memory draw: in the current folder, draws a word from dic.txt as
// the program does, then prints the peak resident memory, the resident
// memory now and the private memory now, in KiB.  The private memory is
// what the process itself holds.
#include <cstdio>
#include <cstring>

#include "wordlist.h"

// The value of the first line of file that starts with key, in kB.
static long kib_of(const char *file, const char *key)
{
    FILE *fp = fopen(file, "r");
    if (!fp)
        return -1;
    char line[256];
    long value = -1;
    size_t length = strlen(key);
    while (fgets(line, sizeof line, fp)) {
        if (strncmp(line, key, length) == 0) {
            sscanf(line + length, "%ld", &value);
            break;
        }
    }
    fclose(fp);
    return value;
}

static void print_memory(long long words)
{
    long resident = kib_of("/proc/self/smaps_rollup", "Rss:");
    long clean = kib_of("/proc/self/smaps_rollup", "Private_Clean:");
    long dirty = kib_of("/proc/self/smaps_rollup", "Private_Dirty:");
    printf("%lld %ld %ld %ld\n", words, kib_of("/proc/self/status", "VmHWM:"), resident,
           clean + dirty);
}

int main(int argc, char **argv)
{
    if (argc != 2 || strcmp(argv[1], "draw") != 0)
        return 2;
    char quiz[WORD_SIZE];
    bool drawn = pick_word_seeded(quiz, 1);
    print_memory(drawn);
    return 0;
}
