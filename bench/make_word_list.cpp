// make_word_list FILE MEGABYTES: writes a list for the timing script.
#include <cstdio>
#include <cstdlib>

#include "word_list_maker.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make_word_list FILE MEGABYTES\n");
        return 2;
    }
    char *end;
    double megabytes = strtod(argv[2], &end);
    // strtod leaves end at the first character it could not use, so 10x is refused.
    if (*end != '\0' || megabytes <= 0) {
        fprintf(stderr, "make_word_list: bad size %s\n", argv[2]);
        return 2;
    }
    FILE *fp = fopen(argv[1], "wb");
    if (!fp) {
        perror(argv[1]);
        return 1;
    }
    bool written = write_word_list(fp, (uint64_t)(megabytes * 1000 * 1000));
    // The close comes first so that it runs even after a failed write; it also flushes, so it can
    // fail by itself.
    if (fclose(fp) != 0 || !written) {
        perror(argv[1]);
        return 1;
    }
    return 0;
}
