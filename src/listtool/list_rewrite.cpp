/*
 * Runs an edit callback over the locked word list and swaps in what it makes, or runs the same
 * callback with no sink for a dry run. The edit sees just a ListSource and a ListSink; small
 * static adapters turn their void pointers back into the DicFile and the Replacement. Its
 * EditResult becomes a RewriteResult and, for a command, an exit status. The lock is held until
 * the new file has been renamed or discarded, so the list is closed last.
 */
#include "list_rewrite.h"

#include <cerrno>
#include <cstring>

#include "interrupt.h"
#include "list_files.h"
#include "list_guard.h"
#include "list_replace.h"
#include "messages.h"
#include "wordlist.h"

bool list_rewrite_begin(ListRewrite *rewrite, const char *path)
{
    rewrite->path = path;
    if (!path_will_do(path, true, false))
        return false;
    bool created = false;
    // Cleared so that an open that fails without setting errno is reported as a lock failure, not
    // with some older error.
    errno = 0;
    if (!dic_file_open_locked(&rewrite->file, path, &created)) {
        // A signal that ended the wait is no error to report: list_rewrite asks interrupt_signal
        // again and returns stopped.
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
    // This failure, like the others, leaves nothing open, so list_rewrite_end is called only after
    // a true return.
    if (!list_may_be_replaced(&rewrite->file, path)) {
        dic_file_close(&rewrite->file);
        return false;
    }
    // Must stay under the lock: another rewrite holds it for as long as its own new file exists,
    // so what is found here belongs to no running rewrite.
    remove_leftover_new_lists(path);
    return true;
}

void list_rewrite_end(ListRewrite *rewrite)
{
    dic_file_close(&rewrite->file);
}

static bool read_list(void *file, uint64_t offset, char *buf, size_t size, size_t *got)
{
    return dic_file_read_at((DicFile *)file, offset, buf, size, got);
}

static bool signal_caught()
{
    return interrupt_signal() != 0;
}

static bool write_new_list(void *replacement, const char *bytes, size_t length)
{
    return replacement_write((Replacement *)replacement, bytes, length);
}

// The list as a source; false when its size cannot be had.
static bool file_source(DicFile *file, ListSource *source)
{
    uint64_t size;
    if (!dic_file_size(file, &size))
        return false;
    *source = {read_list, file, size};
    return true;
}

// Says why an edit failed; false when it did.
static bool edit_went(EditResult result, const char *path, int write_error)
{
    // A stopped edit counts as no failure here and gets no message. write_error is read only for
    // write_failed, so the dry run can pass 0.
    switch (result) {
    case EditResult::done:
    case EditResult::stopped:
        return true;
    case EditResult::read_failed:
        complain("%s: read error; the list is as it was", path);
        break;
    case EditResult::write_failed:
        complain("%s: the new list could not be written: %s; the list is as it was", path,
                 strerror(write_error));
        break;
    case EditResult::no_memory:
        complain("%s: not enough memory; the list is as it was", path);
        break;
    case EditResult::grew:
        complain("%s: the list grew while it was read; try again", path);
        break;
    }
    return false;
}

// Writes the new list beside the list and, when it differs, puts it in
// the list's place.
static RewriteResult replace_list(ListRewrite *rewrite, ListEdit edit, void *context)
{
    Replacement replacement;
    if (!replacement_create(&replacement, rewrite->path, &rewrite->file)) {
        complain("%s: no new list can be made beside it: %s; the list is as it was",
                 rewrite->path, strerror(errno));
        return RewriteResult::failed;
    }
    ListSource source;
    bool changed = false;
    errno = 0;
    // Stands when the size cannot be had: the edit is then never called and the failure is
    // reported as a read error.
    EditResult edited = EditResult::read_failed;
    if (file_source(&rewrite->file, &source)) {
        // Set after file_source, which assigns the whole struct and would wipe it.
        source.stop = signal_caught;
        edited = edit(source, {write_new_list, &replacement}, context, &changed);
    }
    // Saved before the flush, rename and discard, which can change errno before edit_went prints
    // it.
    int error = errno;
    RewriteResult result = RewriteResult::done;
    if (edited == EditResult::stopped)
        result = RewriteResult::stopped;
    else if (edited != EditResult::done)
        result = RewriteResult::failed;
    // An unchanged list skips flush and rename, and its new file is discarded below.
    if (result == RewriteResult::done && changed && !replacement_flush(&replacement)) {
        error = errno;
        edited = EditResult::write_failed;
        result = RewriteResult::failed;
    }
    // The last point at which a signal finds the list as it was.
    if (result == RewriteResult::done && changed && interrupt_signal())
        result = RewriteResult::stopped;
    if (result == RewriteResult::done && changed && !replacement_rename(&replacement)) {
        error = errno;
        edited = EditResult::write_failed;
        result = RewriteResult::failed;
    }
    if (result != RewriteResult::done || !changed) {
        replacement_discard(&replacement);
        edit_went(edited, rewrite->path, error);
        return result;
    }
    // The rename already stands, so a failure here is only a warning and the result is still done.
    if (!dic_file_sync_folder(rewrite->path))
        complain("%s: replaced, but its folder could not be flushed: %s; a power cut may "
                 "bring the old list back",
                 rewrite->path, strerror(errno));
    return RewriteResult::done;
}

RewriteResult list_rewrite(const char *path, ListEdit edit, void *context)
{
    ListRewrite rewrite;
    if (!list_rewrite_begin(&rewrite, path))
        return interrupt_signal() ? RewriteResult::stopped : RewriteResult::failed;
    RewriteResult result = replace_list(&rewrite, edit, context);
    list_rewrite_end(&rewrite);
    return result;
}

RewriteResult list_dry_run(const char *path, ListEdit edit, void *context)
{
    DicFile file;
    if (!open_list_for_reading(&file, path))
        return RewriteResult::failed;
    bool changed = false;
    ListSource source;
    EditResult edited = EditResult::read_failed;
    // No stop callback and an empty sink: the edit can only read and report through context.
    if (file_source(&file, &source))
        edited = edit(source, {nullptr, nullptr}, context, &changed);
    dic_file_close(&file);
    return edit_went(edited, path, 0) ? RewriteResult::done : RewriteResult::failed;
}

int rewrite_for_command(const char *path, ListEdit edit, void *context)
{
    // Comes before the lock is waited for, so that a signal during the wait is noticed too.
    interrupt_catch();
    RewriteResult result = list_rewrite(path, edit, context);
    // By now the new file is discarded and the lock released, so the program can end by the
    // signal.
    if (result == RewriteResult::stopped)
        return interrupt_stop();
    return result == RewriteResult::failed ? 2 : 0;
}
