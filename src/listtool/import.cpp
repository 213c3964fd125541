// The input is read in batches of at most BATCH_WORDS different words, so
// that memory stays the same whatever its size.  Each batch is looked up
// with one pass over the list, under its lock, and its new words appended;
// the lock is held from the first batch's look to the last batch's write,
// and all the batches are flushed together at the end: a failure anywhere,
// in reading the input too, puts the list back as it was.  So does a
// signal, looked for between blocks of the input and between writes.
//
// Within a batch the candidates are a table, and each word of the list is
// looked up in it (list_lookup.h).  A word of a later batch that an earlier
// one added is a repeat: it stands after the words the list held before.
#include "import.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "interrupt.h"
#include "list_append.h"
#include "list_files.h"
#include "list_lookup.h"
#include "list_output.h"
#include "list_platform.h"
#include "messages.h"
#include "word_scan.h"
#include "word_table.h"
#include "wordlist.h"

// A dictionary of some 100,000 words is one batch, so the list is read
// once; a batch of the longest words, its new lines included, still takes
// under 14 MB.  Four times the words a draw can reach: a batch of new words
// is shuffled as one.
static const size_t BATCH_WORDS = 131072;

struct Tally {
    uint64_t added = 0;
    uint64_t listed = 0;  // already there
    uint64_t repeated = 0;
    uint64_t skipped[SKIP_REASONS] = {};
};

struct Batch {
    WordTable words;           // each once, in the input's order
    std::vector<bool> listed;  // the list holds word i
};

// The input files read in turn, a block at a time, split at white space as
// the list is split.
struct Input {
    const char *const *files;
    int file_count;
    int opened;  // files opened so far
    FILE *fp;    // the one being read, or null
    const char *name;
    bool from_stdin;
    bool ended;  // the file's end was read: a terminal is not asked again
    bool failed;
    size_t pos, got;
    // The piece being read, which a block's end may cut.
    char piece[PIECE_MAX + 1];
    size_t length;  // counted up to PIECE_MAX + 1: too long either way
    bool at_start, first_piece;
    unsigned char block[READ_BLOCK_SIZE];
};

static void take_piece(const WordRules &rules, const char *piece, size_t length, Batch *batch,
                       Tally *tally)
{
    char word[WORD_SIZE];
    Skip skip = make_word(rules, piece, length, word);
    if (skip != SKIP_NONE) {
        tally->skipped[skip]++;
        return;
    }
    bool added;
    word_table_add(&batch->words, word, strlen(word), &added);
    if (!added)
        tally->repeated++;
}

// Opens the next file; false when none is left or it cannot be opened.
static bool open_next(Input *in)
{
    if (in->opened == in->file_count)
        return false;
    const char *file = in->files[in->opened++];
    in->from_stdin = strcmp(file, "-") == 0;
    in->name = in->from_stdin ? tr("standard input") : file;
    if (in->from_stdin) {
        binary_standard_input();
        if (standard_input_is_terminal())
            complain("reading words from the terminal until %s at the start of a line",
                     end_of_input_keys());
    }
    in->fp = in->from_stdin ? stdin : open_for_reading(file);
    if (!in->fp) {
        in->failed = true;
        return false;
    }
    in->at_start = true;
    in->first_piece = false;
    in->length = 0;
    in->ended = false;
    return true;
}

static void close_current(Input *in)
{
    if (!in->from_stdin)
        fclose(in->fp);
    in->fp = nullptr;
}

// Reads the next block of the input; at the end of a file its last piece is
// taken and the next file opened.  False at the end of the input, or when
// reading failed.
static bool next_block(Input *in, const WordRules &rules, Batch *batch, Tally *tally)
{
    for (;;) {
        if (interrupt_signal()) {
            in->failed = true;
            return false;
        }
        if (!in->fp && !open_next(in))
            return false;
        in->pos = 0;
        forget_system_reason();
        in->got = in->ended ? 0 : fread(in->block, 1, sizeof in->block, in->fp);
        if (ferror(in->fp) && interrupt_signal()) {
            in->failed = true;
            return false;
        }
        if (ferror(in->fp)) {
            complain("%s: read error: %s; nothing added", in->name, system_reason());
            in->failed = true;
            close_current(in);
            return false;
        }
        // A terminal's end of input is a key press: one is enough.
        in->ended = in->got < sizeof in->block && feof(in->fp);
        if (memchr(in->block, '\0', in->got)) {
            complain("%s: holds a zero byte, so it is no text; nothing added", in->name);
            in->failed = true;
            close_current(in);
            return false;
        }
        if (in->got > 0)
            return true;
        if (in->length > 0)
            take_piece(rules, in->piece, in->length, batch, tally);
        close_current(in);
    }
}

// Fills the batch with the input's next words, up to BATCH_WORDS of them.
// False when reading failed.  A UTF-8 signature at the start of a file is
// no part of its first word.
static bool gather_batch(Input *in, const WordRules &rules, Batch *batch, Tally *tally)
{
    while (word_table_size(batch->words) < BATCH_WORDS) {
        if (in->pos == in->got && !next_block(in, rules, batch, tally))
            return !in->failed;
        unsigned char c = in->block[in->pos++];
        if (is_word_space(c)) {
            if (in->length > 0)
                take_piece(rules, in->piece, in->length, batch, tally);
            in->length = 0;
            in->first_piece = false;
        } else {
            if (in->at_start)
                in->first_piece = true;
            if (in->length <= PIECE_MAX)
                in->piece[in->length++] = (char)c;
            if (in->first_piece && in->length == 3) {
                if (rules.from == Encoding::utf8 && memcmp(in->piece, "\xEF\xBB\xBF", 3) == 0)
                    in->length = 0;
                in->first_piece = false;
            }
        }
        in->at_start = false;
    }
    return true;
}

// What a look for the batch in the list has found so far.
struct BatchInList {
    Batch *batch;
    Tally *tally;
    uint64_t list_words;
    bool to_the_end;
    uint64_t found = 0;
};

static void found_in_list(void *context, uint32_t i, uint64_t words)
{
    BatchInList *look = (BatchInList *)context;
    Batch *batch = look->batch;
    if (batch->listed[i])
        return;
    batch->listed[i] = true;
    look->found++;
    if (words > look->list_words)
        look->tally->repeated++;
    else
        look->tally->listed++;
}

static bool found_them_all(void *context)
{
    BatchInList *look = (BatchInList *)context;
    return !look->to_the_end && look->found == word_table_size(look->batch->words);
}

// Marks every word of the batch the list holds, read as the game reads it,
// from list; none is marked when there is none.  Those among the list's
// first list_words words were there before; later ones came from this
// import's earlier batches and count as repeats.  Reads to the end when
// to_the_end.  False when a read failed: what the list holds is not known
// then.
static bool mark_listed(Batch *batch, DicFile *list, uint64_t list_words, bool to_the_end,
                        Tally *tally, ListLookup *lookup)
{
    batch->listed.assign(word_table_size(batch->words), false);
    *lookup = ListLookup();
    if (!list)
        return true;
    BatchInList look = {batch, tally, list_words, to_the_end};
    forget_system_reason();
    bool read = look_up_list(list, batch->words, found_in_list, found_them_all, &look, lookup);
    if (!read)
        complain("%s: read error: %s; nothing added", DIC_FILE, system_reason());
    return read;
}

static uint64_t shuffle_seed()
{
    std::random_device device;
    return ((uint64_t)device() << 32) ^ device() ^ (uint64_t)time(nullptr);
}

// What one import keeps between its batches.
struct Import {
    const ImportOptions *options;
    ListAppend append;
    bool opened = false;
    uint64_t list_words = UINT64_MAX;  // words of the list before this import
    std::mt19937_64 generator;
    Tally tally;
};

// Writes lines, whole lines of length bytes.
static bool write_lines(ListAppend *append, const char *lines, size_t length)
{
    forget_system_reason();
    AppendResult result = list_append_write(append, lines, length);
    if (result == AppendResult::refused) {
        complain("%s: a 0x1A before its end would hide new words; nothing added "
                 "(wordguess-list check shows where)", DIC_FILE);
        return false;
    }
    if (result == AppendResult::failed) {
        complain("%s: the words could not be written: %s; the list is as it was", DIC_FILE,
                 system_reason());
        return false;
    }
    return true;
}

// Counts the batch's new words and writes them, each with its CR LF,
// shuffled unless the order is kept.
static bool add_new_words(Import *import, const Batch &batch)
{
    std::vector<uint32_t> fresh;
    for (size_t i = 0; i < batch.listed.size(); i++) {
        if (!batch.listed[i])
            fresh.push_back((uint32_t)i);
    }
    if (!import->options->keep_order) {
        for (size_t i = fresh.size(); i > 1; i--)
            std::swap(fresh[i - 1], fresh[import->generator() % i]);
    }
    import->tally.added += fresh.size();
    if (import->options->dry_run)
        return true;
    if (fresh.empty())
        return true;
    // The append cuts them into writes within its bound.
    std::string lines;
    for (uint32_t i : fresh) {
        if (interrupt_signal())
            return false;
        lines.append(word_table_word(batch.words, i), word_table_line_length(batch.words, i));
    }
    return write_lines(&import->append, lines.data(), lines.size());
}

// Looks the batch up in the list and writes its new words, taking the
// list's lock at the first batch.  full: more batches may follow.
static bool add_batch(Import *import, Batch *batch, bool full)
{
    const ImportOptions &options = *import->options;
    if (!options.dry_run && !import->opened) {
        forget_system_reason();
        if (!list_append_begin(&import->append, DIC_FILE)) {
            if (!interrupt_signal())
                complain("%s: cannot be opened for writing: %s; nothing added", DIC_FILE,
                         system_reason());
            return false;
        }
        import->opened = true;
    }
    // The list is read through the lock's own file, or without it in a dry
    // run, when there may be none.
    DicFile read_only;
    DicFile *list = nullptr;
    uint64_t size = 0;
    if (!options.dry_run) {
        list = &import->append.file;
        forget_system_reason();
        if (!dic_file_size(list, &size)) {
            complain("%s: read error: %s; nothing added", DIC_FILE, system_reason());
            return false;
        }
    } else if (dic_file_open_for_reading(&read_only, DIC_FILE)) {
        list = &read_only;
    }
    // The first look counts the words of the list when later batches need
    // to tell them from this import's own.
    bool first = import->list_words == UINT64_MAX;
    ListLookup lookup;
    bool read = mark_listed(batch, list, import->list_words, first && full, &import->tally,
                            &lookup);
    if (list == &read_only)
        dic_file_close(&read_only);
    if (!read || interrupt_signal())
        return false;
    if (first)
        import->list_words = lookup.words;
    // The pass saw where the content ends: the first write need not look again.
    if (!options.dry_run && lookup.whole)
        list_append_know_end(&import->append, size, {lookup.content_end, lookup.mark});
    return add_new_words(import, *batch);
}

// Flushes what the batches wrote, or puts it back, and lets the list go.
static bool finish(Import *import, bool done)
{
    if (!import->opened)
        return done;
    // The last point at which a signal finds the list as it was.
    if (interrupt_signal())
        done = false;
    forget_system_reason();
    if (done && list_append_flush(&import->append) != AppendResult::saved) {
        complain("%s: the words could not be written: %s; the list is as it was", DIC_FILE,
                 system_reason());
        done = false;
    }
    list_append_end(&import->append);  // what was not flushed is put back
    return done;
}

static const char *const SKIP_NAMES[SKIP_REASONS] = {
    "", "", untranslated("no CP949 form"), untranslated("not letters"),
    untranslated("cannot be won"), untranslated("too long"), untranslated("outside --min/--max"),
};

static void print_summary(const ImportOptions &options, const Tally &tally)
{
    uint64_t skipped = 0;
    for (int reason = SKIP_INVALID; reason < SKIP_REASONS; reason++)
        skipped += tally.skipped[reason];
    print_to(stdout, tr("%s %llu, already there %llu, repeated %llu, skipped %llu ("),
             options.dry_run ? tr("would add") : tr("added"), (unsigned long long)tally.added,
             (unsigned long long)tally.listed, (unsigned long long)tally.repeated,
             (unsigned long long)skipped);
    for (int reason = SKIP_INVALID; reason < SKIP_REASONS; reason++) {
        const char *name = SKIP_NAMES[reason];
        if (reason == SKIP_INVALID)
            name = options.rules.from == Encoding::utf8 ? untranslated("not UTF-8")
                                                      : untranslated("not CP949");
        print_to(stdout, "%s%s %llu", reason == SKIP_INVALID ? "" : ", ", tr(name),
                 (unsigned long long)tally.skipped[reason]);
    }
    print_to(stdout, ")\n");
}

int run_import(const ImportOptions &options)
{
    // A folder or a device holds no list; a missing list is made.
    if (!path_will_do(DIC_FILE, true, true))
        return 2;
    if (!options.dry_run)
        interrupt_catch();
    static const char *const STANDARD_INPUT_ONLY[] = {"-"};
    std::unique_ptr<Input> input(new Input());  // a block: not on the stack
    input->files = options.file_count > 0 ? options.files : STANDARD_INPUT_ONLY;
    input->file_count = options.file_count > 0 ? options.file_count : 1;

    std::unique_ptr<Import> import(new Import());
    import->options = &options;
    if (!options.keep_order)
        import->generator.seed(shuffle_seed());
    Batch batch;
    word_table_reserve(&batch.words, BATCH_WORDS);
    bool done = true;
    for (;;) {
        word_table_clear(&batch.words);
        if (!gather_batch(input.get(), options.rules, &batch, &import->tally)) {
            done = false;
            break;
        }
        if (word_table_size(batch.words) == 0)
            break;
        bool full = word_table_size(batch.words) >= BATCH_WORDS;
        if (!add_batch(import.get(), &batch, full)) {
            done = false;
            break;
        }
        if (!full)
            break;
    }
    if (input->fp)
        close_current(input.get());
    if (!finish(import.get(), done))
        return interrupt_signal() ? interrupt_stop() : 2;
    print_summary(options, import->tally);
    return 0;
}
