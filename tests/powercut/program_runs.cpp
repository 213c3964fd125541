/*
 * Drives the built game and list tool on a folder and reads their answers back from the output. To
 * test whether the game can draw a word, it finds the word's place in the shown list, computes a
 * clock reading that leads the draw there, and plays the game to a win. Many words go into one run
 * of the game, and a failed run is split in halves until the words at fault stand alone.
 */
#include "program_runs.h"

#include <dirent.h>

#include <cstdio>
#include <map>
#include <stdexcept>

#include "dialogue.h"
#include "list_run.h"
#include "shim_preload.h"

using namespace harness;
using namespace dialogue;

bool show_words(const std::string &dir, std::vector<std::string> *words)
{
    std::string out;
    words->clear();
    if (run_list_tool(dir, {"show"}, "", &out) != 0)
        return false;
    size_t at = 0;
    // Only text ended by a newline counts as a word; a rest without one is dropped.
    for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1)
        words->push_back(out.substr(at, end - at));
    return true;
}

// The game on a copy of a crash state, quick: its flushes skipped.
static RunOptions quick_game(const std::string &dir, const std::string &input)
{
    RunOptions options;
    options.dir = dir;
    options.input = input;
    options.env = {"LD_PRELOAD=" + preload_list(WORDGUESS_CHECK_SHIM), "WORDGUESS_NO_FLUSH=1",
                   "WORDGUESS_NO_PAUSE=1"};
    return options;
}

std::vector<bool> add_through_game(const std::string &dir, const std::vector<std::string> &words)
{
    std::string input;
    for (const std::string &w : words)
        input += "2\n" + w + "\n";
    RunResult run = run_piped(quick_game(dir, input));
    std::vector<bool> found;
    // Moves forward past each prompt, so the answers are matched to the words in the order they
    // were typed.
    size_t at = 0;
    for (const std::string &w : words) {
        at = run.out.find(ADD_PROMPT, at);
        if (at == std::string::npos)
            throw std::runtime_error("the game did not ask for the word " + w);
        at += ADD_PROMPT.size();
        if (run.out.compare(at, EXISTS.size(), EXISTS) == 0)
            found.push_back(true);
        else if (run.out.compare(at, saved(w).size(), saved(w)) == 0)
            found.push_back(false);
        else
            throw std::runtime_error("the game neither found nor saved " + w);
    }
    return found;
}

// The first number the game's generator gives after being seeded so.
static int first_draw(uint32_t seed)
{
    uint32_t state = seed * 214013u + 2531011u;
    return (int)((state >> 16) & 0x7FFF);
}

// A clock reading whose draw among count words is the one at index.
static long long clock_for(size_t index, size_t count)
{
    for (uint32_t seed = 0; seed < (1u << 24); seed++) {
        if ((size_t)first_draw(seed) % count == index)
            return seed;
    }
    return -1;
}

// Plays one game for each word, with the clock readings given, typing its
// first letter and then the word; true when every game was won and none
// missed.
static bool wins_all(const std::string &dir, const std::vector<std::string> &words,
                     const std::vector<long long> &clock)
{
    // The clock file gets a folder of its own, so the state being tested gains no file.
    TempDir scratch;
    std::string readings, input;
    for (size_t i = 0; i < words.size(); i++) {
        readings += std::to_string(clock[i]) + "\n";
        input += "1\n" + words[i].substr(0, 1) + "\n" + words[i] + "\n";
    }
    scratch.write("clock", readings);
    RunOptions options = quick_game(dir, input);
    options.env.push_back("WORDGUESS_CLOCK=" + scratch.file("clock"));
    RunResult run = run_piped(options);
    size_t won = 0;
    for (size_t at = 0; (at = run.out.find(WON, at)) != std::string::npos; at += WON.size())
        won++;
    bool missed = run.out.find(WRONG_WORD) != std::string::npos ||
                  run.out.find(cp949("존재하지 않습니다")) != std::string::npos;
    return won == words.size() && !missed;
}

// The words of words[from, to) whose games are not won: when one is lost,
// the rest of the input is out of step, so each half is played again.
static void find_not_won(const std::string &dir, const std::vector<std::string> &words,
                         const std::vector<long long> &clock, size_t from, size_t to,
                         std::vector<std::string> *missing)
{
    std::vector<std::string> part(words.begin() + from, words.begin() + to);
    std::vector<long long> readings(clock.begin() + from, clock.begin() + to);
    if (wins_all(dir, part, readings))
        return;
    if (to - from == 1) {
        missing->push_back(words[from]);
        return;
    }
    size_t middle = from + (to - from) / 2;
    find_not_won(dir, words, clock, from, middle, missing);
    find_not_won(dir, words, clock, middle, to, missing);
}

std::vector<std::string> not_drawn(const std::string &dir, const std::vector<std::string> &words,
                                   const std::vector<std::string> &shown)
{
    std::map<std::string, size_t> first_place;
    // Runs backwards so that the first place wins for a word listed twice: A B A leaves A at 0.
    for (size_t i = shown.size(); i > 0; i--)
        first_place[shown[i - 1]] = i - 1;
    std::vector<std::string> drawable, missing;
    std::vector<long long> clock;
    for (const std::string &w : words) {
        auto place = first_place.find(w);
        long long reading = place != first_place.end() ? clock_for(place->second, shown.size()) : -1;
        // Words that are not shown, have no clock reading or are empty count as missing without a
        // game, and so come before the lost ones in the result.
        if (reading < 0 || w.empty()) {
            missing.push_back(w);
            continue;
        }
        drawable.push_back(w);
        clock.push_back(reading);
    }
    if (!drawable.empty())
        find_not_won(dir, drawable, clock, 0, drawable.size(), &missing);
    return missing;
}

int run_list_tool(const std::string &dir, const std::vector<std::string> &args,
                  const std::string &input, std::string *out)
{
    RunResult run = run_piped(list_options(dir, args, input));
    if (out)
        *out = run.out;
    // A run that did not exit gives -1, so a caller that tests for 0 sees it as failed.
    return run.exited ? run.exit_code : -1;
}

bool is_new_list_name(const std::string &name)
{
    // The two ends take 8 and 4 characters, so more than 12 means something stands between them:
    // dic.txt.7.new passes, while dic.txt.new, where they share a dot, does not.
    return name.rfind("dic.txt.", 0) == 0 && name.size() > 12 &&
           name.compare(name.size() - 4, 4, ".new") == 0;
}

std::vector<std::string> leftover_files(const std::string &dir)
{
    std::vector<std::string> names;
    DIR *folder = opendir(dir.c_str());
    if (!folder)
        throw std::runtime_error("cannot list " + dir);
    while (struct dirent *entry = readdir(folder)) {
        if (is_new_list_name(entry->d_name))
            names.push_back(entry->d_name);
    }
    closedir(folder);
    return names;
}
