// Menu choice 2: adding a word to the list.
//
// The line is added under the word list's lock, taken before the duplicate
// check and held until the line is written, so that two copies adding at
// once neither both miss the same word nor mix their lines.  Nothing is
// added where it could not be read back.
#include <cstdio>
#include <cstring>

#include "console.h"
#include "dic_file.h"
#include "word_reader.h"
#include "wordlist.h"

static const char DIC_FILE[] = "dic.txt";
static const char END_OF_CONTENT = 0x1A;

// "\n\t추가할 단어를 입력 : "
static const char MSG_PROMPT[] =
    "\n\t\xC3\xDF\xB0\xA1\xC7\xD2 \xB4\xDC\xBE\xEE\xB8\xA6 \xC0\xD4\xB7\xC2 : ";
// "\n\t입력하신 단어는 존재합니다...\n"
static const char MSG_EXISTS[] =
    "\n\t\xC0\xD4\xB7\xC2\xC7\xCF\xBD\xC5 \xB4\xDC\xBE\xEE\xB4\xC2 "
    "\xC1\xB8\xC0\xE7\xC7\xD5\xB4\xCF\xB4\xD9...\n";
// "\n\t입력하신 단어가 너무 깁니다...\n"
static const char MSG_TOO_LONG[] =
    "\n\t\xC0\xD4\xB7\xC2\xC7\xCF\xBD\xC5 \xB4\xDC\xBE\xEE\xB0\xA1 "
    "\xB3\xCA\xB9\xAB \xB1\xE9\xB4\xCF\xB4\xD9...\n";
// "\t단어추가를 취소합니다...\n"
static const char MSG_CANCELLED[] =
    "\t\xB4\xDC\xBE\xEE\xC3\xDF\xB0\xA1\xB8\xA6 \xC3\xEB\xBC\xD2\xC7\xD5\xB4\xCF\xB4\xD9...\n";
// "\n\t[%s] 단어를 저장하였습니다...\n"
static const char MSG_SAVED_FORMAT[] =
    "\n\t[%s] \xB4\xDC\xBE\xEE\xB8\xA6 \xC0\xFA\xC0\xE5\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9...\n";
// "\n\t단어를 저장하지 못했습니다...\n"
static const char MSG_NOT_SAVED[] =
    "\n\t\xB4\xDC\xBE\xEE\xB8\xA6 \xC0\xFA\xC0\xE5\xC7\xCF\xC1\xF6 "
    "\xB8\xF8\xC7\xDF\xBD\xC0\xB4\xCF\xB4\xD9...\n";

static bool list_holds(const char *word)
{
    WordReader reader;
    if (!word_reader_open(&reader, DIC_FILE))
        return false;
    char buf[WORD_SIZE];
    bool found = false;
    while (!found && read_word(&reader, buf))
        found = strcmp(buf, word) == 0;
    word_reader_close(&reader);
    return found;
}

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

static bool last_byte(DicFile *file, uint64_t size, char *byte)
{
    size_t got;
    return dic_file_read_at(file, size - 1, byte, 1, &got) && got == 1;
}

// Puts the file back as it was before a failed append: the part of the line
// cut off, the end mark written again.  Nothing more can be done should
// this fail too.
static void undo_append(DicFile *file, uint64_t size, bool mark_removed)
{
    if (dic_file_truncate(file, size) && mark_removed)
        dic_file_append(file, &END_OF_CONTENT, 1);
}

// Appends word and a CR LF as one write, after a CR LF of its own when the
// last line has no line end, so that the word is not joined to the last
// one.  A 0x1A as the very last byte is dropped first; anywhere else it
// would hide the line from every reader, so nothing is written then.
static bool append_line(DicFile *file, const char *word)
{
    size_t length = strlen(word);
    uint64_t size, mark;
    if (!dic_file_size(file, &size) || !find_end_of_content(file, size, &mark))
        return false;
    bool mark_removed = false;
    if (mark < size) {
        if (mark != size - 1 || !dic_file_truncate(file, mark))
            return false;
        size = mark;
        mark_removed = true;
    }

    char line[2 + WORD_SIZE + 2];
    size_t used = 0;
    if (size > 0) {
        char last;
        if (!last_byte(file, size, &last)) {
            undo_append(file, size, mark_removed);
            return false;
        }
        if (last != '\n') {
            memcpy(line, "\r\n", 2);
            used = 2;
        }
    }
    memcpy(line + used, word, length);
    used += length;
    memcpy(line + used, "\r\n", 2);
    used += 2;

    if (!dic_file_append(file, line, used)) {
        undo_append(file, size, mark_removed);
        return false;
    }
    return true;
}

void add_word()
{
    char word[WORD_SIZE];
    console_printf("%s", MSG_PROMPT);
    switch (console_read_line(word, sizeof word)) {
    case LINE_READ:
        break;
    case LINE_TOO_LONG:
        console_printf("%s", MSG_TOO_LONG);
        console_printf("%s", MSG_CANCELLED);
        return;
    case LINE_END_OF_INPUT:
        console_printf("\n%s", MSG_CANCELLED);
        return;
    }
    upper_word(word);
    // Typed into the line, a 0x1A would hide it and every later line.
    if (strchr(word, END_OF_CONTENT)) {
        console_printf("%s", MSG_NOT_SAVED);
        return;
    }

    // A file that cannot be written still answers the duplicate check.
    DicFile file;
    bool opened = dic_file_open_locked(&file, DIC_FILE);
    if (list_holds(word)) {
        if (opened)
            dic_file_close(&file);  // nothing was written
        console_printf("%s", MSG_EXISTS);
        console_printf("%s", MSG_CANCELLED);
        return;
    }
    bool saved = opened && append_line(&file, word);
    if (opened && !dic_file_close(&file))
        saved = false;
    if (saved)
        console_printf(MSG_SAVED_FORMAT, word);
    else
        console_printf("%s", MSG_NOT_SAVED);
}
