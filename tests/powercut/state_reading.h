// What the built programs make of one crash state's dic.txt: the words
// `show` lists, the confirmed words the draw and the duplicate check
// cannot find, and whether the next add's word reads back whole.
//
// The programs read nothing but dic.txt, so what they made of a dic.txt
// once, and of each word looked for in it, stands for every state that
// leaves the same bytes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "crash_states.h"

struct Reading {
    bool present = false;            // dic.txt is there
    bool shown = false;              // and show read it
    std::vector<std::string> words;  // as show lists them
    std::vector<std::string> not_drawn;  // of the words looked for
    std::vector<std::string> not_found;  // by the duplicate check
    bool mended = false;  // the next add's word follows all the others
    std::string trouble;  // an answer of the game's that fits nothing
};

class StateReader {
public:
    Reading read(const CrashState &state, const std::vector<std::string> &confirmed);
    // From now on no game is played for each word looked for: show alone
    // tells whether it is there.  For a check that has failed already,
    // whose lists may each lack other words.
    void look_up_by_show_alone() { show_alone_ = true; }
    size_t lists_read() const { return lists_.size(); }

private:
    struct Facts {
        Reading reading;  // without the words looked for
        std::map<std::string, bool> drawn, found;
    };
    std::map<std::string, Facts> lists_;  // by dic.txt's bytes ("" when missing)
    bool show_alone_ = false;
};

// Builds the state's files in dir.
void build_state(const std::string &dir, const CrashState &state);
