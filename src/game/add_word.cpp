// Menu choice 2: the dialogue of adding a word; the list saves it.
#include "add_word.h"

#include "console.h"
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

// Each outcome ends the dialogue: nothing is asked twice, and only a line read whole reaches
// save_word.
void add_word()
{
    // Room for 39 bytes and the zero byte, the longest word the list's readers accept.
    char word[WORD_SIZE];
    console_printf("%s", MSG_PROMPT);
    switch (console_read_line(word, sizeof word)) {
    case LINE_READ:
        break;
    // A line that does not fit is refused, not cut, so the list never gets the first part of a
    // longer word.
    case LINE_TOO_LONG:
        console_printf("%s", MSG_TOO_LONG);
        console_printf("%s", MSG_CANCELLED);
        return;
    case LINE_END_OF_INPUT:
        // No Enter has ended the prompt's line here, and MSG_CANCELLED starts with only a tab, so
        // the line feed is added in this call.
        console_printf("\n%s", MSG_CANCELLED);
        return;
    }
    switch (save_word(word)) {
    case SaveResult::present:
        console_printf("%s", MSG_EXISTS);
        console_printf("%s", MSG_CANCELLED);
        break;
    case SaveResult::saved:
        // The typed word goes in as an argument, not as part of the format, so a % in it prints as
        // it stands.
        console_printf(MSG_SAVED_FORMAT, word);
        break;
    case SaveResult::not_saved:
        console_printf("%s", MSG_NOT_SAVED);
        break;
    }
}
