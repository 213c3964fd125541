// The changes a run made to the list's files and folder, as the fault
// shim records them (WORDGUESS_FAULT_RECORD), in the order they were made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Change {
    enum Kind { create, write, truncate, flush, flush_folder, rename, link, unlink, confirm };
    Kind kind = confirm;
    unsigned long long inode = 0;
    std::string name;     // create, unlink; rename and link: from
    std::string to;       // rename and link
    uint64_t offset = 0;  // write: where the bytes went; truncate: the size
    std::string bytes;    // write
};

// The record the shim wrote to path; throws std::runtime_error on a line
// it does not know.
std::vector<Change> read_change_log(const std::string &path);

// One change in a few words, for naming a crash state.
std::string describe(const Change &change);
