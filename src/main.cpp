// The entry point and the main menu.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "add_word.h"
#include "console.h"
#include "game.h"
#include "signal_policy.h"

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

// Plain ASCII: it is read on terminals of any code set and by tools, and
// it is printed before the console, which would convert it, is set up.
static const char USAGE[] = "usage: wordguess [--help | --version]\n";
static const char HELP[] =
    "\n"
    "A word-guessing game for the text console, with its texts in Korean.\n"
    "It plays on the word list dic.txt in the current folder, and adds the\n"
    "words typed at choice 2 to it; wordguess-start plays in a folder of the\n"
    "player's own.  Choice 3 quits, with exit status 1.\n"
    "\n"
    "--help     shows this text\n"
    "--version  shows the version\n";

static bool is_option(const char *arg)
{
    return strcmp(arg, "--help") == 0 || strcmp(arg, "--version") == 0;
}

// Names the first argument refused, then the usage: an option alone is all
// the command line takes.
static int refuse(int argc, char **argv)
{
    const char *arg = argc == 2 || !is_option(argv[1]) ? argv[1] : argv[2];
    if (arg[0] == '-' && arg[1] != '\0' && !is_option(arg))
        fprintf(stderr, "wordguess: unknown option '%s'\n", arg);
    else
        fprintf(stderr, "wordguess: unexpected argument '%s'\n", arg);
    fputs(USAGE, stderr);
    return 2;
}

// What the command line asks for when it asks for no game: the exit
// status, after the text is printed.  -1 to play.
static int answer_command_line(int argc, char **argv)
{
    if (argc < 2)
        return -1;
    if (argc == 2 && strcmp(argv[1], "--help") == 0) {
        printf("%s%s", USAGE, HELP);
        return 0;
    }
    if (argc == 2 && strcmp(argv[1], "--version") == 0) {
        printf("wordguess %s\n", WORDGUESS_VERSION);
        return 0;
    }
    return refuse(argc, argv);
}

int main(int argc, char **argv)
{
    signal_ignore_file_size_limit();  // a write past a size limit fails; the add says so
    int status = answer_command_line(argc, argv);
    if (status >= 0)
        return fflush(stdout) == 0 ? status : 2;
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
