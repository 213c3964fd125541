// draw_memory draw|mapped: in the current folder, draws a word from dic.txt
// as the program does, or counts its words with the reader mapping the
// file, then prints the peak resident memory, the resident memory now and
// the private memory now, in KiB.  The mapped file's pages are resident
// but shared with the page cache; the private memory is what the process
// itself holds.
#include <cstdio>
#include <cstring>

#include "word_reader.h"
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

static WordReader reader;

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    if (strcmp(argv[1], "draw") == 0) {
        char quiz[WORD_SIZE] = {};
        pick_word_seeded(quiz, 1);
        print_memory(quiz[0] != '\0');
        return 0;
    }
    if (strcmp(argv[1], "mapped") != 0 || !word_reader_open(&reader, DIC_FILE))
        return 2;
    reader.mapping = true;
    long long words = count_words(&reader);
    print_memory(words);  // the last window still mapped
    word_reader_close(&reader);
    return 0;
}
