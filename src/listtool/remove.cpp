#include "remove.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interrupt.h"
#include "list_edits.h"
#include "list_files.h"
#include "list_platform.h"
#include "list_rewrite.h"
#include "messages.h"
#include "word_scan.h"
#include "wordlist.h"

// The word of an argument as the list holds it: in CP949, a-z upper-cased
// as the import does.  Null when it is one, else why it is none.
static const char *list_form(Encoding from, const char *argument, std::string *word)
{
    size_t length = strlen(argument);
    if (length == 0)
        return untranslated("an empty word");
    if (length > PIECE_MAX)
        return untranslated("over 39 bytes in CP949");
    char text[UPPER_UTF8_ROOM];
    size_t text_length = 0;
    if (!upper_utf8_of(from, argument, length, text, &text_length))
        return from == Encoding::cp949 ? untranslated("not CP949") : untranslated("not UTF-8");
    char cp949[sizeof text];
    size_t cp949_length;
    if (!text_utf8_to_cp949(text, text_length, cp949, sizeof cp949, &cp949_length))
        return untranslated("no CP949 form");
    if (cp949_length >= WORD_SIZE)
        return untranslated("over 39 bytes in CP949");
    for (size_t i = 0; i < cp949_length; i++) {
        if (is_word_space((unsigned char)cp949[i]) || cp949[i] == END_OF_CONTENT)
            return untranslated("more than one word");
    }
    word->assign(cp949, cp949_length);
    return nullptr;
}

// The arguments' words, each once; *of tells each argument's word.  False
// when one is no word, said.
static bool take_words(const RemoveOptions &options, std::vector<std::string> *words,
                       std::vector<size_t> *of)
{
    for (int i = 0; i < options.word_count; i++) {
        std::string word;
        const char *why = list_form(options.from, options.words[i], &word);
        if (why) {
            complain("%s: no word of the list (%s); nothing removed", options.words[i], tr(why));
            return false;
        }
        size_t at = 0;
        while (at < words->size() && (*words)[at] != word)
            at++;
        if (at == words->size())
            words->push_back(word);
        of->push_back(at);
    }
    return true;
}

// One line: each argument found and how many of its word went, and those
// not found; true when every word was found.
static bool print_summary(const RemoveOptions &options, const std::vector<size_t> &of,
                          const std::vector<uint64_t> &removed)
{
    std::string counts, missing;
    std::vector<bool> shown(removed.size(), false);
    for (int i = 0; i < options.word_count; i++) {
        size_t word = of[(size_t)i];
        if (shown[word])
            continue;
        shown[word] = true;
        if (removed[word] == 0)
            missing += (missing.empty() ? "" : ", ") + std::string(options.words[i]);
        else
            counts += (counts.empty() ? "" : ", ") + std::string(options.words[i]) + " " +
                      std::to_string(removed[word]);
    }
    const bool dry = options.dry_run;
    if (missing.empty())
        printf(dry ? tr("%s: would remove %s\n") : tr("%s: removed %s\n"), DIC_FILE,
               counts.c_str());
    else if (counts.empty())
        printf(dry ? tr("%s: would remove nothing; not in the list: %s\n")
                   : tr("%s: removed nothing; not in the list: %s\n"),
               DIC_FILE, missing.c_str());
    else
        printf(dry ? tr("%s: would remove %s; not in the list: %s\n")
                   : tr("%s: removed %s; not in the list: %s\n"),
               DIC_FILE, counts.c_str(), missing.c_str());
    return missing.empty();
}

// The words to take out of the list, and how often each was.
struct Removal {
    const std::vector<std::string> *words;
    std::vector<uint64_t> removed;
};

static EditResult remove_edit(const ListSource &source, const ListSink &sink, void *context,
                              bool *changed)
{
    Removal *removal = (Removal *)context;
    EditResult result = remove_from_list(source, sink, *removal->words, &removal->removed);
    *changed = false;
    for (uint64_t count : removal->removed)
        *changed = *changed || count > 0;
    return result;
}

int run_remove(const RemoveOptions &options)
{
    std::vector<std::string> words;
    std::vector<size_t> of;
    if (!take_words(options, &words, &of))
        return 2;
    Removal removal = {&words, {}};
    if (options.dry_run) {
        if (list_dry_run(DIC_FILE, remove_edit, &removal) != RewriteResult::done)
            return 2;
        return print_summary(options, of, removal.removed) ? 0 : 1;
    }
    interrupt_catch();
    RewriteResult result = list_rewrite(DIC_FILE, remove_edit, &removal);
    if (result == RewriteResult::stopped)
        return interrupt_stop();
    if (result == RewriteResult::failed)
        return 2;
    return print_summary(options, of, removal.removed) ? 0 : 1;
}
