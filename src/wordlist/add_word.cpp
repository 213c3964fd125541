// Menu choice 2: adding a word to the list.
#include <cstdio>
#include <cstring>

#include "console.h"
#include "word_reader.h"
#include "wordlist.h"

static const char DIC_FILE[] = "dic.txt";

// "\n\t추가할 단어를 입력 : "
static const char MSG_PROMPT[] =
    "\n\t\xC3\xDF\xB0\xA1\xC7\xD2 \xB4\xDC\xBE\xEE\xB8\xA6 \xC0\xD4\xB7\xC2 : ";
// "\n\t입력하신 단어는 존재합니다...\n"
static const char MSG_EXISTS[] =
    "\n\t\xC0\xD4\xB7\xC2\xC7\xCF\xBD\xC5 \xB4\xDC\xBE\xEE\xB4\xC2 "
    "\xC1\xB8\xC0\xE7\xC7\xD5\xB4\xCF\xB4\xD9...\n";
// "\t단어추가를 취소합니다...\n"
static const char MSG_CANCELLED[] =
    "\t\xB4\xDC\xBE\xEE\xC3\xDF\xB0\xA1\xB8\xA6 \xC3\xEB\xBC\xD2\xC7\xD5\xB4\xCF\xB4\xD9...\n";
// "\n\t[%s] 단어를 저장하였습니다...\n"
static const char MSG_SAVED_FORMAT[] =
    "\n\t[%s] \xB4\xDC\xBE\xEE\xB8\xA6 \xC0\xFA\xC0\xE5\xC7\xCF\xBF\xB4\xBD\xC0\xB4\xCF\xB4\xD9...\n";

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

void add_word()
{
    char word[WORD_SIZE];
    console_printf("%s", MSG_PROMPT);
    if (console_read_line(word, sizeof word) != LINE_READ)
        return;
    upper_word(word);

    if (list_holds(word)) {
        console_printf("%s", MSG_EXISTS);
        console_printf("%s", MSG_CANCELLED);
        return;
    }
    FILE *fp = fopen(DIC_FILE, "ab");
    if (fp) {
        fprintf(fp, "%s\r\n", word);
        fclose(fp);
    }
    console_printf(MSG_SAVED_FORMAT, word);
}
