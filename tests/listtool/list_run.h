// Runs wordguess-list, the built one, through pipes as the harness runs
// the game.
#pragma once

#include <string>
#include <vector>

#include "harness.h"

// Options that run wordguess-list with args in dir, standard error joined
// to standard output so that messages are compared too.
harness::RunOptions list_options(const std::string &dir, const std::vector<std::string> &args,
                                 const std::string &input = "");

harness::RunResult run_list(const std::string &dir, const std::vector<std::string> &args,
                            const std::string &input = "");

// The path of the built wordguess-list.
std::string list_binary();
