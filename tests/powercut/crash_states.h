// What the disk may hold after a power cut, under this model (the weakest
// that ordinary Linux file systems allow):
//   - everything before a file's last completed flush is on disk;
//   - of its changes since, any prefix in order, the last write of that
//     prefix torn at any 512-byte boundary, each file on its own;
//   - a new name (create, rename, link, unlink) is on disk once its folder
//     was flushed after it; before that, each may be there or not.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "change_log.h"

// A file there before the run.
struct StartFile {
    std::string name;
    unsigned long long inode;
    std::string bytes;
};

// The folder as one power cut leaves it.
struct CrashState {
    std::map<std::string, std::string> files;  // name: bytes
    std::string how;                           // what reached the disk
};

// Crash points: before the first change, and after each change that is
// no confirmation.
size_t crash_point_count(const std::vector<Change> &changes);

// How many entries of changes a crash at point had seen: its changes and
// the confirmations that followed the last of them.
size_t seen_at(const std::vector<Change> &changes, size_t point);

// The folder as it is once every change reached the disk: what the run
// left, when the record missed nothing.
std::map<std::string, std::string> all_reached(const std::vector<StartFile> &start,
                                               const std::vector<Change> &changes);

// The states the model allows at point: all of them when there are at
// most `most`, else `most` of them drawn with the seed.  Throws
// std::runtime_error for a change to a file it does not know.
std::vector<CrashState> crash_states(const std::vector<StartFile> &start,
                                     const std::vector<Change> &changes, size_t point,
                                     size_t most, uint64_t seed);
