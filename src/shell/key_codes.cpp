/*
 * Tells when the bytes of one key press are whole and turns them into one or two codes. Bytes are
 * gathered while key_incomplete or key_incomplete_cp949 holds, with key_takes judging each further
 * byte; decode_key then sorts plain bytes, CSI, SS3 and Alt sequences and fills the caller's
 * two-slot ring, which key_queue_pop empties in order.
 */
#include "key_codes.h"

#include <cstring>

#include "cp949.h"
#include "utf8.h"

// FUNCTION goes before the codes of F1 to F10; F11 and F12 go under EXTENDED.
enum : unsigned char { EXTENDED = KEY_EXTENDED, FUNCTION = 0x00 };

// Digits and ';' lie below 0x40, so parameters never end a sequence.
static bool is_final_byte(unsigned char c)
{
    return c >= 0x40 && c <= 0x7E;
}

bool key_incomplete(const unsigned char *bytes, size_t length)
{
    if (length == 0)
        return true;
    if (bytes[0] == ESC) {
        if (length == 1)
            return true;  // a lone Esc, or the start of a sequence
        if (bytes[1] == 'O')
            return length < 3;
        if (bytes[1] != '[')
            return false;
        if (length == 2)
            return true;
        // The second '[' is itself in the final range: without this test the key would end there
        // and its letter would be read as the next key.
        if (bytes[2] == '[')  // the Linux console's F1 to F5
            return length < 4;
        return !is_final_byte(bytes[length - 1]);
    }
    // The rest of a multi-byte character must not reach the next line read.
    size_t span;
    // Malformed bytes count as complete, so nobody waits for a rest that cannot come.
    return utf8_scan(bytes, length, &span) == UTF8_CUT;
}

bool key_incomplete_cp949(const unsigned char *bytes, size_t length)
{
    if (length >= 1 && is_cp949_lead(bytes[0]))
        return length < 2;
    return key_incomplete(bytes, length);
}

bool key_takes(const unsigned char *bytes, size_t length, unsigned char next, bool cp949)
{
    if (bytes[0] == ESC)
        return true;
    if (cp949 && is_cp949_lead(bytes[0]))
        return is_cp949_trail(next);
    unsigned char longer[8];
    if (length >= sizeof longer)
        return false;
    memcpy(longer, bytes, length);
    longer[length] = next;
    size_t span;
    return utf8_scan(longer, length + 1, &span) != UTF8_MALFORMED;
}

void key_queue_push(KeyQueue *queue, int code)
{
    // The slot wraps: with head 1 and count 1 the code goes to slot 0.
    if (queue->count < 2)
        queue->codes[(queue->head + queue->count++) % 2] = code;
}

// Needs an empty queue: with one code already waiting, the prefix would fit and the code be
// dropped.
static void push_pair(KeyQueue *queue, int prefix, int code)
{
    key_queue_push(queue, prefix);
    key_queue_push(queue, code);
}

// Cursor keys by their final letter, in CSI and SS3 form alike.
static int cursor_code(unsigned char final)
{
    switch (final) {
    case 'A': return KEY_UP;
    case 'B': return KEY_DOWN;
    case 'C': return KEY_RIGHT;
    case 'D': return KEY_LEFT;
    case 'H': return KEY_HOME;
    case 'F': return KEY_END;
    default: return -1;
    }
}

// "ESC [ n ~" keys by their number n.
static void push_tilde_key(KeyQueue *queue, int n)
{
    switch (n) {
    case 1: case 7: push_pair(queue, EXTENDED, KEY_HOME); return;
    case 2: push_pair(queue, EXTENDED, KEY_INSERT); return;
    case 3: push_pair(queue, EXTENDED, KEY_DELETE); return;
    case 4: case 8: push_pair(queue, EXTENDED, KEY_END); return;
    case 5: push_pair(queue, EXTENDED, KEY_PAGE_UP); return;
    case 6: push_pair(queue, EXTENDED, KEY_PAGE_DOWN); return;
    case 23: push_pair(queue, EXTENDED, 0x85); return;         // F11
    case 24: push_pair(queue, EXTENDED, 0x86); return;         // F12
    }
    // The numbers skip 16 but the codes run on: 15 gives 0x3F, 17 gives 0x40.
    if (n >= 11 && n <= 15)  // F1 to F5
        push_pair(queue, FUNCTION, 0x3B + (n - 11));
    else if (n >= 17 && n <= 21)  // F6 to F10
        push_pair(queue, FUNCTION, 0x40 + (n - 17));
    else
        push_pair(queue, EXTENDED, 0x00);
}

static void decode_csi(const unsigned char *bytes, size_t length, KeyQueue *queue)
{
    unsigned char final = bytes[length - 1];
    if (length >= 4 && bytes[2] == '[' && final >= 'A' && final <= 'E') {
        push_pair(queue, FUNCTION, 0x3B + (final - 'A'));
        return;
    }
    // The length is tested too, because in a bare "ESC [" the bracket would pass as the final
    // byte.
    if (length < 3 || !is_final_byte(final)) {
        push_pair(queue, ESC, '[');  // cut short: Esc, then the bracket
        return;
    }
    // Only the first parameter names the key; modifiers come after a ';'.
    int n = 0;
    // Stops at the first non-digit: "ESC [ 1 ; 5 C" gives n = 1 and final 'C', plain KEY_RIGHT.
    // The bound keeps n at 9999 or less, so a long run of digits cannot overflow it.
    for (size_t i = 2; i < length - 1 && bytes[i] >= '0' && bytes[i] <= '9'; i++)
        if (n < 1000)
            n = n * 10 + (bytes[i] - '0');
    if (final == '~')
        push_tilde_key(queue, n);
    else if (cursor_code(final) >= 0)
        push_pair(queue, EXTENDED, cursor_code(final));
    else if (final >= 'P' && final <= 'S')  // F1 to F4 with modifiers
        push_pair(queue, FUNCTION, 0x3B + (final - 'P'));
    else
        push_pair(queue, EXTENDED, final);
}

static void decode_ss3(unsigned char final, KeyQueue *queue)
{
    if (final >= 'P' && final <= 'S')
        push_pair(queue, FUNCTION, 0x3B + (final - 'P'));
    else if (cursor_code(final) >= 0)
        push_pair(queue, EXTENDED, cursor_code(final));
    else
        push_pair(queue, EXTENDED, final);
}

void decode_key(const unsigned char *bytes, size_t length, KeyQueue *queue)
{
    if (bytes[0] != ESC || length == 1) {
        key_queue_push(queue, bytes[0]);
        return;
    }
    // "ESC O" with nothing after it falls through to the last case, as Alt and O.
    if (bytes[1] == '[')
        decode_csi(bytes, length, queue);
    else if (bytes[1] == 'O' && length >= 3)
        decode_ss3(bytes[2], queue);
    else  // Alt and a key: Esc, then the key
        push_pair(queue, ESC, bytes[1]);
}

int key_queue_pop(KeyQueue *queue)
{
    int code = queue->codes[queue->head];
    // The slot freed from a full queue is the one the next push fills.
    queue->head = (queue->head + 1) % 2;
    queue->count--;
    return code;
}
