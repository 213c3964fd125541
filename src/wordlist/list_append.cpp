#include "list_append.h"

#include <cstdlib>
#include <cstring>

#include "wordlist.h"
#include "word_bytes.h"

bool list_append_begin(ListAppend *append, const char *path)
{
    append->path = path;
    append->saved = false;
    append->end_known = false;
    append->pending = false;
    return dic_file_open_locked(&append->file, path, &append->created);
}

void list_append_know_end(ListAppend *append, uint64_t size, LookupEnd end)
{
    append->end = end;
    append->searched_size = size;
    append->end_known = true;
}

Lookup list_append_holds(ListAppend *append, const char *word)
{
    append->end_known = false;
    uint64_t size;
    if (!dic_file_size(&append->file, &size))
        return Lookup::unreadable;
    Lookup found = find_word(&append->file, word, &append->end);
    // The search saw the whole file: appending need not read it again.
    append->end_known = found == Lookup::absent;
    append->searched_size = size;
    return found;
}

Lookup list_holds(const char *path, const char *word)
{
    DicFile file;
    if (!dic_file_open_for_reading(&file, path))
        return Lookup::absent;  // nothing readable holds no word
    LookupEnd end;
    Lookup found = find_word(&file, word, &end);
    dic_file_close(&file);
    return found;
}

static bool last_byte(DicFile *file, uint64_t size, char *byte)
{
    size_t got;
    return dic_file_read_at(file, size - 1, byte, 1, &got) && got == 1;
}

// Where the readable content of the file, size bytes now, ends.  The end
// the search found stands only while the last byte still agrees: a writer
// that ignores the lock may have rewritten the file to the same size.
static bool content_end(ListAppend *append, uint64_t size, LookupEnd *end)
{
    if (append->end_known && append->searched_size == size && size > 0) {
        const LookupEnd &known = append->end;
        char last;
        if (!last_byte(&append->file, size, &last))
            return false;
        bool agrees = known.mark ? known.content_end == size - 1 && last == END_OF_CONTENT
                                 : known.content_end == size && last != END_OF_CONTENT;
        if (agrees) {
            *end = known;
            return true;
        }
    }
    return find_content_end(&append->file, end);
}

// Puts the file back as it was before the lines written since the last
// flush: their part cut off, the end mark written again.  Nothing more can
// be done should this fail too.
static void undo_pending(ListAppend *append)
{
    if (!append->pending)
        return;
    append->pending = false;
    DicFile *file = &append->file;
    if (dic_file_truncate(file, append->undo_size) && append->undo_mark)
        dic_file_append(file, &END_OF_CONTENT, 1);
    dic_file_sync(file);
}

static bool whole_lines(const char *lines, size_t length)
{
    return length >= 2 && lines[length - 2] == '\r' && lines[length - 1] == '\n' &&
           content_length((const unsigned char *)lines, length) == length;
}

// Makes the file ready for lines and sets the point to put it back to: a
// 0x1A at its very end is dropped; *repair tells that the last line lacks
// its line end, which the lines must bring.
static AppendResult prepare(ListAppend *append, bool *repair)
{
    DicFile *file = &append->file;
    uint64_t size;
    LookupEnd end;
    if (!dic_file_size(file, &size) || !content_end(append, size, &end))
        return AppendResult::failed;
    append->end_known = false;

    // A 0x1A anywhere but at the very end would hide the lines from every
    // reader.
    if (end.mark && end.content_end != size - 1)
        return AppendResult::refused;
    if (end.mark && !dic_file_truncate(file, end.content_end))
        return AppendResult::failed;
    append->pending = true;
    append->undo_size = end.content_end;
    append->undo_mark = end.mark;
    // A last line without a line end would join the first new word.
    *repair = false;
    if (append->undo_size > 0) {
        char last;
        if (!last_byte(file, append->undo_size, &last)) {
            undo_pending(append);
            return AppendResult::failed;
        }
        *repair = last != '\n';
    }
    return AppendResult::saved;
}

// Writes the repair CR LF, when one is due, and the lines as one write.
static bool write_lines(DicFile *file, bool repair, const char *lines, size_t length)
{
    if (!repair)
        return dic_file_append(file, lines, length);
    // A stack block for the usual case; long blocks of lines are the
    // importer's and rare enough to be written with a copy.
    char block[4096];
    if (length + 2 <= sizeof block) {
        memcpy(block, "\r\n", 2);
        memcpy(block + 2, lines, length);
        return dic_file_append(file, block, length + 2);
    }
    char *copy = (char *)malloc(length + 2);  // the C library's: no C++ runtime
    if (!copy)
        return false;
    memcpy(copy, "\r\n", 2);
    memcpy(copy + 2, lines, length);
    bool written = dic_file_append(file, copy, length + 2);
    free(copy);
    return written;
}

// How many bytes of whole lines from the start of lines go into one write
// of at most most bytes: a single longer line goes whole.
static size_t next_write(const char *lines, size_t length, size_t most)
{
    if (length <= most)
        return length;
    for (size_t end = most; end > 0; end--) {
        if (lines[end - 1] == '\n')
            return end;
    }
    return (size_t)((const char *)memchr(lines, '\n', length) - lines) + 1;
}

AppendResult list_append_write(ListAppend *append, const char *lines, size_t length)
{
    if (!whole_lines(lines, length)) {
        undo_pending(append);
        return AppendResult::refused;
    }
    bool repair = false;
    if (!append->pending) {
        AppendResult ready = prepare(append, &repair);
        if (ready != AppendResult::saved)
            return ready;
    }
    while (length > 0) {
        size_t chunk = next_write(lines, length, APPEND_WRITE_MAX - (repair ? 2 : 0));
        if (!write_lines(&append->file, repair, lines, chunk)) {
            undo_pending(append);
            return AppendResult::failed;
        }
        repair = false;
        lines += chunk;
        length -= chunk;
    }
    return AppendResult::saved;
}

AppendResult list_append_flush(ListAppend *append)
{
    if (!append->pending)
        return AppendResult::saved;
    // The first bytes of a file that was empty take its folder's entry to
    // the disk too, whoever made the file, or it could vanish with them.
    bool stored = dic_file_sync(&append->file) &&
                  (append->undo_size > 0 || dic_file_sync_folder(append->path));
    if (!stored) {
        undo_pending(append);
        return AppendResult::failed;
    }
    append->pending = false;
    append->saved = true;
    return AppendResult::saved;
}

AppendResult list_append_lines(ListAppend *append, const char *lines, size_t length)
{
    AppendResult written = list_append_write(append, lines, length);
    return written == AppendResult::saved ? list_append_flush(append) : written;
}

bool list_append_end(ListAppend *append)
{
    undo_pending(append);
    // Another copy may have saved its lines into the file this one made.
    if (append->created && !append->saved)
        dic_file_remove_if_empty(&append->file, append->path);
    return dic_file_close(&append->file);
}
