#include "list_scan.h"

#include <bit>
#include <cstring>

#include "word_bytes.h"

// The bits below bit.
static inline uint64_t below(unsigned bit)
{
    return bit == 0 ? 0 : ~0ull >> (64 - bit);
}

// The line of the byte at bit, in a chunk whose first byte is on line.
static inline uint64_t line_at(uint64_t line, uint64_t lf, unsigned bit)
{
    return line + (uint64_t)count_bits(lf & below(bit));
}

// What the split hands the check: each chunk's line ends and lone carriage
// returns, and each word with its line.  A word holds no line feed: the
// line it ends on is the line it starts on.
struct LineCount {
    ListScan *scan;
    WordVisitor visit;
    BareCrVisitor bare_cr;
    void *context;
    uint64_t chunk_line = 1;  // the line the chunk last split starts on
    uint64_t chunk_lf = 0;    // its line feeds

    void chunk(const unsigned char *bytes, size_t size);

    bool word(const unsigned char *word, size_t length, unsigned end)
    {
        visit(context, (const char *)word, length, line_at(chunk_line, chunk_lf, end));
        return true;
    }
};

void LineCount::chunk(const unsigned char *bytes, size_t size)
{
    uint64_t valid = ~0ull >> (CHUNK - size);
    uint64_t lf = byte_mask(bytes, '\n') & valid;
    uint64_t cr = byte_mask(bytes, '\r') & valid;
    const uint64_t line = scan->line;

    // A carriage return is lone when the next byte is no line feed; the
    // chunk's last byte waits for the next chunk, or the end.
    uint64_t after_cr = cr << 1 | (scan->previous == '\r');
    if (scan->previous == '\r' && !(lf & 1))
        bare_cr(context, line);
    for (uint64_t lone = cr & ~(lf >> 1) & below((unsigned)size - 1); lone; lone &= lone - 1)
        bare_cr(context, line_at(line, lf, (unsigned)std::countr_zero(lone)));
    uint64_t crlf = lf & after_cr, bare_lf = lf & ~after_cr;
    if (crlf && scan->crlf == 0)
        scan->first_crlf_line = line_at(line, lf, (unsigned)std::countr_zero(crlf));
    if (bare_lf && scan->lf == 0)
        scan->first_lf_line = line_at(line, lf, (unsigned)std::countr_zero(bare_lf));
    scan->crlf += (uint64_t)count_bits(crlf);
    scan->lf += (uint64_t)count_bits(bare_lf);

    chunk_line = line;
    chunk_lf = lf;
    scan->line = line + (uint64_t)count_bits(lf);
    scan->previous = bytes[size - 1];
}

bool scan_list(DicFile *file, ListScan *scan, WordVisitor visit, BareCrVisitor bare_cr,
               void *context, EnoughTest enough)
{
    // The split may read a chunk past the block.
    static unsigned char block[READ_BLOCK_SIZE + CHUNK];
    LineCount lines = {scan, visit, bare_cr, context};
    size_t got;
    for (;;) {
        if (!dic_file_read_at(file, scan->offset, (char *)block, READ_BLOCK_SIZE, &got))
            return false;
        if (got == 0)
            break;
        if (scan->offset == 0 && starts_with_signature((const char *)block, got))
            scan->signature = true;
        if (!scan->content_over) {
            size_t length = content_length(block, got);
            split_block(&scan->split, block, length, lines);
            if (length < got) {
                scan->content_over = true;
                scan->end_offset = scan->offset + length;
                scan->end_line = scan->line;
            }
        }
        scan->offset += got;
        if (enough && enough(context))
            return true;
    }
    if (scan->previous == '\r')
        bare_cr(context, scan->line);
    split_end(&scan->split, lines);
    return true;
}

void scan_bytes(ListScan *scan, const unsigned char *bytes, size_t length, WordVisitor visit,
                BareCrVisitor bare_cr, void *context)
{
    LineCount lines = {scan, visit, bare_cr, context};
    split_block(&scan->split, bytes, length, lines);
    if (scan->previous == '\r')
        bare_cr(context, scan->line);
    split_end(&scan->split, lines);
    scan->offset = length;
}
