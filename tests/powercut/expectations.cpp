/*
 * Turns a recorded run and a number of confirmations into what a list must and may hold after a
 * cut. The crash point becomes that number through seen_at, so both sides agree on which
 * confirmations came before the cut.
 */
#include "expectations.h"

// Adds word to the words unless it is there already: seen holds them.
static void add_once(std::vector<std::string> *words, std::set<std::string> *seen,
                     const std::string &word)
{
    if (seen->insert(word).second)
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
    std::set<std::string> seen;
    if (!run.rewrite) {
        e.being_added = run.added;
        for (const std::string &w : run.old_words)
            add_once(&e.confirmed, &seen, w);
        // Needs confirmations to be at most run.confirmed.size(); record_run checks that the log
        // holds exactly that many.
        for (size_t i = 0; i < confirmations; i++) {
            for (const std::string &w : run.confirmed[i])
                add_once(&e.confirmed, &seen, w);
        }
        return e;
    }
    // A rewrite keeps, before it is done, the words both lists hold.
    const std::set<std::string> new_words(run.new_words.begin(), run.new_words.end());
    // With old words A B C and new words A C, both cases demand A and C; before the confirmation
    // they come in the old list's order, after it in the new one's.
    const std::vector<std::string> &kept = confirmations > 0 ? run.new_words : run.old_words;
    for (const std::string &w : kept) {
        if (new_words.count(w))
            add_once(&e.confirmed, &seen, w);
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
