// Runs wordguess-list, the built one, through pipes as the harness runs
// the game.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "harness.h"

// Options that run wordguess-list with args in dir, standard error joined
// to standard output so that messages are compared too.
harness::RunOptions list_options(const std::string &dir, const std::vector<std::string> &args,
                                 const std::string &input = "");

harness::RunResult run_list(const std::string &dir, const std::vector<std::string> &args,
                            const std::string &input = "");

// For RunOptions::in_child: standard error joined to standard output, and
// a file-size limit of bytes that cuts writes short; the signal that a
// write past it sends ignored, or left as a shell's ulimit leaves it.
std::function<void()> file_size_limit(unsigned long long bytes, bool signal_ignored = true);

// The names in the folder but dic.txt: a new list left behind.
std::vector<std::string> others(const harness::TempDir &dir);

// The path of the built wordguess-list.
std::string list_binary();
