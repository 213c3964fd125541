/*
 * Turns one reading of a crash state into a Verdict: a count and flags for the kinds of failure,
 * with the reasons in why. judge passes a single Verdict through the checks of the list's words,
 * the next add, the confirmed words and, for rewrites, the list's bytes. The checks share its
 * fields, so their order matters: check_readable assigns unreadable where check_next_add only sets
 * it to true, and check_confirmed reports its count before check_rewrite adds to lost.
 */
#include "verdict.h"

#include <set>

// Lost words named in full; the rest counted.
const size_t LOST_NAMED = 3;

static void check_confirmed(const Expectation &e, const Reading &r, Verdict *v)
{
    const std::set<std::string> shown(r.words.begin(), r.words.end());
    const std::set<std::string> not_drawn(r.not_drawn.begin(), r.not_drawn.end());
    const std::set<std::string> not_found(r.not_found.begin(), r.not_found.end());
    for (const std::string &w : e.confirmed) {
        std::string missed;
        if (!shown.count(w))
            missed += " show does not list it;";
        if (not_drawn.count(w))
            missed += " the draw cannot give it;";
        if (not_found.count(w))
            missed += " the duplicate check misses it;";
        if (missed.empty())
            continue;
        // The count goes on after the naming stops: with five words lost, three are named and the
        // line after the loop reports 2 more.
        if (v->lost++ < LOST_NAMED)
            v->why.push_back("lost confirmed word " + w + ":" + missed);
    }
    if (v->lost > LOST_NAMED)
        v->why.push_back("... and " + std::to_string(v->lost - LOST_NAMED) + " more confirmed words lost");
}

// A half line of a word being added: the list's last word, cut short,
// with no line end after it.
static bool half_line(const Expectation &e, const std::string &list, const std::string &word)
{
    // With a line end after it the last word is not a cut one, and gets no allowance.
    if (list.empty() || list.back() == '\n' || list.back() == '\r')
        return false;
    // With DATE being added, a list ending in DA passes; DATE in full is not longer than itself
    // and must be in e.allowed.
    for (const std::string &w : e.being_added) {
        if (w.size() > word.size() && w.compare(0, word.size(), word) == 0)
            return true;
    }
    return false;
}

static void check_readable(const Expectation &e, const CrashState &state, const Reading &r,
                           Verdict *v)
{
    if (!r.present)
        return;  // no list: no word, which check_confirmed weighs
    const std::string &list = state.files.at("dic.txt");
    size_t before = v->why.size();
    if (!r.shown)
        v->why.push_back("show cannot read the list");
    for (size_t i = 0; i < r.words.size(); i++) {
        const std::string &w = r.words[i];
        bool last = i + 1 == r.words.size();
        if (!e.allowed.count(w) && !(last && half_line(e, list, w)))
            v->why.push_back("the list holds " + w + ", a word never in it nor added");
    }
    v->unreadable = v->why.size() > before;
}

static void check_next_add(const Reading &r, Verdict *v)
{
    // Trouble fails the check even when the list read back as expected.
    if (r.mended && r.trouble.empty())
        return;
    v->unreadable = true;
    v->why.push_back("the next add does not leave its word whole after the others" +
                     (r.trouble.empty() ? std::string() : ": " + r.trouble));
}

static void check_rewrite(const Expectation &e, const RecordedRun &run, const CrashState &state,
                          Verdict *v)
{
    auto list = state.files.find("dic.txt");
    bool old_one = list != state.files.end() && list->second == run.old_list;
    bool new_one = list != state.files.end() && list->second == run.new_list;
    if (!old_one && !new_one) {
        v->neither = true;
        v->why.push_back(list == state.files.end() ? "no list at all"
                                                   : "the list is neither the old nor the new one");
    }
    // The old list whole is accepted until the rewrite is confirmed; from then on it counts as one
    // loss.
    if (e.rewrite_confirmed && !new_one) {
        v->lost++;
        v->why.push_back("the rewrite was confirmed but the new list is not there");
    }
}

Verdict judge(const Expectation &expected, const RecordedRun &run, const CrashState &state,
              const Reading &reading)
{
    Verdict v;
    check_readable(expected, state, reading, &v);
    check_next_add(reading, &v);
    check_confirmed(expected, reading, &v);
    if (expected.rewrite)
        check_rewrite(expected, run, state, &v);
    return v;
}
