// One crash state judged against what must hold at its crash point.
#pragma once

#include <string>
#include <vector>

#include "crash_states.h"
#include "expectations.h"
#include "state_reading.h"

struct Verdict {
    size_t lost = 0;          // confirmed words (or a confirmed rewrite) not read back
    bool unreadable = false;  // a list the game does not read as it should
    bool neither = false;     // a rewritten list neither the old nor the new one
    std::vector<std::string> why;
};

Verdict judge(const Expectation &expected, const RecordedRun &run, const CrashState &state,
              const Reading &reading);
