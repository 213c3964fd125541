#include "list_append.h"

#include <cstdlib>
#include <cstring>

#include "wordlist.h"

bool list_append_begin(ListAppend *append, const char *path)
{
    append->path = path;
    append->saved = false;
    append->folder_synced = false;
    append->end_known = false;
    return dic_file_open_locked(&append->file, path, &append->created);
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

// Where the readable content of the file, size bytes now, ends.
static bool content_end(ListAppend *append, uint64_t size, LookupEnd *end)
{
    if (append->end_known && append->searched_size == size &&
        (append->end.mark || append->end.content_end == size)) {
        *end = append->end;
        return true;
    }
    return find_content_end(&append->file, end);
}

static bool last_byte(DicFile *file, uint64_t size, char *byte)
{
    size_t got;
    return dic_file_read_at(file, size - 1, byte, 1, &got) && got == 1;
}

// Puts the file back as it was before a failed append: the part of the
// lines cut off, the end mark written again.  Nothing more can be done
// should this fail too.
static void undo_append(DicFile *file, uint64_t size, bool mark_removed)
{
    if (dic_file_truncate(file, size) && mark_removed)
        dic_file_append(file, &END_OF_CONTENT, 1);
    dic_file_sync(file);
}

static bool whole_lines(const char *lines, size_t length)
{
    return length >= 2 && lines[length - 2] == '\r' && lines[length - 1] == '\n' &&
           !memchr(lines, END_OF_CONTENT, length);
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

AppendResult list_append_lines(ListAppend *append, const char *lines, size_t length)
{
    if (!whole_lines(lines, length))
        return AppendResult::refused;
    DicFile *file = &append->file;
    uint64_t size;
    LookupEnd end;
    if (!dic_file_size(file, &size) || !content_end(append, size, &end))
        return AppendResult::failed;
    append->end_known = false;

    // A 0x1A anywhere but at the very end would hide the lines from every
    // reader.
    bool mark_removed = false;
    if (end.mark) {
        if (end.content_end != size - 1)
            return AppendResult::refused;
        if (!dic_file_truncate(file, end.content_end))
            return AppendResult::failed;
        size = end.content_end;
        mark_removed = true;
    }
    // A last line without a line end would join the first new word.
    bool repair = false;
    if (size > 0) {
        char last;
        if (!last_byte(file, size, &last)) {
            undo_append(file, size, mark_removed);
            return AppendResult::failed;
        }
        repair = last != '\n';
    }
    // The folder's entry of a new file must reach the disk too, or the
    // file could vanish with the lines.
    bool stored = write_lines(file, repair, lines, length) && dic_file_sync(file) &&
                  (!append->created || append->folder_synced || dic_file_sync_folder(append->path));
    if (!stored) {
        undo_append(file, size, mark_removed);
        return AppendResult::failed;
    }
    append->folder_synced = append->created;
    append->saved = true;
    return AppendResult::saved;
}

bool list_append_end(ListAppend *append)
{
    if (append->created && !append->saved)
        dic_file_remove(&append->file, append->path);
    return dic_file_close(&append->file);
}
