/*
 * Writes a crash state's files to a temporary directory, runs the programs on them and reports
 * what they make of dic.txt, keeping the answers by its bytes. A first read goes through show,
 * then the draw, then the game's add, since the latter two take the words show gave. Later reads
 * ask only about confirmed words not yet looked for in that list, and each caller gets a copy with
 * its own misses filled in.
 */
#include "state_reading.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "program_runs.h"
#include "scenarios.h"

void build_state(const std::string &dir, const CrashState &state)
{
    for (const auto &[name, bytes] : state.files) {
        std::string path = dir + "/" + name;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A short write counts as a failure, and the descriptor is closed before the throw.
        bool written = fd >= 0 && write(fd, bytes.data(), bytes.size()) == (ssize_t)bytes.size();
        if (fd >= 0)
            close(fd);
        if (!written)
            throw std::runtime_error("cannot build " + path);
    }
}

// Looks each word up with the game's add, in a copy of the state, and
// then, when asked, adds the next word: it must follow all the others.
static void look_up(const CrashState &state, const std::vector<std::string> &words, bool mend,
                    Reading *r, std::map<std::string, bool> *found)
{
    harness::TempDir dir;
    build_state(dir.path(), state);
    std::vector<std::string> asked = words;
    if (mend)
        asked.push_back(MEND_WORD);
    std::vector<std::string> expected = r->words;
    try {
        std::vector<bool> answers = add_through_game(dir.path(), asked);
        for (size_t i = 0; i < words.size(); i++) {
            (*found)[words[i]] = answers[i];
            // The add has put a word it did not find into the list, so it must show up there
            // before MEND_WORD.
            if (!answers[i])
                expected.push_back(words[i]);
        }
        if (mend && answers.back())
            r->trouble = "the list already held the next add's word";
    } catch (const std::runtime_error &e) {
        r->trouble = e.what();
        for (const std::string &w : words)
            (*found)[w] = false;
    }
    if (!mend)
        return;
    expected.push_back(MEND_WORD);
    std::vector<std::string> after;
    r->mended = show_words(dir.path(), &after) && after == expected;
}

Reading StateReader::read(const CrashState &state, const std::vector<std::string> &confirmed)
{
    auto list = state.files.find("dic.txt");
    bool present = list != state.files.end();
    // The leading digit keeps a missing list ("0") apart from an empty one ("1").
    std::string key = present ? "1" + list->second : "0";
    auto known = lists_.find(key);
    bool first = known == lists_.end();
    Facts &facts = first ? lists_[key] : known->second;
    std::vector<std::string> to_draw, to_find;
    for (const std::string &w : show_alone_ ? std::vector<std::string>() : confirmed) {
        if (!facts.drawn.count(w))
            to_draw.push_back(w);
        if (!facts.found.count(w))
            to_find.push_back(w);
    }
    harness::TempDir dir;
    if (first || !to_draw.empty())
        build_state(dir.path(), state);
    if (first) {
        facts.reading.present = present;
        facts.reading.shown = present && show_words(dir.path(), &facts.reading.words);
    }
    if (!to_draw.empty()) {
        // not_drawn gives only the misses, so each word starts as drawn and the misses are cleared
        // after.
        for (const std::string &w : to_draw)
            facts.drawn[w] = true;
        for (const std::string &w : not_drawn(dir.path(), to_draw, facts.reading.words))
            facts.drawn[w] = false;
    }
    // A first read goes in even with no words to find, for the check of the next add.
    if (first || !to_find.empty())
        look_up(state, to_find, first, &facts.reading, &facts.found);

    Reading r = facts.reading;
    for (const std::string &w : confirmed) {
        // A word without an entry was not looked for, as under show_alone_, and is not reported as
        // missed.
        auto drawn = facts.drawn.find(w), found = facts.found.find(w);
        if (drawn != facts.drawn.end() && !drawn->second)
            r.not_drawn.push_back(w);
        if (found != facts.found.end() && !found->second)
            r.not_found.push_back(w);
    }
    return r;
}
