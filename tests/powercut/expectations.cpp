#include "expectations.h"

#include <algorithm>

static void add_once(std::vector<std::string> *words, const std::string &word)
{
    if (std::find(words->begin(), words->end(), word) == words->end())
        words->push_back(word);
}

Expectation expectation_at(const RecordedRun &run, size_t confirmations)
{
    Expectation e;
    e.had_list = run.had_list;
    e.rewrite = run.rewrite;
    e.rewrite_confirmed = run.rewrite && confirmations > 0;
    e.allowed.insert(run.old_words.begin(), run.old_words.end());
    e.allowed.insert(run.added.begin(), run.added.end());
    e.allowed.insert(run.new_words.begin(), run.new_words.end());
    if (!run.rewrite) {
        e.being_added = run.added;
        for (const std::string &w : run.old_words)
            add_once(&e.confirmed, w);
        for (size_t i = 0; i < confirmations; i++) {
            for (const std::string &w : run.confirmed[i])
                add_once(&e.confirmed, w);
        }
        return e;
    }
    // A rewrite keeps, before it is done, the words both lists hold.
    const std::vector<std::string> &kept = confirmations > 0 ? run.new_words : run.old_words;
    for (const std::string &w : kept) {
        if (std::find(run.new_words.begin(), run.new_words.end(), w) != run.new_words.end())
            add_once(&e.confirmed, w);
    }
    return e;
}

size_t confirmations_at(const RecordedRun &run, size_t point)
{
    size_t seen = seen_at(run.changes, point), count = 0;
    for (size_t i = 0; i < seen; i++)
        count += run.changes[i].kind == Change::confirm;
    return count;
}
