// The built programs run on a folder: what the game and `show` read from
// its dic.txt, and what the next add and the next rewrite do to it.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

// The words `wordguess-list show` prints, in the game's order; false when
// it cannot read the list (a missing one included).
bool show_words(const std::string &dir, std::vector<std::string> *words);

// Adds each word in turn through the game's menu, choice 2: for each,
// true when its duplicate check found it in the list, false when it was
// saved.  Throws std::runtime_error when an answer is neither.
std::vector<bool> add_through_game(const std::string &dir, const std::vector<std::string> &words);

// The words of `words` that the game's draw cannot give: for each, the
// clock is set so that the draw picks the position where `show` lists
// it (shown: all the words shown, in order), and the game is won by
// typing it.
std::vector<std::string> not_drawn(const std::string &dir, const std::vector<std::string> &words,
                                   const std::vector<std::string> &shown);

// Runs `wordguess-list` with args on the folder; its exit status.
int run_list_tool(const std::string &dir, const std::vector<std::string> &args,
                  const std::string &input = "", std::string *out = nullptr);

// A rewrite's new file: a name that begins with dic.txt. and ends with .new.
bool is_new_list_name(const std::string &name);

// The names of the folder's new files.
std::vector<std::string> leftover_files(const std::string &dir);
