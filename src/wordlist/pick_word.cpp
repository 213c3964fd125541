// The random draw of a game's word.
#include <cstring>
#include <ctime>

#include "console.h"
#include "random.h"
#include "word_reader.h"
#include "wordlist.h"


// "\n\tDIC.TXT 파일에 저장되어있는 단어가 없습니다...\n"
static const char MSG_NO_WORDS[] =
    "\n\tDIC.TXT \xC6\xC4\xC0\xCF\xBF\xA1 \xC0\xFA\xC0\xE5\xB5\xC7\xBE\xEE\xC0\xD6"
    "\xB4\xC2 \xB4\xDC\xBE\xEE\xB0\xA1 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9...\n";
// "\n\t단어를 추가하신 후 사용해주세요...\n"
static const char MSG_ADD_FIRST[] =
    "\n\t\xB4\xDC\xBE\xEE\xB8\xA6 \xC3\xDF\xB0\xA1\xC7\xCF\xBD\xC5 \xC8\xC4 "
    "\xBB\xE7\xBF\xEB\xC7\xD8\xC1\xD6\xBC\xBC\xBF\xE4...\n";

static void print_no_words()
{
    console_printf("%s", MSG_NO_WORDS);
    console_printf("%s", MSG_ADD_FIRST);
}

// The clock in seconds, read in 64 bits everywhere: 32-bit Windows's time()
// is msvcrt's 32-bit one, which runs out in January 2038.
static int64_t clock_seconds()
{
#ifdef _WIN32
    return _time64(nullptr);
#else
    return time(nullptr);
#endif
}

void pick_word(char *quiz)
{
    pick_word_seeded(quiz, (uint32_t)clock_seconds());
}

struct Draw {
    WordReader *reader;
    char *quiz;
    uint32_t seed;
};

static void draw_word(void *context)
{
    Draw *draw = (Draw *)context;
    WordReader *reader = draw->reader;
    char *quiz = draw->quiz;
    memset(quiz, 0, WORD_SIZE);
    word_reader_rewind(reader);
    rng::srand(draw->seed);

    // A list that cannot be read to its end is no list to draw from.
    int64_t count = count_words(reader);
    if (count == 0 || reader->failed)
        return;
    int64_t n = rng::rand() % count;

    int64_t passed = word_reader_rewind_near(reader, n);
    int64_t skipped = passed + skip_words(reader, n - passed);
    if (!read_word(reader, quiz) && skipped > 0) {
        // The file has shrunk since the count: the last word it still
        // holds stands, as when reading on word by word.
        word_reader_rewind(reader);
        skip_words(reader, skipped - 1);
        read_word(reader, quiz);
    }
    if (reader->failed)
        memset(quiz, 0, WORD_SIZE);
}

void pick_word_seeded(char *quiz, uint32_t seed)
{
    WordReader reader;
    if (!word_reader_open(&reader, DIC_FILE)) {
        print_no_words();
        return;
    }
    Draw draw = {&reader, quiz, seed};
    // Cut short by another program while mapped, the file is read again
    // as it is now: what it lost reads as zeros, or is gone.
    if (!dic_file_guard(draw_word, &draw) || word_reader_file_shrank(&reader)) {
        word_reader_stop_mapping(&reader);
        draw_word(&draw);
    }
    word_reader_close(&reader);
    if (quiz[0] == '\0')
        print_no_words();
}
