#include "read_ahead.h"

#include <csignal>

#include <pthread.h>

static const unsigned BLOCKS = 4;

// What the reader and the caller share, under the lock.
static struct {
    DicFile *file;
    uint64_t offset;  // of the next block to read
    unsigned char bytes[BLOCKS][READ_AHEAD_BLOCK_SIZE];
    size_t length[BLOCKS];
    bool failed[BLOCKS];
    uint64_t read;   // blocks read so far
    uint64_t taken;  // blocks the caller is done with
    bool holding;    // the caller holds block taken
    bool ended;      // the reader read its last block
    bool stopping;
    bool running;
    pthread_t thread;
    pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
} ahead;

static void *read_blocks(void *)
{
    pthread_mutex_lock(&ahead.lock);
    while (!ahead.stopping && !ahead.ended) {
        if (ahead.read - ahead.taken == BLOCKS) {
            pthread_cond_wait(&ahead.changed, &ahead.lock);
            continue;
        }
        unsigned slot = (unsigned)(ahead.read % BLOCKS);
        uint64_t offset = ahead.offset;
        // The slot is the reader's alone until it is counted as read.
        pthread_mutex_unlock(&ahead.lock);
        size_t got = 0;
        bool failed = !dic_file_read_at(ahead.file, offset, (char *)ahead.bytes[slot],
                                        READ_AHEAD_BLOCK_SIZE, &got);
        pthread_mutex_lock(&ahead.lock);
        ahead.length[slot] = failed ? 0 : got;
        ahead.failed[slot] = failed;
        ahead.offset += got;
        ahead.read++;
        ahead.ended = failed || got == 0;
        pthread_cond_broadcast(&ahead.changed);
    }
    pthread_mutex_unlock(&ahead.lock);
    return nullptr;
}

bool read_ahead_start(DicFile *file, uint64_t offset)
{
    if (ahead.running)
        return false;
    ahead.file = file;
    ahead.offset = offset;
    ahead.read = 0;
    ahead.taken = 0;
    ahead.holding = false;
    ahead.ended = false;
    ahead.stopping = false;
    // The reader takes no signal: the program's handlers run where it
    // expects them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    ahead.running = pthread_create(&ahead.thread, nullptr, read_blocks, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return ahead.running;
}

bool read_ahead_next(const unsigned char **bytes, size_t *got)
{
    pthread_mutex_lock(&ahead.lock);
    // The block handed out last is done with: the caller asks for the next.
    if (ahead.holding) {
        ahead.taken++;
        pthread_cond_broadcast(&ahead.changed);
    }
    while (ahead.read == ahead.taken)
        pthread_cond_wait(&ahead.changed, &ahead.lock);
    ahead.holding = true;
    unsigned slot = (unsigned)(ahead.taken % BLOCKS);
    *bytes = ahead.bytes[slot];
    *got = ahead.length[slot];
    bool failed = ahead.failed[slot];
    pthread_mutex_unlock(&ahead.lock);
    return !failed;
}

void read_ahead_stop()
{
    if (!ahead.running)
        return;
    pthread_mutex_lock(&ahead.lock);
    ahead.stopping = true;
    pthread_cond_broadcast(&ahead.changed);
    pthread_mutex_unlock(&ahead.lock);
    pthread_join(ahead.thread, nullptr);
    ahead.running = false;
}
