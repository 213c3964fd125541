// Within a batch the candidates are a table, and each word of the list is
// looked up in it (list_lookup.h).  A word of a later batch that an earlier
// one added is a repeat: it stands after the words the list held before.
#include "import_batch.h"

#include <cstring>
#include <string>

#include "interrupt.h"
#include "list_files.h"
#include "list_lookup.h"
#include "list_platform.h"
#include "messages.h"
#include "wordlist.h"

bool batch_take_piece(void *context, const char *piece, size_t length)
{
    Batch *batch = (Batch *)context;
    char word[WORD_SIZE];
    Skip skip = make_word(*batch->rules, piece, length, word);
    if (skip != SKIP_NONE) {
        batch->tally->skipped[skip]++;
    } else {
        bool added;
        word_table_add(&batch->words, word, strlen(word), &added);
        if (!added)
            batch->tally->repeated++;
    }
    return word_table_size(batch->words) < BATCH_WORDS;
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

bool add_batch(Import *import, Batch *batch, bool full)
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
    // A batch that adds a word has read the whole list.
    if (first) {
        import->list_words = lookup.words;
        import->tally.list_words = lookup.words;
    }
    // The pass saw where the content ends: the first write need not look again.
    if (!options.dry_run && lookup.whole)
        list_append_know_end(&import->append, size, {lookup.content_end, lookup.mark});
    return add_new_words(import, *batch);
}

bool finish_import(Import *import, bool done)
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

