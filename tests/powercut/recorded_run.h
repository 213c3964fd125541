// A scenario run once through the fault shim, its changes recorded, with
// what each of its confirmations made good.
#pragma once

#include <string>
#include <vector>

#include "change_log.h"
#include "crash_states.h"
#include "scenarios.h"

struct RecordedRun {
    std::vector<StartFile> start;   // dic.txt before the run, if any
    std::vector<Change> changes;    // the confirmations among them
    bool had_list = false;
    std::string old_list;           // dic.txt before
    std::string new_list;           // and after
    std::vector<std::string> old_words;  // as `show` reads them
    std::vector<std::string> new_words;
    bool rewrite = false;           // remove or fix: the whole list replaced
    std::vector<std::string> added;  // the words an add or import saves
    // For each confirmation in turn, the words it called saved.
    std::vector<std::vector<std::string>> confirmed;
};

// Runs the scenario in a folder of its own.  Throws std::runtime_error
// when the run does not do what it was asked (no confirmation, an exit
// status other than 0).
RecordedRun record_run(const Scenario &scenario);
