// One game: the draw, the passes of letter guesses, the outcome.
#include "game.h"

#include <cstring>

#include "board.h"
#include "console.h"
#include "upper_case.h"
#include "wordlist.h"

static const int CHANCES = 7;
static const unsigned PAUSE_MS = 1000;

// "\n\tDIC.TXT 파일에 저장되어있는 단어가 없습니다...\n"
static const char MSG_NO_WORDS[] =
    "\n\tDIC.TXT \xC6\xC4\xC0\xCF\xBF\xA1 \xC0\xFA\xC0\xE5\xB5\xC7\xBE\xEE\xC0\xD6"
    "\xB4\xC2 \xB4\xDC\xBE\xEE\xB0\xA1 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9...\n";
// "\n\t단어를 추가하신 후 사용해주세요...\n"
static const char MSG_ADD_FIRST[] =
    "\n\t\xB4\xDC\xBE\xEE\xB8\xA6 \xC3\xDF\xB0\xA1\xC7\xCF\xBD\xC5 \xC8\xC4 "
    "\xBB\xE7\xBF\xEB\xC7\xD8\xC1\xD6\xBC\xBC\xBF\xE4...\n";
// "\n\t\tA - Z : "
static const char MSG_LETTER_PROMPT[] = "\n\t\tA - Z : ";
// "\n\t\t생각나는 단어가 있으면 단어를 입력하시고,\n"
static const char MSG_WORD_PROMPT_1[] =
    "\n\t\t\xBB\xFD\xB0\xA2\xB3\xAA\xB4\xC2 \xB4\xDC\xBE\xEE\xB0\xA1 \xC0\xD6\xC0\xB8\xB8\xE9 "
    "\xB4\xDC\xBE\xEE\xB8\xA6 \xC0\xD4\xB7\xC2\xC7\xCF\xBD\xC3\xB0\xED,\n";
// "\t\t생각나는 단어가 없으면 enter를 누르세요 : "
static const char MSG_WORD_PROMPT_2[] =
    "\t\t\xBB\xFD\xB0\xA2\xB3\xAA\xB4\xC2 \xB4\xDC\xBE\xEE\xB0\xA1 \xBE\xF8\xC0\xB8\xB8\xE9 "
    "enter\xB8\xA6 \xB4\xA9\xB8\xA3\xBC\xBC\xBF\xE4 : ";
// "\n\t\t정답이 아닙니다...\n"
static const char MSG_WRONG_WORD[] =
    "\n\t\t\xC1\xA4\xB4\xE4\xC0\xCC \xBE\xC6\xB4\xD5\xB4\xCF\xB4\xD9...\n";
// "\n\t\t입력하신 문자 [%c]는 존재하지 않습니다...\n"
static const char MSG_MISS_FORMAT[] =
    "\n\t\t\xC0\xD4\xB7\xC2\xC7\xCF\xBD\xC5 \xB9\xAE\xC0\xDA [%c]\xB4\xC2 "
    "\xC1\xB8\xC0\xE7\xC7\xCF\xC1\xF6 \xBE\xCA\xBD\xC0\xB4\xCF\xB4\xD9...\n";
// "\t\t기회는 총 [%d]번 남았습니다...\n"
static const char MSG_CHANCES_FORMAT[] =
    "\t\t\xB1\xE2\xC8\xB8\xB4\xC2 \xC3\xD1 [%d]\xB9\xF8 \xB3\xB2\xBE\xD2\xBD\xC0\xB4\xCF\xB4\xD9...\n";
// "\n\n\t\t축하합니다... 단어를 맞추셨습니다...\n"
static const char MSG_WON[] =
    "\n\n\t\t\xC3\xE0\xC7\xCF\xC7\xD5\xB4\xCF\xB4\xD9... "
    "\xB4\xDC\xBE\xEE\xB8\xA6 \xB8\xC2\xC3\xDF\xBC\xCC\xBD\xC0\xB4\xCF\xB4\xD9...\n";
// "\n\n\t\t아쉽습니다... 기회를 다 소진하셨습니다...\n"
static const char MSG_LOST[] =
    "\n\n\t\t\xBE\xC6\xBD\xB1\xBD\xC0\xB4\xCF\xB4\xD9... "
    "\xB1\xE2\xC8\xB8\xB8\xA6 \xB4\xD9 \xBC\xD2\xC1\xF8\xC7\xCF\xBC\xCC\xBD\xC0\xB4\xCF\xB4\xD9...\n";
// "\n\t\t답은..."
static const char MSG_ANSWER[] = "\n\t\t\xB4\xE4\xC0\xBA...";

// The whole-word prompt after a hit.  True when the word typed is the answer.
static bool guess_whole_word(const char *quiz)
{
    char word[WORD_SIZE];
    console_printf("%s", MSG_WORD_PROMPT_1);
    console_printf("%s", MSG_WORD_PROMPT_2);
    switch (console_read_line(word, sizeof word)) {
    case LINE_END_OF_INPUT:
        return false;  // as an empty line
    case LINE_TOO_LONG:
        // Longer than any word can be: never the answer.
        console_printf("%s", MSG_WRONG_WORD);
        return false;
    case LINE_READ:
        break;
    }
    upper_word(word);
    if (strcmp(word, quiz) == 0)
        return true;
    if (word[0] != '\0')
        console_printf("%s", MSG_WRONG_WORD);
    return false;
}

void play_game()
{
    char quiz[WORD_SIZE] = {};
    char show[WORD_SIZE];
    int chance = CHANCES;

    if (!pick_word(quiz)) {
        console_printf("%s", MSG_NO_WORDS);
        console_printf("%s", MSG_ADD_FIRST);
        return;
    }
    fill_mask(show, strlen(quiz));

    do {
        console_clear();
        print_spaced(show);
        console_printf("%s", MSG_LETTER_PROMPT);
        // End of input is kept as the byte 0xFF, which CP949 text never holds.
        char ch = (char)upper_letter(console_read_char());
        console_discard_line();

        if (reveal(ch, quiz, show)) {
            print_spaced(show);
            if (strcmp(show, quiz) == 0)
                break;
            if (guess_whole_word(quiz))
                break;
        } else {
            console_printf(MSG_MISS_FORMAT, ch);
            chance--;
            console_printf(MSG_CHANCES_FORMAT, chance);
        }
        console_sleep(PAUSE_MS);
    } while (chance > 0);

    if (chance != 0) {
        console_printf("%s", MSG_WON);
    } else {
        console_printf("%s", MSG_LOST);
        console_printf("%s", MSG_ANSWER);
        print_spaced(quiz);
    }
}
