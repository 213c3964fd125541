#include "list_scan.h"

#include <bit>
#include <cstring>

#include "word_scan.h"

static const size_t CHUNK = 64;

// The bits below bit.
static inline uint64_t below(unsigned bit)
{
    return bit == 0 ? 0 : ~0ull >> (64 - bit);
}

// The line of the byte at bit, in a chunk whose first byte is on line.
static inline uint64_t line_at(uint64_t line, uint64_t lf, uint64_t bits)
{
    return line + (uint64_t)count_bits(lf & below((unsigned)std::countr_zero(bits)));
}

// Where the pass stands in one block of the content.
struct Block {
    const unsigned char *bytes;
    size_t length;
    bool in_word;
    bool carried;       // the word began in an earlier block: its bytes are in the scan
    size_t word_start;  // in this block, when not carried
};

static void carry(ListScan *scan, const unsigned char *bytes, size_t length)
{
    if (scan->length < WORD_SIZE) {
        size_t room = WORD_SIZE - scan->length;
        memcpy(scan->word + scan->length, bytes, length < room ? length : room);
    }
    scan->length += length;
}

static void end_word(ListScan *scan, Block *block, size_t end, WordVisitor visit, void *context)
{
    if (block->carried) {
        carry(scan, block->bytes, end);
        visit(context, scan->word, scan->length, scan->word_line);
        scan->length = 0;
        block->carried = false;
    } else {
        visit(context, (const char *)block->bytes + block->word_start, end - block->word_start,
              scan->word_line);
    }
}

// One chunk of up to 64 bytes: its line ends, lone carriage returns and words.
static void scan_chunk(ListScan *scan, Block *block, size_t base, WordVisitor visit,
                       BareCrVisitor bare_cr, void *context)
{
    const unsigned char *chunk = block->bytes + base;
    size_t size = block->length - base < CHUNK ? block->length - base : CHUNK;
    unsigned char padded[CHUNK];
    if (size < CHUNK) {
        memset(padded, ' ', CHUNK);  // white space, but no line end
        memcpy(padded, chunk, size);
        chunk = padded;
    }
    uint64_t valid = size == CHUNK ? ~0ull : below((unsigned)size);
    uint64_t word = word_byte_mask_vector(chunk) & valid;
    uint64_t lf = byte_mask(chunk, '\n') & valid;
    uint64_t cr = byte_mask(chunk, '\r') & valid;
    const uint64_t line = scan->line;

    // A carriage return is lone when the next byte is no line feed; the
    // chunk's last byte waits for the next chunk, or the end.
    uint64_t after_cr = cr << 1 | (scan->previous == '\r');
    if (scan->previous == '\r' && !(lf & 1))
        bare_cr(context, line);
    for (uint64_t lone = cr & ~(lf >> 1) & below((unsigned)size - 1); lone; lone &= lone - 1)
        bare_cr(context, line_at(line, lf, lone));
    uint64_t crlf = lf & after_cr, bare_lf = lf & ~after_cr;
    if (crlf && scan->crlf == 0)
        scan->first_crlf_line = line_at(line, lf, crlf);
    if (bare_lf && scan->lf == 0)
        scan->first_lf_line = line_at(line, lf, bare_lf);
    scan->crlf += (uint64_t)count_bits(crlf);
    scan->lf += (uint64_t)count_bits(bare_lf);

    uint64_t before = word << 1 | (block->in_word ? 1 : 0);
    uint64_t starts = word & ~before;
    for (uint64_t events = starts | (~word & before & valid); events; events &= events - 1) {
        unsigned bit = (unsigned)std::countr_zero(events);
        if (starts >> bit & 1) {
            block->word_start = base + bit;
            scan->word_line = line_at(line, lf, events);
        } else {
            end_word(scan, block, base + bit, visit, context);
        }
    }
    block->in_word = (word >> (size - 1)) & 1;
    scan->line = line + (uint64_t)count_bits(lf);
    scan->previous = chunk[size - 1];
}

static void scan_block(ListScan *scan, const unsigned char *bytes, size_t length,
                       WordVisitor visit, BareCrVisitor bare_cr, void *context)
{
    Block block = {bytes, length, scan->length > 0, scan->length > 0, 0};
    for (size_t base = 0; base < length; base += CHUNK)
        scan_chunk(scan, &block, base, visit, bare_cr, context);
    if (block.in_word) {
        if (block.carried)
            carry(scan, bytes, length);
        else
            carry(scan, bytes + block.word_start, length - block.word_start);
    }
}

bool scan_list(DicFile *file, ListScan *scan, WordVisitor visit, BareCrVisitor bare_cr,
               void *context, EnoughTest enough)
{
    static unsigned char block[READ_BLOCK_SIZE];
    size_t got;
    for (;;) {
        if (!dic_file_read_at(file, scan->offset, (char *)block, sizeof block, &got))
            return false;
        if (got == 0)
            break;
        if (scan->offset == 0 && got >= 3 && memcmp(block, "\xEF\xBB\xBF", 3) == 0)
            scan->signature = true;
        if (!scan->content_over) {
            const void *stop = memchr(block, END_OF_CONTENT, got);
            size_t length = stop ? (size_t)((const unsigned char *)stop - block) : got;
            scan_block(scan, block, length, visit, bare_cr, context);
            if (stop) {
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
    if (scan->length > 0)
        visit(context, scan->word, scan->length, scan->word_line);
    scan->length = 0;
    return true;
}

void scan_bytes(ListScan *scan, const unsigned char *bytes, size_t length, WordVisitor visit,
                BareCrVisitor bare_cr, void *context)
{
    Block block = {bytes, length, false, false, 0};
    for (size_t base = 0; base < length; base += CHUNK)
        scan_chunk(scan, &block, base, visit, bare_cr, context);
    if (block.in_word)
        end_word(scan, &block, length, visit, context);
    if (scan->previous == '\r')
        bare_cr(context, scan->line);
    scan->offset = length;
}
