// Key presses as codes: the bytes a terminal sends for one key become one
// code, or two for function and cursor keys (0x00 or 0xE0, then the key's
// own code), as the key wait hands them out.
#pragma once

#include <cstddef>

struct KeyQueue {
    int codes[2];
    int head;
    int count;
};

// True while bytes, the start of one key's bytes, can still go on.
bool key_incomplete(const unsigned char *bytes, size_t length);

// The same for a terminal that sends CP949, where a lead byte brings one
// more and a UTF-8 test would leave that byte for the next line read.
bool key_incomplete_cp949(const unsigned char *bytes, size_t length);

// Queues the codes of one key's bytes (length >= 1).
void decode_key(const unsigned char *bytes, size_t length, KeyQueue *queue);

// Queues one code; a full queue drops it.
void key_queue_push(KeyQueue *queue, int code);

// Takes the next code; the queue must not be empty.
int key_queue_pop(KeyQueue *queue);
