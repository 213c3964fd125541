// A piece the block ends in is carried to the front of the next, whole, so
// that the splitter never cuts one: every piece it hands on lies in the
// buffer, up to PIECE_MAX + 1 bytes of it.
#include "import_input.h"

#include <cstdio>
#include <cstring>

#include "interrupt.h"
#include "list_files.h"
#include "list_platform.h"
#include "messages.h"
#include "word_scan.h"
#include "wordlist.h"

struct ImportInput {
    const char *const *files;
    int file_count;
    int opened;  // files opened so far
    bool signature_rule;
    FILE *fp;    // the file being read, or null
    const char *name;
    bool from_stdin;
    uint64_t start_offset;  // the file's offset of bytes[0]
    bool skipping;          // the rest of a piece too long to hold
    size_t pos;             // the next byte to split
    size_t splittable;      // bytes up to the last white space held
    size_t length;          // bytes held
    // The piece carried, then a block, then bytes the splitter may read.
    unsigned char bytes[PIECE_MAX + 1 + READ_BLOCK_SIZE + CHUNK];
};

ImportInput *import_input_open(const char *const *files, int file_count, Encoding from)
{
    static const char *const STANDARD_INPUT_ONLY[] = {"-"};
    ImportInput *input = new ImportInput();
    input->files = file_count > 0 ? files : STANDARD_INPUT_ONLY;
    input->file_count = file_count > 0 ? file_count : 1;
    input->signature_rule = from == Encoding::utf8;
    return input;
}

static void close_current(ImportInput *input)
{
    if (input->fp && !input->from_stdin)
        fclose(input->fp);
    input->fp = nullptr;
}

void import_input_close(ImportInput *input)
{
    close_current(input);
    delete input;
}

// Opens the next file; false when none is left or it cannot be opened.
static bool open_next(ImportInput *input, bool *failed)
{
    if (input->opened == input->file_count)
        return false;
    const char *file = input->files[input->opened++];
    input->from_stdin = strcmp(file, "-") == 0;
    input->name = input->from_stdin ? tr("standard input") : file;
    if (input->from_stdin) {
        binary_standard_input();
        if (standard_input_is_terminal())
            complain("reading words from the terminal until %s at the start of a line",
                     end_of_input_keys());
    }
    input->fp = input->from_stdin ? stdin : open_for_reading(file);
    if (!input->fp) {
        *failed = true;
        return false;
    }
    input->start_offset = 0;
    input->skipping = false;
    input->pos = input->splittable = input->length = 0;
    return true;
}

struct PieceAction {
    ImportInput *input;
    TakePiece take;
    void *context;
    bool full;

    void chunk(const unsigned char *, size_t)
    {
    }

    bool word(const unsigned char *bytes, size_t length, unsigned)
    {
        // The signature is no part of a first piece at the file's very start.
        bool at_start = input->start_offset == 0 && bytes == input->bytes;
        if (at_start && input->signature_rule && length >= 3 &&
            memcmp(bytes, "\xEF\xBB\xBF", 3) == 0) {
            bytes += 3;
            length -= 3;
            if (length == 0)
                return true;
        }
        if (length > PIECE_MAX + 1)
            length = PIECE_MAX + 1;
        full = !take(context, (const char *)bytes, length);
        return !full;
    }
};

// Splits what is held up to its last white space.  False when take was
// filled.
static bool split_held(ImportInput *input, PieceAction *action)
{
    WordSplit split;  // none carried: the bytes split end in white space
    input->pos += split_block(&split, input->bytes + input->pos,
                              input->splittable - input->pos, *action);
    return !action->full;
}

// Moves the piece held after the last white space to the front; one that
// grew too long to hold is handed on as too long and its rest skipped.
static bool carry_rest(ImportInput *input, PieceAction *action)
{
    size_t rest = input->length - input->splittable;
    memmove(input->bytes, input->bytes + input->splittable, rest);
    input->start_offset += input->splittable;
    input->pos = input->splittable = 0;
    input->length = rest;
    if (rest <= PIECE_MAX + 1)
        return true;
    input->length = 0;
    input->start_offset += rest;
    input->skipping = true;
    return action->word(input->bytes, rest, 0);
}

// The end of a file: its last piece, if any, is handed on.
static bool take_last_piece(ImportInput *input, PieceAction *action)
{
    bool go_on = input->length == 0 || action->word(input->bytes, input->length, 0);
    input->length = 0;
    close_current(input);
    return go_on;
}

// Reads the next block after what is held; false when it cannot be read.
static bool read_block(ImportInput *input, size_t *got)
{
    unsigned char *block = input->bytes + input->length;
    forget_system_reason();
    if (!read_input(input->fp, (char *)block, READ_BLOCK_SIZE, got)) {
        if (!interrupt_signal())
            complain("%s: read error: %s; nothing added", input->name, system_reason());
        return false;
    }
    if (memchr(block, '\0', *got)) {
        complain("%s: holds a zero byte, so it is no text; nothing added", input->name);
        return false;
    }
    return true;
}

// Takes in the block just read: past the rest of a piece being skipped,
// and up to its last white space for the splitter.
static void take_in_block(ImportInput *input, size_t got)
{
    unsigned char *block = input->bytes + input->length;
    size_t from = 0;
    if (input->skipping) {
        while (from < got && !is_word_space(block[from]))
            from++;
        input->skipping = from == got;
        memmove(block, block + from, got - from);
        input->start_offset += from;
        got -= from;
    }
    input->length += got;
    size_t last = input->length;
    while (last > 0 && !is_word_space(input->bytes[last - 1]))
        last--;
    input->splittable = last;
}

InputState import_input_take(ImportInput *input, TakePiece take, void *context)
{
    PieceAction action = {input, take, context, false};
    for (;;) {
        if (!input->fp) {
            bool failed = false;
            if (!open_next(input, &failed))
                return failed ? InputState::failed : InputState::ended;
        }
        if (input->pos < input->splittable && !split_held(input, &action))
            return InputState::more;
        if (!carry_rest(input, &action))
            return InputState::more;
        size_t got;
        if (!read_block(input, &got)) {
            close_current(input);
            return InputState::failed;
        }
        // A terminal's end of input is a key press: one is enough.
        if (got == 0) {
            if (!take_last_piece(input, &action))
                return InputState::more;
            continue;
        }
        take_in_block(input, got);
    }
}
