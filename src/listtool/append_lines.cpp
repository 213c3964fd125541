#include "append_lines.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "list_platform.h"

static const char END_OF_CONTENT = 0x1A;

// The offset of the first 0x1A in the file's first size bytes, or size
// when there is none.
static bool find_end_of_content(DicFile *file, uint64_t size, uint64_t *at)
{
    char block[16 * 1024];
    uint64_t offset = 0;
    while (offset < size) {
        uint64_t left = size - offset;
        size_t want = left < sizeof block ? (size_t)left : sizeof block;
        size_t got;
        if (!dic_file_read_at(file, offset, block, want, &got) || got == 0)
            return false;  // shrunk by someone who takes no lock
        const char *mark = (const char *)memchr(block, END_OF_CONTENT, got);
        if (mark) {
            *at = offset + (uint64_t)(mark - block);
            return true;
        }
        offset += got;
    }
    *at = size;
    return true;
}

// Puts the file back as it was: the lines cut off, the end mark written
// again.  Nothing more can be done should this fail too.
static void undo_append(DicFile *file, uint64_t size, bool mark_removed)
{
    if (dic_file_truncate(file, size) && mark_removed)
        dic_file_append(file, &END_OF_CONTENT, 1);
}

// One write of the repair line end and the lines together, so that no
// other writer's line comes between them.
static bool write_lines(DicFile *file, bool repair, const char *lines, size_t length)
{
    if (!repair)
        return dic_file_append(file, lines, length);
    std::string joined("\r\n");
    joined.append(lines, length);
    return dic_file_append(file, joined.data(), joined.size());
}

Appended append_lines(DicFile *file, const char *lines, size_t length)
{
    uint64_t size, mark;
    if (!dic_file_size(file, &size) || !find_end_of_content(file, size, &mark))
        return Appended::failed;
    bool mark_removed = false;
    if (mark < size) {
        if (mark != size - 1)
            return Appended::inner_end;
        if (!dic_file_truncate(file, mark))
            return Appended::failed;
        size = mark;
        mark_removed = true;
    }
    bool repair = false;
    if (size > 0) {
        char last;
        size_t got;
        if (!dic_file_read_at(file, size - 1, &last, 1, &got) || got != 1) {
            undo_append(file, size, mark_removed);
            return Appended::failed;
        }
        repair = last != '\n';
    }
    if (!write_lines(file, repair, lines, length) || !list_file_sync(file)) {
        undo_append(file, size, mark_removed);
        return Appended::failed;
    }
    return Appended::done;
}
