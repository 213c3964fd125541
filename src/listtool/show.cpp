// The words as the check's pass reads them, so that the n-th word shown is
// the n-th the game counts; a word over 39 bytes, which the game passes
// over, is not shown.
#include "show.h"

#include <cstdio>
#include <string>

#include "dic_file.h"
#include "list_files.h"
#include "list_output.h"
#include "list_platform.h"
#include "list_scan.h"
#include "messages.h"
#include "wordlist.h"

struct Show {
    bool numbered;
    bool utf8;
    std::string line;
    const ListScan *scan;
    bool first = true;  // no word shown yet
};

static void append_escaped(std::string *out, unsigned char byte)
{
    char escaped[8];
    snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    *out += escaped;
}

// One word in the output's encoding.  Printable ASCII stays; a CP949
// character is converted or kept; every other byte, and a backslash, is
// \xHH, so that nothing printed moves the cursor or reads two ways.
static void append_word(std::string *out, const char *word, size_t length, bool utf8)
{
    for (size_t i = 0; i < length;) {
        unsigned char byte = (unsigned char)word[i];
        if (byte > 0x20 && byte < 0x7F && byte != '\\') {
            *out += (char)byte;
            i++;
            continue;
        }
        char character[8];
        size_t written = 0;
        if (byte >= 0x80 && i + 1 < length &&
            text_cp949_to_utf8(word + i, 2, character, sizeof character, &written) &&
            written > 0) {
            if (utf8)
                out->append(character, written);
            else
                out->append(word + i, 2);
            i += 2;
            continue;
        }
        append_escaped(out, byte);
        i++;
    }
}

static void show_word(void *context, const char *word, size_t length, uint64_t line)
{
    Show *show = (Show *)context;
    bool at_start = show->first;
    show->first = false;
    if (length >= WORD_SIZE)
        return;
    show->line.clear();
    if (show->numbered)
        show->line += std::to_string(line) + "\t";
    // A UTF-8 signature is no part of a word the game shows, but is read
    // as one: shown as its bytes, not as the CP949 character they make.
    if (at_start && show->scan->signature) {
        for (size_t i = 0; i < 3 && i < length; i++)
            append_escaped(&show->line, (unsigned char)word[i]);
        size_t skipped = length < 3 ? length : 3;
        word += skipped;
        length -= skipped;
    }
    append_word(&show->line, word, length, show->utf8);
    show->line += '\n';
    put_text(stdout, show->line.data(), show->line.size());
}

static void ignore_bare_cr(void *, uint64_t)
{
}

int run_show(const char *path, bool numbered)
{
    DicFile file;
    if (!open_list_for_reading(&file, path))
        return 2;
    ListScan scan;
    Show show = {numbered, output_speaks_utf8(), std::string(), &scan};
    forget_system_reason();
    bool read = scan_list(&file, &scan, show_word, ignore_bare_cr, &show);
    const char *reason = read ? nullptr : system_reason();
    dic_file_close(&file);
    if (!read) {
        complain("%s: read error: %s", list_name(path), reason);
        return 2;
    }
    return 0;  // a failure to write the words is told as the program ends
}
