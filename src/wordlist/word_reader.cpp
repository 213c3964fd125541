/*
 * Reads a word list block by block, so words can be taken, counted or skipped without holding the
 * whole file. Each of these calls refill once its block is used up, and refill ends the content at
 * the first 0x1A or the file's end. A count from the start also leaves marks, block starts with
 * the scan state there, which let a later rewind land close to a wanted word. A count leaves the
 * reader at the end, so a rewind must come before reading.
 */
#include "word_reader.h"

#include <cstring>

#include "dic_file.h"
#include "word_bytes.h"
#include "word_scan.h"
#include "wordlist.h"

bool word_reader_open(WordReader *reader, const char *path)
{
    // Read as bytes: the text-mode rules are applied here, alike everywhere.
    if (!dic_file_open_for_reading(&reader->file, path))
        return false;
    reader->offset = 0;
    reader->content_over = false;
    reader->failed = false;
    reader->pos = 0;
    reader->len = 0;
    reader->block_size = READ_BLOCK_SIZE;
    reader->scanner = Scanner::fast;
    reader->resume = WordScan();
    reader->mark_count = 0;
    reader->mark_every = 1;
    return true;
}

// Call only when pos has reached len, since the block is overwritten. False means no content was
// added; reader->failed tells a failed read from a plain end.
static bool refill(WordReader *reader)
{
    if (reader->content_over)
        return false;
    reader->pos = 0;
    size_t got = 0;
    if (!dic_file_read_at(&reader->file, reader->offset, (char *)reader->block,
                          reader->block_size, &got))
        reader->failed = true;
    memset(reader->block + got, 0, CHUNK);  // what the split reads past them
    reader->len = content_length(reader->block, got);
    reader->offset += got;
    if (reader->len < got || got == 0)
        reader->content_over = true;
    return reader->len > 0;  // 0x1A may be the block's first byte
}

// What split_block hands on, up to the first word that fits a buffer.
struct FirstWord : WordsOnly {
    char copy[WORD_SIZE];
    size_t length;
    bool found;

    bool word(const unsigned char *bytes, size_t size, unsigned)
    {
        found = size < WORD_SIZE;  // a longer one is no word: on to the next
        if (found) {
            memcpy(copy, bytes, size);
            length = size;
        }
        return !found;
    }
};

// word needs room for WORD_SIZE bytes and stays untouched when the result is false.
bool read_word(WordReader *reader, char *word)
{
    FirstWord first;
    first.found = false;
    // Kept across refills, so that a word cut by a block's end can go on in the next.
    WordSplit split;
    while (!first.found) {
        if (reader->pos == reader->len && !refill(reader)) {
            if (!reader->failed)  // a word cut by a failed read is none
                split_end(&split, first);
            break;
        }
        reader->pos += split_block(&split, reader->block + reader->pos,
                                   reader->len - reader->pos, first);
    }
    if (!first.found)
        return false;
    memcpy(word, first.copy, first.length);
    word[first.length] = '\0';
    return true;
}

// Keeps the place the next block starts at, every mark_every blocks.
static void mark_place(WordReader *reader, const WordScan &scan, uint64_t blocks)
{
    if (blocks % reader->mark_every != 0)
        return;
    if (reader->mark_count == READ_MARKS) {
        // Full: every second mark stays and the spacing doubles. With room for four, marks 1 2 3 4
        // become 2 4, and block 5 is passed over.
        for (size_t i = 0; i < READ_MARKS / 2; i++)
            reader->marks[i] = reader->marks[2 * i + 1];
        reader->mark_count = READ_MARKS / 2;
        reader->mark_every *= 2;
        if (blocks % reader->mark_every != 0)
            return;
    }
    reader->marks[reader->mark_count++] = {reader->offset, scan};
}

int64_t count_words(WordReader *reader)
{
    // Marks hold totals from the file's start, so a count begun elsewhere leaves none.
    bool from_start = reader->offset == 0 && reader->pos == 0 && reader->len == 0 &&
                      reader->resume.count == 0 && reader->resume.run == 0;
    reader->mark_count = 0;
    reader->mark_every = 1;
    WordScan scan = reader->resume;
    reader->resume = WordScan();
    uint64_t blocks = 0;
    do {
        scan_count(reader->scanner, &scan, reader->block + reader->pos, reader->len - reader->pos);
        reader->pos = reader->len;
        if (from_start && !reader->content_over)
            mark_place(reader, scan, ++blocks);
    } while (refill(reader));
    return scan.count;
}

// Gives fewer than count when the content ends first. Using up resume here lets read_word, which
// ignores it, start between words.
int64_t skip_words(WordReader *reader, int64_t count)
{
    WordScan scan = reader->resume;
    reader->resume = WordScan();
    while (words_ended(scan) < count) {
        if (reader->pos == reader->len && !refill(reader))
            return scan.count;  // a word in progress ends with the content
        reader->pos += scan_skip(reader->scanner, &scan, reader->block + reader->pos,
                                 reader->len - reader->pos, count);
    }
    return count;
}

// Leaves failed set, so an earlier read error still shows, and keeps the marks.
void word_reader_rewind(WordReader *reader)
{
    reader->offset = 0;
    reader->content_over = false;
    reader->pos = 0;
    reader->len = 0;
    reader->resume = WordScan();
}

// Returns how many words lie before the new place; the caller skips the other n minus that many
// before reading.
int64_t word_reader_rewind_near(WordReader *reader, int64_t n)
{
    word_reader_rewind(reader);
    // A mark inside word n would start the reading in its middle.
    size_t i = reader->mark_count;
    while (i > 0) {
        const WordScan &scan = reader->marks[i - 1].scan;
        int64_t before = words_ended(scan);
        if (before < n || (before == n && scan.run == 0))
            break;
        i--;
    }
    if (i == 0)
        return 0;
    const ReadMark &mark = reader->marks[i - 1];
    int64_t before = words_ended(mark.scan);
    reader->offset = mark.offset;
    // An open word stays counted, as the skip must finish it. A mark with count 5 and run 3 has 4
    // words ended: for n = 5 it resumes with count 1, run 3 and returns 4, leaving one to skip.
    reader->resume = {mark.scan.count - before, mark.scan.run};
    return before;
}

void word_reader_close(WordReader *reader)
{
    dic_file_close(&reader->file);
}
