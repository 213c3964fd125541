/*
 * Turns a fixed-seed generator into lines of letters, given out as one string or through a 64 KiB
 * block to a file. A line that a block cuts short waits in pending for the next fill, so the block
 * size leaves no trace in the bytes.
 */
#include "word_list_maker.h"

#include <algorithm>

// Fills block with the next bytes of the list.
struct ListMaker {
    uint32_t state = 12345;
    std::string pending;  // a line not yet handed out

    uint32_t next()
    {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps, so eight are dropped.
        return state >> 8;
    }

    void fill(char *block, size_t size)
    {
        size_t used = 0;
        while (used < size) {
            if (pending.empty()) {
                size_t letters = 2 + next() % 11;
                for (size_t i = 0; i < letters; i++)
                    pending += (char)('A' + next() % 26);
                pending += "\r\n";
            }
            size_t take = std::min(size - used, pending.size());
            pending.copy(block + used, take);
            pending.erase(0, take);
            used += take;
        }
    }
};

std::string make_word_list(size_t size)
{
    std::string list(size, '\0');
    ListMaker maker;
    maker.fill(list.data(), size);
    return list;
}

bool write_word_list(FILE *fp, uint64_t size)
{
    ListMaker maker;
    static char block[1 << 16];
    while (size > 0) {
        // A size of 100,000 goes out as 65,536 and then 34,464 bytes.
        size_t part = size < sizeof block ? (size_t)size : sizeof block;
        maker.fill(block, part);
        if (fwrite(block, 1, part, fp) != part)
            return false;
        size -= part;
    }
    return true;
}
