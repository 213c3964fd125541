// The random draw of a game's word.
#include <cstring>
#include <ctime>

#include "random.h"
#include "word_reader.h"
#include "wordlist.h"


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

bool pick_word(char *quiz)
{
    return pick_word_seeded(quiz, (uint32_t)clock_seconds());
}

static void draw_word(WordReader *reader, char *quiz, uint32_t seed)
{
    rng::srand(seed);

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

bool pick_word_seeded(char *quiz, uint32_t seed)
{
    memset(quiz, 0, WORD_SIZE);
    WordReader reader;
    if (!word_reader_open(&reader, DIC_FILE))
        return false;
    draw_word(&reader, quiz, seed);
    word_reader_close(&reader);
    return quiz[0] != '\0';
}
