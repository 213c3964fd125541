// Menu choice 2: adding a word to the list.
//
// The line is added under the word list's lock, taken before the duplicate
// check and held until the line is on the disk, so that two copies adding
// at once neither both miss the same word nor mix their lines.  Nothing is
// added where it could not be read back, and the word is called saved only
// once it would survive a power cut.
#include <cstdio>
#include <cstring>

#include "console.h"
#include "list_append.h"
#include "word_scan.h"
#include "wordlist.h"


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
    ListAppend append;
    bool opened = list_append_begin(&append, DIC_FILE);
    Lookup found = opened ? list_append_holds(&append, word) : list_holds(DIC_FILE, word);
    bool saved = false;
    if (opened && found == Lookup::absent) {
        char line[WORD_SIZE + 2];
        size_t length = strlen(word);
        memcpy(line, word, length);
        memcpy(line + length, "\r\n", 2);
        saved = list_append_lines(&append, line, length + 2) == AppendResult::saved;
    }
    if (opened)
        list_append_end(&append);  // what was saved is on the disk already

    if (found == Lookup::present) {
        console_printf("%s", MSG_EXISTS);
        console_printf("%s", MSG_CANCELLED);
    } else if (saved) {
        console_printf(MSG_SAVED_FORMAT, word);
    } else {
        console_printf("%s", MSG_NOT_SAVED);
    }
}
