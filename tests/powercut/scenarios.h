// The runs whose every crash state is checked: the game's add, and the
// list tool's import, remove and fix, each on a small list.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class Program { game_add, import, remove, fix };

struct Scenario {
    std::string name;
    std::optional<std::string> list;  // dic.txt before the run; none: missing
    Program program;
    std::vector<std::string> words;   // typed at the add, imported, or removed
};

// A word that no scenario's list holds before or after its run: added
// after each crash, and taken out by the next rewrite.
extern const char *const MEND_WORD;
extern const char *const KEPT_WORD;  // in every list, both before and after

std::vector<Scenario> scenarios();
