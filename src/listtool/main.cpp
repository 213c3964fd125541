// wordguess-list: builds and checks the game's word list.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "check.h"
#include "fix.h"
#include "import.h"
#include "list_files.h"
#include "list_output.h"
#include "list_platform.h"
#include "messages.h"
#include "remove.h"
#include "show.h"
#include "signal_policy.h"
#include "wordlist.h"

// The usage and the help, each one text for the translators; no line
// wider than 80 columns, in either language.
static const char *usage_text()
{
    return tr("usage: wordguess-list check [FILE]\n"
              "       wordguess-list show [-n] [FILE]\n"
              "       wordguess-list import [--from utf-8|cp949] [--min N] [--max N]\n"
              "                             [--keep-order] [--dry-run] [FILE...]\n"
              "       wordguess-list remove [--from utf-8|cp949] [--dry-run] WORD...\n"
              "       wordguess-list fix [--drop-unmendable] [--dry-run]\n"
              "       wordguess-list --help | --version\n");
}

static const char *help_text()
{
    // Starts with an empty line because show_help prints it straight after the usage text.
    return tr("\n"
              "Builds, shows and checks the word list of wordguess, dic.txt.\n"
              "\n"
              "check [FILE]   reads FILE (default dic.txt, - for standard input) as the game\n"
              "               reads it and reports, with line numbers, what the game makes\n"
              "               of it.  Exit status 0 when there is nothing to fix, 1 when\n"
              "               there is, 2 when the file cannot be read.\n"
              "\n"
              "show [FILE]    prints the words the game sees in FILE (default dic.txt, - for\n"
              "               standard input) in the order it counts them, one a line, in\n"
              "               the terminal's encoding; bytes that are no CP949 character\n"
              "               as \\xHH.\n"
              "  -n           puts each word's line number before it\n"
              "\n"
              "import [FILE...]\n"
              "               takes every white-space separated word of the files (standard\n"
              "               input when there is none, or for -), upper-cases a-z, converts\n"
              "               it to CP949 and appends to dic.txt in the current folder each\n"
              "               word the list does not hold yet, once, in a shuffled order.\n"
              "               Words of anything but the letters A-Z and Hangul syllables are\n"
              "               skipped, and so are words over 39 bytes in CP949 and words of\n"
              "               one letter.  Input holding a zero byte is no text: nothing is\n"
              "               added from it.  Prints one line: added, already there,\n"
              "               repeated, skipped by reason.  Exit status 0 when done, 2 when\n"
              "               nothing was added because something failed.\n"
              "  --from ENC   the input's encoding: utf-8 (the default) or cp949\n"
              "  --min N      skip words of fewer than N characters (default 2)\n"
              "  --max N      skip words of more than N characters\n"
              "  --keep-order append the new words in the input's order\n"
              "  --dry-run    count, but write nothing\n"
              "\n"
              "remove WORD... takes each occurrence of the words out of dic.txt, with the\n"
              "               white space before each on its line; a line left empty goes\n"
              "               whole.  A word is taken as given (in the locale's encoding,\n"
              "               or its bytes as they are) and upper-cased; \\xHH, as show\n"
              "               and check print a byte, stands for that byte.  Exit status 0\n"
              "               when every word was found, 1 when one was not, 2 on failure.\n"
              "\n"
              "fix            rewrites dic.txt as the words the game reads, a 0x1A taken for\n"
              "               white space, each on a CR LF line: the UTF-8 signature, later\n"
              "               copies of a word, words over 39 bytes and unreadable words\n"
              "               after a 0x1A dropped, ASCII words upper-cased.  Words it\n"
              "               cannot mend (unreadable, or CP949 text holding a-z) are kept\n"
              "               and named.  Exit status 0 when done, 2 on failure.\n"
              "  --drop-unmendable  drops those words too\n"
              "\n"
              "remove and fix wait for the list's lock, write the new list beside it and\n"
              "rename it over dic.txt, unless nothing changes; --dry-run says what would\n"
              "change.  Only the list's owner or root may rewrite it, and not while it\n"
              "has another hard link.  Stopped by a signal, import, remove and fix leave\n"
              "the list as it was and end by that signal, which a shell reports as\n"
              "128 + its number.\n"
              "\n"
              "--help         shows this text\n"
              "--version      shows the version\n");
}

// The format is translated here; xgettext knows usage_error as a keyword.
static int usage_error(const char *format, const char *what)
{
    // A reason longer than the buffer, from a very long argument say, is cut short by snprintf,
    // not overrun. The format must hold exactly one %s, in the translation as well, since what is
    // the only argument passed. With "%s needs a value" and "--min" the line reads
    // "wordguess-list: --min needs a value (see wordguess-list --help)". The 2 returned is the
    // exit status, so callers return this call directly.
    char reason[1024];
    snprintf(reason, sizeof reason, tr(format), what);
    print_to(stderr, "wordguess-list: %s%s", reason, tr(" (see wordguess-list --help)\n"));
    return 2;
}

static bool is_help(const char *arg)
{
    return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0;
}

static int show_help()
{
    // Help that was asked for goes to standard output with status 0; the bare usage shown when no
    // command is given goes to standard error with status 2.
    print_to(stdout, "%s%s", usage_text(), help_text());
    return 0;
}

// A whole number of characters, 1 or more.
static bool parse_count(const char *text, long *count)
{
    // strtol would take leading spaces and a sign, so the first byte has to be a digit: " 5", "+5"
    // and an empty text are refused here.
    if (*text < '0' || *text > '9')
        return false;
    char *end;
    // strtol reports a number too large for long through errno alone and never clears it, so an
    // older error would make a good number look bad.
    errno = 0;
    long value = strtol(text, &end, 10);
    // Text after the digits is refused, as in "12x", where end stops at the x, and so is 0. *count
    // is left untouched on each refusal, so a default set before stays.
    if (*end != '\0' || errno != 0 || value < 1)
        return false;
    *count = value;
    return true;
}

// The value of an option given as "--name VALUE" or "--name=VALUE": null
// when arg is not that option.  Moves *i past a separate value.
// True at the first operand, and after "--", which is passed over.
static bool options_end(const char *arg, int *i)
{
    // The step past "--" has to happen here: the callers' loops end on a true return without
    // running their own i++. With "remove -- -x", i moves from 2 to 3 and "-x" is taken as a word.
    if (strcmp(arg, "--") == 0) {
        (*i)++;
        return true;
    }
    // A lone "-" is an operand, not an option; import reads standard input for it.
    return arg[0] != '-' || strcmp(arg, "-") == 0;
}

// Matches one argument against one option name. A null return with *missing still false means the
// argument is something else, so callers can try one name after another in an else-if chain. When
// the value is absent the later names do not match either, and the chain ends in refuse_option
// with missing set.
static const char *option_value(const char *name, int argc, char **argv, int *i, bool *missing)
{
    const char *arg = argv[*i];
    size_t length = strlen(name);
    if (strncmp(arg, name, length) != 0)
        return nullptr;
    // "--min=" gives an empty string, not null, so the option counts as given and its own parser
    // refuses the value.
    if (arg[length] == '=')
        return arg + length + 1;
    // Only a longer name starts the same way: for "--min", the argument "--minimum" has an i here
    // and is not this option.
    if (arg[length] != '\0')
        return nullptr;
    if (*i + 1 >= argc) {
        *missing = true;
        return nullptr;
    }
    // The next argument is taken whatever it looks like: "--from --dry-run" makes "--dry-run" the
    // value, which parse_encoding then refuses. *i is left on the value, and the caller's i++
    // steps past it.
    return argv[++*i];
}

// Reads an encoding name; false when it is none known.
static bool parse_encoding(const char *value, Encoding *encoding)
{
    // Only these exact spellings are known; "Utf-8" is refused. *encoding changes only on success.
    if (strcmp(value, "utf-8") == 0 || strcmp(value, "UTF-8") == 0 || strcmp(value, "utf8") == 0)
        *encoding = Encoding::utf8;
    else if (strcmp(value, "cp949") == 0 || strcmp(value, "CP949") == 0)
        *encoding = Encoding::cp949;
    else
        return false;
    return true;
}

// An argument none of the command's options took: the help when asked
// for, else why it is refused.  missing: an option whose value is not there.
static int refuse_option(const char *arg, bool missing)
{
    // Options are all parsed before a command runs, so "import --dry-run --help" shows the help
    // and imports nothing.
    if (is_help(arg))
        return show_help();
    if (missing)
        return usage_error("%s needs a value", arg);
    return usage_error("unknown option %s", arg);
}

static int import_command(int argc, char **argv)
{
    // Zeroed so that options not given are off; a max_chars of 0 means no upper limit in the
    // checks below.
    ImportOptions options = {};
    options.rules.from = Encoding::utf8;
    // A word of one letter is rarely one to guess: "A", "I", stray initials.
    options.rules.min_chars = 2;
    bool min_given = false;
    int i = 2;
    for (; i < argc && !options_end(argv[i], &i); i++) {
        const char *arg = argv[i];
        // Fresh for each argument, and set by option_value only when the option stands last with
        // no value after it.
        bool missing = false;
        const char *value;
        if (strcmp(arg, "--keep-order") == 0) {
            options.keep_order = true;
        } else if (strcmp(arg, "--dry-run") == 0) {
            options.dry_run = true;
        } else if ((value = option_value("--from", argc, argv, &i, &missing))) {
            if (!parse_encoding(value, &options.rules.from))
                return usage_error("unknown encoding for --from: %s (utf-8 or cp949)", value);
        } else if ((value = option_value("--min", argc, argv, &i, &missing))) {
            if (!parse_count(value, &options.rules.min_chars))
                return usage_error("--min needs a whole number from 1: %s", value);
            min_given = true;
        } else if ((value = option_value("--max", argc, argv, &i, &missing))) {
            if (!parse_count(value, &options.rules.max_chars))
                return usage_error("--max needs a whole number from 1: %s", value);
        } else {
            return refuse_option(arg, missing);
        }
    }
    // A --max below the default --min asks for words that short.
    long max_chars = options.rules.max_chars;
    // With "--max 1" alone, the default minimum of 2 drops to 1, so words of one character are let
    // in. With "--min 3 --max 2" the minimum was asked for, so it is kept and the next check
    // refuses the pair.
    if (!min_given && max_chars > 0 && max_chars < options.rules.min_chars)
        options.rules.min_chars = max_chars;
    if (options.rules.max_chars > 0 && options.rules.min_chars > options.rules.max_chars)
        return usage_error("%s: --min is more than --max", "import");
    // Points into argv, so nothing is copied or freed. After a last "--", i equals argc and the
    // count is 0, the same as when no file is named.
    options.files = argv + i;
    options.file_count = argc - i;
    return run_import(options);
}

static int remove_command(int argc, char **argv)
{
    RemoveOptions options = {};
    // The words come from the command line, so the default is the encoding arguments arrive in,
    // not UTF-8 as for import; --from overrides it.
    options.from = arguments_in_cp949() ? Encoding::cp949 : Encoding::utf8;
    int i = 2;
    bool missing = false;  // set only where the option's value is not there
    const char *value;
    for (; i < argc && !options_end(argv[i], &i); i++) {
        const char *arg = argv[i];
        if ((value = option_value("--from", argc, argv, &i, &missing))) {
            if (!parse_encoding(value, &options.from))
                return usage_error("unknown encoding for --from: %s (utf-8 or cp949)", value);
        } else if (strcmp(arg, "--dry-run") == 0) {
            options.dry_run = true;
        } else {
            return refuse_option(arg, missing);
        }
    }
    // Also reached when "--" is the last argument, since options_end has then moved i up to argc.
    if (i == argc)
        return usage_error("%s: no word given", "remove");
    options.words = argv + i;
    options.word_count = argc - i;
    return run_remove(options);
}

static int fix_command(int argc, char **argv)
{
    bool dry_run = false, drop_unmendable = false;
    // Takes no operands, so each argument is checked and options_end is not needed: "--" and "-"
    // are refused as unknown options, and any other word as a file.
    for (int i = 2; i < argc; i++) {
        if (is_help(argv[i]))
            return show_help();
        if (strcmp(argv[i], "--dry-run") == 0)
            dry_run = true;
        else if (strcmp(argv[i], "--drop-unmendable") == 0)
            drop_unmendable = true;
        else if (argv[i][0] == '-')
            return usage_error("unknown option %s", argv[i]);
        else
            return usage_error("fix takes no file: %s", argv[i]);
    }
    return run_fix(dry_run, drop_unmendable);
}

static int check_command(int argc, char **argv)
{
    const char *path = DIC_FILE;
    int i = 2;
    // Help is looked for only in the first place after the command: in "check FILE --help" the
    // second argument is refused as one file too many.
    if (i < argc && is_help(argv[i]))
        return show_help();
    // Lets a file whose name starts with a dash be checked, as in "check -- -old.txt". A lone "-"
    // passes the test below, because its second byte is the terminator, and becomes the path.
    if (i < argc && strcmp(argv[i], "--") == 0)
        i++;
    else if (i < argc && argv[i][0] == '-' && argv[i][1] != '\0')
        return usage_error("unknown option %s", argv[i]);
    if (i < argc)
        path = argv[i++];
    // i now stands after the path, if there was one, so whatever is left is surplus and the first
    // of it is named.
    if (i < argc)
        return usage_error("check takes one file: %s is one too many", argv[i]);
    return run_check(path);
}

static int show_command(int argc, char **argv)
{
    const char *path = DIC_FILE;
    bool numbered = false;
    int i = 2;
    // Stops at the first operand, a lone "-" included, so "-n" counts only before the file: "show
    // dic.txt -n" is refused as one file too many.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; i++) {
        if (is_help(argv[i]))
            return show_help();
        if (strcmp(argv[i], "--") == 0) {
            // Steps past "--" by hand, because break skips the loop's own i++.
            i++;
            break;
        }
        if (strcmp(argv[i], "-n") != 0)
            return usage_error("unknown option %s", argv[i]);
        numbered = true;
    }
    if (i < argc)
        path = argv[i++];
    if (i < argc)
        return usage_error("show takes one file: %s is one too many", argv[i]);
    return run_show(path, numbered);
}

static int run_command(int argc, char **argv)
{
    if (argc < 2) {
        print_to(stderr, "%s", usage_text());
        return 2;
    }
    // The handlers get the whole argv and start at index 2, right after this word. Their return
    // value becomes the exit status unless the final flush fails.
    const char *command = argv[1];
    if (is_help(command))
        return show_help();
    if (strcmp(command, "--version") == 0) {
        print_to(stdout, "wordguess-list %s\n", WORDGUESS_VERSION);
        return 0;
    }
    if (strcmp(command, "check") == 0)
        return check_command(argc, argv);
    if (strcmp(command, "import") == 0)
        return import_command(argc, argv);
    if (strcmp(command, "show") == 0)
        return show_command(argc, argv);
    if (strcmp(command, "remove") == 0)
        return remove_command(argc, argv);
    if (strcmp(command, "fix") == 0)
        return fix_command(argc, argv);
    // Reached only when no command matched; the leading dash just chooses which message is given.
    if (command[0] == '-')
        return usage_error("unknown option %s", command);
    return usage_error("unknown command %s", command);
}

int main(int argc, char **argv)
{
    // Has to come first: the texts printed from here on, usage errors included, go through tr,
    // which needs the language chosen.
    messages_init();
    signal_ignore_file_size_limit();
    int status = run_command(argc, argv);
    // Output can still fail at this last step, on a full disk for instance. The status is then 2
    // whatever the command returned, so a script does not take a cut-off list from show, or a lost
    // report from check, for a complete one.
    if (!output_flush()) {
        complain("%s: %s", tr("standard output"), system_reason());
        return 2;
    }
    return status;
}
