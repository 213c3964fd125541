// Fuzz target: the same bytes to every reader of a list, which must all
// find the same words.  The import's pieces, split by split_block as the
// import splits its input, are the reference: the words are those of at
// most 39 bytes.  The draw must count them and reach the n-th of them
// (skip_words, then read_word); the duplicate check (find_word) must find
// each of them, read up to a zero byte, and none of their neighbours that
// is none of them; show's pass (scan_list) must hand on the same pieces.
//
// The input's first byte picks the size of the blocks the draw and the
// duplicate check read (its low four bits), and whether the list starts
// after white space that puts it across the end of the first 64 KiB block,
// the only one show's pass reads (bit 7; bits 4 to 6 say how far before
// it); the rest is the content of dic.txt.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "dic_file.h"
#include "fuzz_folder.h"
#include "list_scan.h"
#include "word_bytes.h"
#include "word_find.h"
#include "word_reader.h"
#include "word_scan.h"
#include "wordlist.h"

namespace {

std::string list_path;
int list_fd = -1;

// Written over in place, never emptied and closed: on some file systems
// a file emptied and written again is flushed to the disk when closed.
void write_list(const std::string &list)
{
    if (pwrite(list_fd, list.data(), list.size(), 0) != (ssize_t)list.size() ||
        ftruncate(list_fd, (off_t)list.size()) != 0)
        abort();
}

const size_t BLOCK_SIZES[] = {1, 2, 3, 7, 39, 40, 41, 63, 64, 65, 100, 4096, READ_BLOCK_SIZE};
const size_t BLOCK_CHOICES = sizeof BLOCK_SIZES / sizeof BLOCK_SIZES[0];

// A piece: its whole length and its first bytes, WORD_SIZE at most.
struct Piece {
    size_t length;
    std::string first;
    bool operator==(const Piece &) const = default;
};

[[noreturn]] void disagree(const char *what, size_t index)
{
    fprintf(stderr, "the readers disagree: %s at piece or word %zu\n", what, index);
    abort();
}

struct PieceList {
    std::vector<Piece> *pieces;

    void chunk(const unsigned char *, size_t)
    {
    }

    bool word(const unsigned char *bytes, size_t length, unsigned)
    {
        pieces->push_back({length, std::string((const char *)bytes, std::min(length, WORD_SIZE))});
        return true;
    }
};

// The import's pieces of bytes read in blocks of block_size.
std::vector<Piece> import_pieces(const std::string &bytes, size_t block_size)
{
    std::vector<Piece> pieces;
    PieceList list = {&pieces};
    WordSplit split;
    std::vector<unsigned char> block(block_size + CHUNK);  // the split reads a chunk past
    for (size_t at = 0; at < bytes.size(); at += block_size) {
        size_t size = std::min(block_size, bytes.size() - at);
        memcpy(block.data(), bytes.data() + at, size);
        split_block(&split, block.data(), size, list);
    }
    split_end(&split, list);
    return pieces;
}

// At most 40 of count places, the first and the last among them.
std::vector<size_t> some_of(size_t count)
{
    std::vector<size_t> places;
    const size_t most = 40;
    for (size_t i = 0; i < std::min(count, most); i++)
        places.push_back(count <= most ? i : i * (count - 1) / (most - 1));
    return places;
}

WordReader reader;  // 64 KiB: not on the stack

void check_draw(const std::vector<std::string> &words, size_t block_size)
{
    if (!word_reader_open(&reader, list_path.c_str()))
        disagree("open", 0);
    reader.block_size = block_size;
    int64_t count = (int64_t)words.size();
    if (count_words(&reader) != count)
        disagree("the draw's count", words.size());
    char word[WORD_SIZE];
    for (size_t n : some_of(words.size())) {
        int64_t passed = word_reader_rewind_near(&reader, (int64_t)n);
        if (skip_words(&reader, (int64_t)n - passed) != (int64_t)n - passed)
            disagree("the draw's skip", n);
        memset(word, 0x55, sizeof word);
        const std::string &want = words[n];
        if (!read_word(&reader, word) || memcmp(word, want.data(), want.size()) != 0 ||
            word[want.size()] != '\0')
            disagree("the drawn word", n);
    }
    word_reader_rewind(&reader);
    if (skip_words(&reader, count) != count || read_word(&reader, word))
        disagree("a word past the last", words.size());
    word_reader_close(&reader);
}

// Each word as the duplicate check reads it, up to a zero byte, and its
// neighbours: a byte more, one less, the last one changed.
void check_duplicates(const std::vector<std::string> &words, size_t block_size,
                      uint64_t content_end, bool mark)
{
    std::set<std::string> held;
    for (const std::string &word : words)
        held.insert(word.c_str());
    std::set<std::string> asked;
    for (size_t n : some_of(words.size())) {
        std::string word = words[n].c_str();
        asked.insert(word);
        asked.insert(word + "Q");
        if (!word.empty()) {
            std::string shorter = word.substr(0, word.size() - 1);
            asked.insert(shorter);
            asked.insert((shorter + (char)(word.back() ^ 1)).c_str());
        }
    }
    DicFile file;
    if (!dic_file_open_for_reading(&file, list_path.c_str()))
        abort();
    for (const std::string &word : asked) {
        LookupEnd end = {};
        Lookup found = find_word_in_blocks(&file, word.c_str(), block_size, &end);
        bool holds = held.count(word) > 0;
        if (found != (holds ? Lookup::present : Lookup::absent))
            disagree(holds ? "a word the check misses" : "a word the check makes up", word.size());
        if (found == Lookup::absent && (end.content_end != content_end || end.mark != mark))
            disagree("the end of the content", word.size());
    }
    dic_file_close(&file);
}

void take_piece(void *context, const char *word, size_t length, uint64_t)
{
    // The pass promises the first WORD_SIZE - 1 bytes of a longer word.
    size_t kept = std::min(length, WORD_SIZE - 1);
    ((std::vector<Piece> *)context)->push_back({length, std::string(word, kept)});
}

void ignore_bare_cr(void *, uint64_t)
{
}

void check_show(const std::vector<Piece> &pieces, uint64_t content_end, bool mark)
{
    DicFile file;
    if (!dic_file_open_for_reading(&file, list_path.c_str()))
        abort();
    std::vector<Piece> shown;
    ListScan scan;
    if (!scan_list(&file, &scan, take_piece, ignore_bare_cr, &shown))
        abort();
    dic_file_close(&file);
    if (shown.size() != pieces.size())
        disagree("show's number of pieces", shown.size());
    for (size_t i = 0; i < shown.size(); i++) {
        const Piece &piece = pieces[i];
        if (shown[i].length != piece.length ||
            shown[i].first != piece.first.substr(0, shown[i].first.size()))
            disagree("show's piece", i);
    }
    if (scan.content_over != mark || (mark && scan.end_offset != content_end))
        disagree("show's end of the content", pieces.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    list_path = make_fuzz_folder() + "/dic.txt";
    list_fd = open(list_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (list_fd < 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    std::string list;
    if (data[0] & 0x80)
        list.assign(READ_BLOCK_SIZE - 1 - (data[0] >> 4 & 7) * 11, ' ');
    list.append((const char *)data + 1, size - 1);
    write_list(list);

    size_t kept = content_length((const unsigned char *)list.data(), list.size());
    bool mark = kept < list.size();
    std::string content = list.substr(0, kept);
    // Blocks of at least a 1024th of the list: a list of 64 KiB is not
    // read a byte at a time, over and over.
    size_t block_size = std::max(BLOCK_SIZES[(data[0] & 0x0F) % BLOCK_CHOICES],
                                 list.size() / 1024 + 1);

    std::vector<Piece> pieces = import_pieces(content, READ_BLOCK_SIZE);
    if (import_pieces(content, block_size) != pieces)
        disagree("the import's pieces in smaller blocks", pieces.size());
    std::vector<std::string> words;
    for (const Piece &piece : pieces) {
        if (piece.length < WORD_SIZE)
            words.push_back(piece.first);
    }
    check_draw(words, block_size);
    check_duplicates(words, std::max(block_size, list.size() / 32 + 1), kept, mark);
    check_show(pieces, kept, mark);
    return 0;
}
