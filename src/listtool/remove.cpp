#include "remove.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hangul_compose.h"
#include "list_edits.h"
#include "list_files.h"
#include "list_output.h"
#include "list_platform.h"
#include "list_rewrite.h"
#include "messages.h"
#include "word_scan.h"
#include "word_filter.h"
#include "word_kinds.h"
#include "wordlist.h"

// The argument's bytes, each \xHH (as show and check print a byte) the
// byte it names.
static std::string decoded(const char *argument)
{
    std::string bytes;
    for (const char *at = argument; *at;) {
        unsigned value;
        if (at[0] == '\\' && at[1] == 'x' && isxdigit((unsigned char)at[2]) &&
            isxdigit((unsigned char)at[3]) && sscanf(at + 2, "%2x", &value) == 1) {
            bytes += (char)value;
            at += 4;
        } else {
            bytes += *at++;
        }
    }
    return bytes;
}

static void upper_case(char *text, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (text[i] >= 'a' && text[i] <= 'z')
            text[i] = (char)(text[i] - 'a' + 'A');
    }
}

static std::string upper_cased(std::string text)
{
    upper_case(text.data(), text.size());
    return text;
}

// text in CP949, a-z upper-cased by character when upper is set: when it
// is valid in from and has a CP949 form.
static bool cp949_of(Encoding from, const std::string &text, bool upper, std::string *cp949)
{
    if (text.size() > PIECE_MAX)
        return false;
    char utf8[UPPER_UTF8_ROOM];
    size_t length = text.size();
    if (from == Encoding::cp949) {
        if (!text_cp949_to_utf8(text.data(), text.size(), utf8, sizeof utf8, &length))
            return false;
    } else {
        if (!valid_utf8(text.data(), text.size()))
            return false;
        memcpy(utf8, text.data(), length);
        length = compose_hangul(utf8, length);
    }
    if (upper)
        upper_case(utf8, length);
    char converted[UPPER_UTF8_ROOM];
    size_t converted_length;
    if (!text_utf8_to_cp949(utf8, length, converted, sizeof converted, &converted_length))
        return false;
    cp949->assign(converted, converted_length);
    return true;
}

// The words of an argument as the list may hold them: the word as given,
// in CP949 when it is text of the arguments' encoding with a CP949 form,
// else its bytes as they are; and its upper-case form, a-z upper-cased as
// the import does.  Null when they are words, else why they are none.
static const char *list_forms(Encoding from, const char *argument, std::string forms[2])
{
    std::string text = decoded(argument);
    if (text.empty())
        return untranslated("an empty word");
    if (text.size() > PIECE_MAX)
        return untranslated("over 39 bytes in CP949");
    if (!cp949_of(from, text, false, &forms[0]) || !cp949_of(from, text, true, &forms[1])) {
        forms[0] = text;
        forms[1] = upper_cased(text);
    }
    for (int i = 0; i < 2; i++) {
        if (forms[i].size() >= WORD_SIZE)
            return untranslated("over 39 bytes in CP949");
        for (char c : forms[i]) {
            if (is_word_break((unsigned char)c))
                return untranslated("more than one word");
        }
    }
    return nullptr;
}

// An argument as it can be printed: as given when it is text of the
// arguments' encoding with no control byte, else its bytes as \xHH.
static std::string shown_argument(Encoding from, const char *argument)
{
    std::string cp949;
    for (const char *at = argument; *at; at++) {
        if ((unsigned char)*at < 0x20 || *at == 0x7F)
            return shown_word(argument, strlen(argument));
    }
    if (!cp949_of(from, argument, false, &cp949))
        return shown_word(argument, strlen(argument));
    return argument;
}

// The arguments' words, each once; of[2 * i] and of[2 * i + 1] tell the
// words of argument i.  False when one is no word, said.
static bool take_words(const RemoveOptions &options, std::vector<std::string> *words,
                       std::vector<size_t> *of)
{
    for (int i = 0; i < options.word_count; i++) {
        std::string forms[2];
        const char *why = list_forms(options.from, options.words[i], forms);
        if (why) {
            complain("%s: no word of the list (%s); nothing removed",
                     shown_argument(options.from, options.words[i]).c_str(), tr(why));
            return false;
        }
        for (const std::string &form : forms) {
            size_t at = 0;
            while (at < words->size() && (*words)[at] != form)
                at++;
            if (at == words->size())
                words->push_back(form);
            of->push_back(at);
        }
    }
    return true;
}

// One line: each argument found and how many of its words went, and those
// not found; true when every word was found.  An argument whose words all
// came with those before it is not named again.
static bool print_summary(const RemoveOptions &options, const std::vector<size_t> &of,
                          const std::vector<uint64_t> &removed)
{
    std::string counts, missing;
    std::vector<bool> shown(removed.size(), false);
    for (int i = 0; i < options.word_count; i++) {
        uint64_t count = 0;
        bool named = false;
        for (int form = 0; form < 2; form++) {
            size_t word = of[2 * (size_t)i + (size_t)form];
            if (shown[word])
                continue;
            shown[word] = true;
            named = true;
            count += removed[word];
        }
        if (!named)
            continue;
        std::string argument = shown_argument(options.from, options.words[i]);
        if (count == 0)
            missing += (missing.empty() ? "" : ", ") + argument;
        else
            counts += (counts.empty() ? "" : ", ") + argument + " " + std::to_string(count);
    }
    const bool dry = options.dry_run;
    if (missing.empty())
        print_to(stdout, dry ? tr("%s: would remove %s\n") : tr("%s: removed %s\n"), DIC_FILE,
               counts.c_str());
    else if (counts.empty())
        print_to(stdout, dry ? tr("%s: would remove nothing; not in the list: %s\n")
                   : tr("%s: removed nothing; not in the list: %s\n"),
               DIC_FILE, missing.c_str());
    else
        print_to(stdout, dry ? tr("%s: would remove %s; not in the list: %s\n")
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
    if (int status = rewrite_for_command(DIC_FILE, remove_edit, &removal))
        return status;
    return print_summary(options, of, removal.removed) ? 0 : 1;
}
