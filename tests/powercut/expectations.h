// What must hold of a list after a power cut at one crash point of a
// recorded run.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "recorded_run.h"

struct Expectation {
    std::vector<std::string> confirmed;  // words the game and show must read
    std::set<std::string> allowed;       // words the list may hold
    std::vector<std::string> being_added;  // a half line of one may end it
    bool had_list = false;               // there was a list before the run
    bool rewrite = false;                // the list must be old or new, whole
    bool rewrite_confirmed = false;      // and the new one
};

// After `confirmations` of the run's confirmations.
Expectation expectation_at(const RecordedRun &run, size_t confirmations);

// How many confirmations a crash at point has seen.
size_t confirmations_at(const RecordedRun &run, size_t point);
