#include "list_rewrite.h"

#include <cerrno>
#include <cstring>

#include "interrupt.h"
#include "list_files.h"
#include "list_replace.h"
#include "messages.h"
#include "wordlist.h"

// The new list goes out in writes of this many bytes, a signal looked for
// between them.
static const size_t WRITE_BYTES = 1024 * 1024;

bool list_rewrite_begin(ListRewrite *rewrite, const char *path)
{
    rewrite->path = path;
    if (!path_will_do(path, true, false))
        return false;
    bool created = false;
    errno = 0;
    if (!dic_file_open_locked(&rewrite->file, path, &created)) {
        if (!interrupt_signal())
            complain("%s: cannot be opened for writing: %s", path,
                     errno ? strerror(errno) : tr("cannot be locked"));
        return false;
    }
    // Removed since it was looked at: the open made an empty one.
    if (created) {
        dic_file_remove_if_empty(&rewrite->file, path);
        dic_file_close(&rewrite->file);
        complain("%s: %s", path, strerror(ENOENT));
        return false;
    }
    return true;
}

static bool read_whole(DicFile *file, std::string *bytes)
{
    bytes->clear();
    char block[READ_BLOCK_SIZE];
    size_t got;
    do {
        if (!dic_file_read_at(file, bytes->size(), block, sizeof block, &got))
            return false;
        bytes->append(block, got);
    } while (got > 0);
    return true;
}

bool list_rewrite_read(ListRewrite *rewrite, std::string *bytes)
{
    if (read_whole(&rewrite->file, bytes))
        return true;
    complain("%s: read error; the list is as it was", rewrite->path);
    return false;
}

bool list_read_whole(const char *path, std::string *bytes)
{
    DicFile file;
    if (!open_list_for_reading(&file, path))
        return false;
    bool read = read_whole(&file, bytes);
    dic_file_close(&file);
    if (!read)
        complain("%s: read error", path);
    return read;
}

static RewriteResult write_all(Replacement *replacement, const std::string &bytes)
{
    for (size_t at = 0; at < bytes.size(); at += WRITE_BYTES) {
        if (interrupt_signal())
            return RewriteResult::stopped;
        size_t length = bytes.size() - at < WRITE_BYTES ? bytes.size() - at : WRITE_BYTES;
        if (!replacement_write(replacement, bytes.data() + at, length))
            return RewriteResult::failed;
    }
    return RewriteResult::done;
}

RewriteResult list_rewrite_replace(ListRewrite *rewrite, const std::string &bytes)
{
    Replacement replacement;
    if (!replacement_create(&replacement, rewrite->path, &rewrite->file)) {
        complain("%s: no new list can be made beside it: %s; the list is as it was",
                 rewrite->path, strerror(errno));
        return RewriteResult::failed;
    }
    RewriteResult written = write_all(&replacement, bytes);
    if (written == RewriteResult::done && !replacement_flush(&replacement))
        written = RewriteResult::failed;
    // The last point at which a signal finds the list as it was.
    if (written == RewriteResult::done && interrupt_signal())
        written = RewriteResult::stopped;
    if (written == RewriteResult::done && !replacement_rename(&replacement))
        written = RewriteResult::failed;
    if (written != RewriteResult::done) {
        int error = errno;
        replacement_discard(&replacement);
        if (written == RewriteResult::failed)
            complain("%s: the new list could not be written: %s; the list is as it was",
                     rewrite->path, strerror(error));
        return written;
    }
    if (!dic_file_sync_folder(rewrite->path))
        complain("%s: replaced, but its folder could not be flushed: %s; a power cut may "
                 "bring the old list back",
                 rewrite->path, strerror(errno));
    return RewriteResult::done;
}

void list_rewrite_end(ListRewrite *rewrite)
{
    dic_file_close(&rewrite->file);
}

RewriteResult list_rewrite(const char *path, ListEdit edit, void *context)
{
    ListRewrite rewrite;
    if (!list_rewrite_begin(&rewrite, path))
        return interrupt_signal() ? RewriteResult::stopped : RewriteResult::failed;
    std::string list;
    RewriteResult result = RewriteResult::failed;
    if (list_rewrite_read(&rewrite, &list)) {
        std::string edited = edit(list, context);
        result = edited == list ? RewriteResult::done : list_rewrite_replace(&rewrite, edited);
    }
    list_rewrite_end(&rewrite);
    return result;
}
