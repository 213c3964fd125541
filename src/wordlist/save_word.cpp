// Saving a word the player typed at the end of the list.
//
// The line is added under the word list's lock, taken before the duplicate
// check and held until the line is on the disk, so that two copies adding
// at once neither both miss the same word nor mix their lines.  Nothing is
// added where it could not be read back, and the word is called saved only
// once it would survive a power cut.
#include <cstring>

#include "list_append.h"
#include "upper_case.h"
#include "wordlist.h"

SaveResult save_word(char *word)
{
    upper_word(word);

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

    if (found == Lookup::present)
        return SaveResult::present;
    return saved ? SaveResult::saved : SaveResult::not_saved;
}
