// Every crash state a power cut can leave during the game's add and the
// list tool's import, remove and fix, built and read by the programs.
//
//   powercut_check            the lists: one line of figures, exit 0 when
//                             every one of them but N is 0
//   powercut_check leftovers  the new files a cut rewrite leaves: each
//                             removed by the next rewrite
#include <cstdio>
#include <cstring>
#include <exception>

#include "crash_states.h"
#include "expectations.h"
#include "harness.h"
#include "program_runs.h"
#include "recorded_run.h"
#include "scenarios.h"
#include "shim_preload.h"
#include "state_reading.h"
#include "verdict.h"

namespace {

// Beyond this many states at one crash point, a sample of them.
const size_t MOST_STATES = 2000;
// Failures printed in full; the rest counted.
const size_t FAILURES_SHOWN = 20;

struct Tally {
    size_t states = 0;
    size_t lost = 0;
    size_t unreadable = 0;
    size_t neither = 0;
    size_t leftovers_checked = 0;
    size_t leftovers_kept = 0;
    size_t failures = 0;
};

void report_failure(Tally *tally, const std::string &scenario, const CrashState &state,
                    const std::vector<std::string> &why)
{
    if (tally->failures++ >= FAILURES_SHOWN)
        return;
    printf("FAILED %s, %s:\n", scenario.c_str(), state.how.c_str());
    for (const std::string &w : why)
        printf("    %s\n", w.c_str());
    fflush(stdout);
}

void check_list(Tally *tally, StateReader *reader, const Scenario &s, const RecordedRun &run,
                const Expectation &e, const CrashState &state)
{
    Reading reading = reader->read(state, e.confirmed);
    Verdict v = judge(e, run, state, reading);
    tally->lost += v.lost;
    tally->unreadable += v.unreadable;
    tally->neither += v.neither;
    if (!v.why.empty())
        report_failure(tally, s.name, state, v.why);
    // Failed already: the games for each word of every list cut short
    // would take long and change no verdict.
    if (tally->failures == FAILURES_SHOWN)
        reader->look_up_by_show_alone();
}

// The next rewrite, in the state's folder, must take the new files away.
void check_leftovers(Tally *tally, std::map<std::string, bool> *seen, const Scenario &s,
                     const CrashState &state)
{
    // What the rewrite does with a new file left over does not hang on
    // the bytes that reached it: once for each list and set of names.
    std::string key;
    bool left = false;
    for (const auto &[name, bytes] : state.files) {
        left = left || is_new_list_name(name);
        key += name + '\0' + (name == "dic.txt" ? bytes : "") + '\0';
    }
    if (!left)
        return;
    tally->leftovers_checked++;
    auto known = seen->find(key);
    if (known == seen->end()) {
        harness::TempDir dir;
        build_state(dir.path(), state);
        int status = run_list_tool(dir.path(), {"remove", KEPT_WORD});
        known = seen->emplace(key, status != 0 || !leftover_files(dir.path()).empty()).first;
    }
    if (known->second) {
        tally->leftovers_kept++;
        report_failure(tally, s.name, state, {"the next rewrite leaves the new file of the cut one"});
    }
}

}  // namespace

int main(int argc, char **argv)
{
    bool leftovers = argc > 1 && strcmp(argv[1], "leftovers") == 0;
    if (auto why = shim_unusable()) {
        printf("skipped: %s\n", why->c_str());
        return 77;
    }
    Tally tally;
    StateReader reader;
    std::map<std::string, bool> leftover_seen;
    try {
        for (const Scenario &s : scenarios()) {
            RecordedRun run = record_run(s);
            size_t points = crash_point_count(run.changes);
            for (size_t point = 0; point < points; point++) {
                Expectation e = expectation_at(run, confirmations_at(run, point));
                for (const CrashState &state :
                     crash_states(run.start, run.changes, point, MOST_STATES, point + 1)) {
                    tally.states++;
                    if (leftovers)
                        check_leftovers(&tally, &leftover_seen, s, state);
                    else
                        check_list(&tally, &reader, s, run, e, state);
                }
            }
        }
    } catch (const std::exception &e) {
        printf("the check itself failed: %s\n", e.what());
        return 1;
    }
    if (tally.failures > FAILURES_SHOWN)
        printf("... and %zu more failed states (%s)\n", tally.failures - FAILURES_SHOWN,
               leftovers ? "not shown" : "words looked up by show alone from then on");
    if (leftovers) {
        printf("crash states with a new file left: %zu, kept by the next rewrite: %zu\n",
               tally.leftovers_checked, tally.leftovers_kept);
        return tally.leftovers_checked > 0 && tally.leftovers_kept == 0 ? 0 : 1;
    }
    printf("crash states checked: %zu, lost confirmed words: %zu, unreadable lists: %zu, "
           "lists neither old nor new: %zu\n",
           tally.states, tally.lost, tally.unreadable, tally.neither);
    return tally.failures == 0 ? 0 : 1;
}
