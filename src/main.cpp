// The entry point and the main menu.
#include <cstdint>

#include "add_word.h"
#include "console.h"
#include "game.h"

static const char MENU_TITLE[] = "*** MENU ***\n";
static const char MENU_PLAY[] = "1. \xB0\xD4\xC0\xD3\xBD\xC3\xC0\xDB\n";  // "1. 게임시작\n"
static const char MENU_ADD[] = "2. \xB4\xDC\xBE\xEE\xC3\xDF\xB0\xA1\n";   // "2. 단어추가\n"
static const char MENU_QUIT[] = "3. \xC1\xBE    \xB7\xE1\n";              // "3. 종    료\n"
static const char MENU_PROMPT[] = "\xBC\xB1 \xC5\xC3 : ";                 // "선 택 : "

static void print_menu()
{
    console_printf("%s", MENU_TITLE);
    console_printf("%s", MENU_PLAY);
    console_printf("%s", MENU_ADD);
    console_printf("%s", MENU_QUIT);
    console_printf("%s", MENU_PROMPT);
}

static void run_choice(int32_t no)
{
    switch (no) {
    case 1:
        play_game();
        break;
    case 2:
        add_word();
        break;
    case 3:
        console_exit(1);
    default:
        break;
    }
}

int main()
{
    // Kept across passes: an entry that is no number runs the last choice
    // again.  0 is no choice.
    int32_t no = 0;
    for (;;) {
        console_clear();
        print_menu();
        console_read_number(&no);
        console_discard_line();
        run_choice(no);
        console_getch();
    }
}
