// The input is read whole before the list is touched, so that an input
// that cannot be read leaves the list alone.  The new words are found with
// one pass over the list under its lock: the candidates are a set, and
// each word of the list is looked up in it.
#include "import.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "list_append.h"
#include "list_files.h"
#include "list_platform.h"
#include "word_reader.h"
#include "word_table.h"
#include "wordlist.h"


struct Gathered {
    std::vector<std::string> words;       // each once, in the input's order
    std::unordered_set<std::string> seen;  // the same, to find repeats
    std::vector<bool> listed;             // the list holds words[i]
    uint64_t repeated = 0;
    uint64_t skipped[SKIP_REASONS] = {};
};

static void take_piece(const WordRules &rules, const char *piece, size_t length, Gathered *gathered)
{
    char word[WORD_SIZE];
    Skip skip = make_word(rules, piece, length, word);
    if (skip != SKIP_NONE) {
        gathered->skipped[skip]++;
        return;
    }
    if (gathered->seen.insert(word).second)
        gathered->words.push_back(word);
    else
        gathered->repeated++;
}

// Splits the input at white space, as the list is split.  A UTF-8
// signature at the start of the input is no part of its first word.
static bool gather_from(FILE *fp, const WordRules &rules, Gathered *gathered)
{
    static unsigned char block[READ_BLOCK_SIZE];
    char piece[PIECE_MAX + 1];
    size_t length = 0;  // counted up to PIECE_MAX + 1: too long either way
    bool at_start = true, first_piece = false;
    size_t got;
    while ((got = fread(block, 1, sizeof block, fp)) > 0) {
        for (size_t i = 0; i < got; i++) {
            unsigned char c = block[i];
            if (is_word_space(c)) {
                if (length > 0)
                    take_piece(rules, piece, length, gathered);
                length = 0;
                first_piece = false;
            } else {
                if (at_start)
                    first_piece = true;
                if (length <= PIECE_MAX)
                    piece[length++] = (char)c;
                if (first_piece && length == 3) {
                    if (rules.from == Encoding::utf8 && memcmp(piece, "\xEF\xBB\xBF", 3) == 0)
                        length = 0;
                    first_piece = false;
                }
            }
            at_start = false;
        }
    }
    if (length > 0)
        take_piece(rules, piece, length, gathered);
    return !ferror(fp);
}

static bool gather(const ImportOptions &options, Gathered *gathered)
{
    static const char *const STANDARD_INPUT_ONLY[] = {"-"};
    const char *const *files = options.file_count > 0 ? options.files : STANDARD_INPUT_ONLY;
    int count = options.file_count > 0 ? options.file_count : 1;
    for (int i = 0; i < count; i++) {
        bool from_stdin = strcmp(files[i], "-") == 0;
        const char *name = from_stdin ? "standard input" : files[i];
        if (from_stdin)
            binary_standard_input();
        FILE *fp = from_stdin ? stdin : open_for_reading(files[i]);
        if (!fp)
            return false;
        bool read = gather_from(fp, options.rules, gathered);
        if (!from_stdin)
            fclose(fp);
        if (!read) {
            complain("%s: read error", name);
            return false;
        }
    }
    return true;
}

// Marks every word the list holds, read as the game reads it, counting
// them in *listed.  False when a read failed: what the list holds is not
// known then.
static bool mark_listed(Gathered *gathered, uint64_t *listed)
{
    *listed = 0;
    gathered->listed.assign(gathered->words.size(), false);
    WordTable table;
    word_table_build(&table, &gathered->words);
    WordReader *reader = new WordReader;  // 64 KiB: not on the stack
    bool read = true;
    if (word_reader_open(reader, DIC_FILE)) {
        char word[WORD_SIZE];
        while (*listed < gathered->words.size() && read_word(reader, word)) {
            long found = word_table_find(table, word, strlen(word));
            if (found >= 0 && !gathered->listed[found]) {
                gathered->listed[found] = true;
                ++*listed;
            }
        }
        read = !reader->failed;
        word_reader_close(reader);
    }
    delete reader;
    if (!read)
        complain("%s: read error; nothing added", DIC_FILE);
    return read;
}

static uint64_t shuffle_seed()
{
    std::random_device device;
    return ((uint64_t)device() << 32) ^ device() ^ (uint64_t)time(nullptr);
}

// The new words, each with its CR LF, shuffled unless the order is kept.
static std::string new_lines(const ImportOptions &options, const Gathered &gathered,
                             uint64_t *count)
{
    std::vector<const std::string *> fresh;
    for (size_t i = 0; i < gathered.words.size(); i++) {
        if (!gathered.listed[i])
            fresh.push_back(&gathered.words[i]);
    }
    if (!options.keep_order) {
        std::mt19937_64 generator(shuffle_seed());
        for (size_t i = fresh.size(); i > 1; i--)
            std::swap(fresh[i - 1], fresh[generator() % i]);
    }
    std::string lines;
    for (const std::string *word : fresh) {
        lines += *word;
        lines += "\r\n";
    }
    *count = fresh.size();
    return lines;
}

// Adds the new words under the lock, held from the look for what the list
// holds to the end of the write.
static bool add_new_words(const ImportOptions &options, Gathered *gathered, uint64_t *listed,
                          uint64_t *added)
{
    ListAppend append;
    if (!list_append_begin(&append, DIC_FILE)) {
        complain("%s: cannot be opened for writing; nothing added", DIC_FILE);
        return false;
    }
    if (!mark_listed(gathered, listed)) {
        list_append_end(&append);
        return false;
    }
    std::string lines = new_lines(options, *gathered, added);
    AppendResult result = AppendResult::saved;
    if (!lines.empty())
        result = list_append_lines(&append, lines.data(), lines.size());
    list_append_end(&append);  // what was saved is on the disk already
    if (result == AppendResult::refused) {
        complain("%s: a 0x1A before its end would hide new words; nothing added "
                 "(wordguess-list check shows where)", DIC_FILE);
        return false;
    }
    if (result == AppendResult::failed) {
        complain("%s: the words could not be written; the list is as it was", DIC_FILE);
        return false;
    }
    return true;
}

static const char *const SKIP_NAMES[SKIP_REASONS] = {
    "", "", "no CP949 form", "not letters", "cannot be won", "too long", "outside --min/--max",
};

static void print_summary(const ImportOptions &options, const Gathered &gathered, uint64_t added,
                          uint64_t listed)
{
    uint64_t skipped = 0;
    for (int reason = SKIP_INVALID; reason < SKIP_REASONS; reason++)
        skipped += gathered.skipped[reason];
    printf("%s %llu, already there %llu, repeated %llu, skipped %llu (",
           options.dry_run ? "would add" : "added", (unsigned long long)added,
           (unsigned long long)listed, (unsigned long long)gathered.repeated,
           (unsigned long long)skipped);
    for (int reason = SKIP_INVALID; reason < SKIP_REASONS; reason++) {
        const char *name = SKIP_NAMES[reason];
        if (reason == SKIP_INVALID)
            name = options.rules.from == Encoding::utf8 ? "not UTF-8" : "not CP949";
        printf("%s%s %llu", reason == SKIP_INVALID ? "" : ", ", name,
               (unsigned long long)gathered.skipped[reason]);
    }
    printf(")\n");
}

int run_import(const ImportOptions &options)
{
    // A folder or a device holds no list; a missing list is made.
    if (!path_will_do(DIC_FILE, true, true))
        return 2;
    Gathered gathered;
    if (!gather(options, &gathered))
        return 2;
    std::unordered_set<std::string>().swap(gathered.seen);  // its memory back
    uint64_t listed = 0, added = 0;
    if (options.dry_run) {
        if (!mark_listed(&gathered, &listed))
            return 2;
        new_lines(options, gathered, &added);
    } else if (!gathered.words.empty()) {
        if (!add_new_words(options, &gathered, &listed, &added))
            return 2;
    }
    print_summary(options, gathered, added, listed);
    return 0;
}
