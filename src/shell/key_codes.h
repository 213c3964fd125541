// Key presses as codes: the bytes a terminal sends for one key become one
// code, or two for function and cursor keys (0x00 or 0xE0, then the key's
// own code), as the key wait hands them out.
#pragma once

#include <cstddef>

// The bytes keys send that have a meaning of their own, named once.
enum : unsigned char {
    CTRL_A = 0x01,
    CTRL_B = 0x02,
    CTRL_D = 0x04,
    CTRL_E = 0x05,
    CTRL_F = 0x06,
    CTRL_H = 0x08,
    TAB = 0x09,
    CTRL_K = 0x0B,
    CTRL_L = 0x0C,
    CTRL_N = 0x0E,
    CTRL_P = 0x10,
    CTRL_U = 0x15,
    CTRL_W = 0x17,
    ESC = 0x1B,
    DEL = 0x7F,
};

// True for a byte that is typed text rather than a key of its own: Tab,
// the printable ASCII bytes and every byte of a multi-byte character.
inline bool is_text_byte(unsigned char c)
{
    return c == TAB || (c >= 0x20 && c != DEL);
}

// The first code of a cursor or editing key, and the second codes of those
// keys, as the console of old gave them.
enum : int {
    KEY_EXTENDED = 0xE0,
    KEY_HOME = 0x47,
    KEY_UP = 0x48,
    KEY_PAGE_UP = 0x49,
    KEY_LEFT = 0x4B,
    KEY_RIGHT = 0x4D,
    KEY_END = 0x4F,
    KEY_DOWN = 0x50,
    KEY_PAGE_DOWN = 0x51,
    KEY_INSERT = 0x52,
    KEY_DELETE = 0x53,
};

struct KeyQueue {
    int codes[2];
    int head;
    int count;
};

// True while bytes, the start of one key's bytes, can still go on: an
// escape sequence without its final byte, the start of a UTF-8 character.
bool key_incomplete(const unsigned char *bytes, size_t length);

// The same for a terminal that sends CP949, where a lead byte brings one
// more and a UTF-8 test would leave that byte for the next line read.
bool key_incomplete_cp949(const unsigned char *bytes, size_t length);

// True when next belongs to the key whose first bytes are bytes[0..length),
// which is incomplete: any byte goes on an escape sequence, only a byte
// that can continue it goes on a character.  A byte that cannot is the
// start of the next key.
bool key_takes(const unsigned char *bytes, size_t length, unsigned char next, bool cp949);

// Queues the codes of one key's bytes (length >= 1).
void decode_key(const unsigned char *bytes, size_t length, KeyQueue *queue);

// Queues one code; a full queue drops it.
void key_queue_push(KeyQueue *queue, int code);

// Takes the next code; the queue must not be empty.
int key_queue_pop(KeyQueue *queue);
