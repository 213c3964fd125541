// The list tool's commands that change the list, under the preloaded shim
// (fault_shim.cpp): stopped by a signal at a held call, every call of a
// rewrite failing in turn, and a copy waiting for the lock while another
// replaces the list.  The list is either as it was or as it should be,
// and no new list is ever left beside it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogue.h"
#include "harness.h"
#include "list_run.h"
#include "shim_preload.h"

using namespace harness;
using namespace dialogue;

namespace {

class RewriteFaults : public testing::Test {
protected:
    void SetUp() override
    {
        if (auto why = shim_unusable())
            GTEST_SKIP() << *why;
    }
};

// The calls of a run as the shim logged them; *injected: the one that
// failed, from 1, or 0.
std::vector<std::string> logged_calls(const TempDir &logs, const std::string &name,
                                      size_t *injected = nullptr)
{
    std::vector<std::string> calls;
    if (injected)
        *injected = 0;
    if (!logs.exists(name))
        return calls;
    std::istringstream in(logs.read(name));
    std::string n, call, outcome;
    while (in >> n >> call >> outcome) {
        if (n == "-")
            continue;
        calls.push_back(call);
        if (injected && outcome == "injected")
            *injected = calls.size();
    }
    return calls;
}

// For in_child: a watcher of its own waits until the shim holds the
// program, sends it the signal, notes the list's size then in go and so
// lets the held call go on.
std::function<void()> signal_when_held(const std::string &held, const std::string &go,
                                       const std::string &list, int signal_number)
{
    return [=] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        pid_t program = getpid();
        if (fork() != 0)
            return;
        for (int fd = 0; fd < 1024; fd++)
            close(fd);
        for (int i = 0; i < 6000 && access(held.c_str(), F_OK) != 0; i++)
            usleep(10000);
        kill(program, signal_number);
        struct stat st = {};
        stat(list.c_str(), &st);
        std::string size = std::to_string((long long)st.st_size);
        int fd = open(go.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0 && write(fd, size.data(), size.size()) >= 0)
            close(fd);
        _exit(0);
    };
}

// Words of letters alone, each different: the import takes them all.
std::string letter_words(int count)
{
    std::string words;
    for (int i = 0; i < count; i++) {
        char word[6] = {'Q', 'A', 'A', 'A', 'A', '\n'};
        for (int at = 4, n = i; at > 0; at--, n /= 26)
            word[at] = (char)('A' + n % 26);
        words.append(word, sizeof word);
    }
    return words;
}

struct SignalCase {
    const char *name;
    int signal_number;
    const char *signal_name;
};

void PrintTo(const SignalCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImportStopped : public testing::TestWithParam<SignalCase> {
protected:
    void SetUp() override
    {
        if (auto why = shim_unusable())
            GTEST_SKIP() << *why;
    }
};

// The first batch of a 300,000-word import is in the file, not yet
// flushed, when the signal comes; the file needed both repairs.
TEST_P(ImportStopped, AfterTheFirstBatchTheListIsAsItWas)
{
    const SignalCase &c = GetParam();
    const std::string before = "PEAR\r\nPLUM\x1A";
    const std::string input = letter_words(300000);
    TempDir dir, logs;

    // Where the first batch's writes end, from a run that is not stopped.
    dir.write("dic.txt", before);
    RunOptions clean = list_options(dir.path(), {"import", "--keep-order"}, input);
    clean.env.push_back("LD_PRELOAD=" + shim_preload());
    clean.env.push_back("WORDGUESS_FAULT_LOG=" + logs.file("clean"));
    ASSERT_EQ(run_piped(clean).exit_code, 0);
    std::vector<std::string> calls = logged_calls(logs, "clean");
    size_t after_writes = 0;
    while (after_writes < calls.size() && calls[after_writes] != "write")
        after_writes++;
    while (after_writes < calls.size() && calls[after_writes] == "write")
        after_writes++;
    ASSERT_LT(after_writes, calls.size());

    dir.write("dic.txt", before);
    RunOptions stopped = list_options(dir.path(), {"import", "--keep-order"}, input);
    stopped.env.push_back("LD_PRELOAD=" + shim_preload());
    stopped.env.push_back("WORDGUESS_HOLD_AT=" + std::to_string(after_writes + 1));
    stopped.env.push_back("WORDGUESS_HOLD_NOTE=" + logs.file("held"));
    stopped.env.push_back("WORDGUESS_HOLD_UNTIL=" + logs.file("go"));
    stopped.in_child = signal_when_held(logs.file("held"), logs.file("go"), dir.file("dic.txt"),
                                        c.signal_number);
    RunResult run = run_piped(stopped);
    // Killed by the signal, as its parent must see to stop a loop.
    EXPECT_EQ(run.signal, c.signal_number) << "exit " << run.exit_code;
    EXPECT_EQ(run.out, std::string("wordguess-list: dic.txt: stopped by ") + c.signal_name +
                           "; the list is as it was\n");
    // The batch was there when the signal came, and is gone.
    ASSERT_TRUE(logs.exists("go"));
    EXPECT_GT(std::stoll(logs.read("go")), 131072LL * 6);
    std::string after = dir.read("dic.txt");
    EXPECT_TRUE(after == before) << after.size() << " bytes, not " << before.size();
    EXPECT_EQ(others(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Table, ImportStopped,
                         testing::Values(SignalCase{"Int", SIGINT, "SIGINT"},
                                         SignalCase{"Term", SIGTERM, "SIGTERM"},
                                         SignalCase{"Hup", SIGHUP, "SIGHUP"},
                                         SignalCase{"Quit", SIGQUIT, "SIGQUIT"}),
                         [](const testing::TestParamInfo<SignalCase> &info) {
                             return std::string(info.param.name);
                         });

// A rewrite stopped at each of its steps: the call held and the signal.
struct StepCase {
    const char *name;
    std::vector<std::string> args;
    const char *held_call;
    int signal_number;
};

void PrintTo(const StepCase &c, std::ostream *os)
{
    *os << c.name;
}

class RewriteStopped : public testing::TestWithParam<StepCase> {
protected:
    void SetUp() override
    {
        if (auto why = shim_unusable())
            GTEST_SKIP() << *why;
    }
};

TEST_P(RewriteStopped, LeavesTheListAndNoNewOne)
{
    const StepCase &c = GetParam();
    const std::string before = "pear\r\nTYPO\r\npear\r\n";
    TempDir dir, logs;
    dir.write("dic.txt", before);
    RunOptions options = list_options(dir.path(), c.args);
    options.env.push_back("LD_PRELOAD=" + shim_preload());
    options.env.push_back(std::string("WORDGUESS_HOLD_ON=") + c.held_call);
    options.env.push_back("WORDGUESS_HOLD_NOTE=" + logs.file("held"));
    options.env.push_back("WORDGUESS_HOLD_UNTIL=" + logs.file("go"));
    options.in_child = signal_when_held(logs.file("held"), logs.file("go"), dir.file("dic.txt"),
                                        c.signal_number);
    RunResult run = run_piped(options);
    EXPECT_EQ(run.signal, c.signal_number) << "exit " << run.exit_code;
    EXPECT_NE(run.out.find("stopped by"), std::string::npos) << run.out;
    EXPECT_EQ(dir.read("dic.txt"), before);
    EXPECT_EQ(others(dir), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, RewriteStopped,
    testing::Values(StepCase{"FixWaitingForItsLock", {"fix"}, "flock", SIGINT},
                    StepCase{"FixReading", {"fix"}, "pread", SIGTERM},
                    StepCase{"FixWriting", {"fix"}, "write", SIGHUP},
                    StepCase{"FixFlushing", {"fix"}, "fsync", SIGQUIT},
                    // The new list's close: the last call before the rename.
                    StepCase{"FixClosingTheNewList", {"fix"}, "close", SIGINT},
                    StepCase{"RemoveWriting", {"remove", "typo"}, "write", SIGINT},
                    StepCase{"RemoveClosingTheNewList", {"remove", "typo"}, "close", SIGTERM}),
    [](const testing::TestParamInfo<StepCase> &info) { return std::string(info.param.name); });

// A wait for the list's lock, held by another copy all along, or for input
// that never ends: a signal ends it whenever it comes, before the wait or
// just as it begins (the program held between its look for a signal and
// the wait itself).
struct WaitCase {
    const char *name;
    std::vector<std::string> args;
    const char *held_call;
    bool lock_held;
};

void PrintTo(const WaitCase &c, std::ostream *os)
{
    *os << c.name;
}

class SignalEndsAWait : public testing::TestWithParam<WaitCase> {
protected:
    void SetUp() override
    {
        if (auto why = shim_unusable())
            GTEST_SKIP() << *why;
    }
};

TEST_P(SignalEndsAWait, AtOnceWithTheListAsItWas)
{
    const WaitCase &c = GetParam();
    TempDir dir, logs;
    dir.write("dic.txt", "pear\r\n");
    dir.write("words.txt", "PLUM\n");
    int holder = -1;
    if (c.lock_held) {
        holder = open(dir.file("dic.txt").c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        ASSERT_EQ(flock(holder, LOCK_EX), 0);
    }
    RunOptions options = list_options(dir.path(), c.args);
    options.env.push_back("LD_PRELOAD=" + shim_preload());
    options.env.push_back(std::string("WORDGUESS_HOLD_ON=") + c.held_call);
    options.env.push_back("WORDGUESS_HOLD_NOTE=" + logs.file("held"));
    options.env.push_back("WORDGUESS_HOLD_UNTIL=" + logs.file("go"));
    std::function<void()> signal_it = signal_when_held(logs.file("held"), logs.file("go"),
                                                       dir.file("dic.txt"), SIGINT);
    options.in_child = [signal_it] {
        // Standard input whose writer is the program itself: it never ends.
        int fds[2];
        if (pipe(fds) == 0)
            dup2(fds[0], STDIN_FILENO);
        signal_it();
    };
    options.timeout_ms = 20000;
    RunResult run = run_piped(options);
    if (holder >= 0)
        close(holder);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.signal, SIGINT);
    EXPECT_EQ(run.out, "wordguess-list: dic.txt: stopped by SIGINT; the list is as it was\n");
    EXPECT_EQ(dir.read("dic.txt"), "pear\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SignalEndsAWait,
    testing::Values(WaitCase{"FixBeforeTheLockWait", {"fix"}, "fstat", true},
                    WaitCase{"FixAsTheLockWaitBegins", {"fix"}, "pselect", true},
                    WaitCase{"ImportAsTheLockWaitBegins", {"import", "words.txt"}, "pselect", true},
                    WaitCase{"ImportAsTheWaitForInputBegins", {"import"}, "pselect", false}),
    [](const testing::TestParamInfo<WaitCase> &info) { return std::string(info.param.name); });

// A signal ignored when the import started stays ignored: the import
// goes on waiting for the lock and finishes once it is let go.
TEST_F(RewriteFaults, AnIgnoredHangupChangesNothing)
{
    TempDir dir, logs;
    dir.write("dic.txt", "pear\r\n");
    dir.write("words.txt", "PLUM\n");
    int holder = open(dir.file("dic.txt").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    RunOptions options = list_options(dir.path(), {"import", "words.txt"});
    options.env.push_back("LD_PRELOAD=" + shim_preload());
    options.env.push_back("WORDGUESS_HOLD_ON=pselect");
    options.env.push_back("WORDGUESS_HOLD_NOTE=" + logs.file("held"));
    options.env.push_back("WORDGUESS_HOLD_UNTIL=" + logs.file("go"));
    std::function<void()> hang_up = signal_when_held(logs.file("held"), logs.file("go"),
                                                     dir.file("dic.txt"), SIGHUP);
    options.in_child = [hang_up] {
        signal(SIGHUP, SIG_IGN);  // as nohup starts it
        hang_up();
    };
    PipeSession session(options);
    // Let the lock go once the hangup was sent.
    for (int i = 0; i < 2000 && !logs.exists("go"); i++)
        usleep(10000);
    ASSERT_TRUE(logs.exists("go"));
    close(holder);
    ASSERT_TRUE(session.wait_exit(20000));
    EXPECT_TRUE(session.result().exited) << "signal " << session.result().signal;
    EXPECT_EQ(session.result().exit_code, 0) << session.result().out;
    EXPECT_EQ(dir.read("dic.txt"), "pear\r\nPLUM\r\n");
}

// Every call the rewrite makes, failing in turn with each error it can
// give: the list is the new one and the command says so, or it is as it
// was and the command says it failed; an interrupted call changes nothing.
const std::map<std::string, std::vector<std::string>> FAULTS = {
    {"open", {"eio", "eintr"}},
    {"open-new", {"eio", "enospc", "eintr"}},
    {"open-folder", {"eio", "eintr"}},
    {"flock", {"eio", "eintr"}},
    {"fstat", {"eio"}},
    {"stat", {"eio"}},
    {"pread", {"eio", "eintr", "short"}},
    {"write", {"eio", "enospc", "eintr", "short"}},
    {"fsync", {"eio", "enospc", "eintr"}},
    {"fsync-folder", {"eio", "enospc", "eintr"}},
    {"fchmod", {"eio"}},
    {"fchown", {"eio"}},
    {"rename", {"eio", "enospc"}},
    {"close", {"eio", "eintr"}},
};

struct FaultRun {
    RunResult result;
    std::vector<std::string> calls;
    bool injected = false;
    std::string list;
    std::vector<std::string> others;
};

FaultRun run_with_fault(const std::string &before, const std::vector<std::string> &args,
                        size_t fault_at, const std::string &fault)
{
    TempDir dir, logs;
    dir.write("dic.txt", before);
    RunOptions options = list_options(dir.path(), args);
    options.env.push_back("LD_PRELOAD=" + shim_preload());
    options.env.push_back("WORDGUESS_FAULT_LOG=" + logs.file("log"));
    if (fault_at > 0) {
        options.env.push_back("WORDGUESS_FAULT_AT=" + std::to_string(fault_at));
        options.env.push_back("WORDGUESS_FAULT=" + fault);
    }
    FaultRun run;
    run.result = run_piped(options);
    size_t injected;
    run.calls = logged_calls(logs, "log", &injected);
    run.injected = fault_at > 0 && injected == fault_at;
    run.list = dir.read("dic.txt");
    run.others = others(dir);
    return run;
}

void every_fault(const std::string &before, const std::vector<std::string> &args,
                 const std::string &after, size_t least_points)
{
    FaultRun clean = run_with_fault(before, args, 0, "");
    ASSERT_EQ(clean.result.exit_code, 0) << clean.result.out;
    ASSERT_EQ(clean.list, after);
    EXPECT_GE(clean.calls.size(), least_points);
    size_t renamed_at = 0;
    while (renamed_at < clean.calls.size() && clean.calls[renamed_at] != "rename")
        renamed_at++;
    ASSERT_LT(renamed_at, clean.calls.size());
    // The new list's making: the last open of a new file before the rename.
    size_t new_at = renamed_at;
    while (new_at > 0 && clean.calls[new_at] != "open-new")
        new_at--;
    size_t faults = 0;
    for (size_t i = 0; i < clean.calls.size(); i++) {
        const std::string &name = clean.calls[i];
        auto kinds = FAULTS.find(name);
        EXPECT_NE(kinds, FAULTS.end()) << "no faults listed for " << name;
        if (kinds == FAULTS.end())
            continue;
        for (const std::string &fault : kinds->second) {
            SCOPED_TRACE("call " + std::to_string(i + 1) + " " + name + " " + fault);
            FaultRun run = run_with_fault(before, args, i + 1, fault);
            faults++;
            EXPECT_TRUE(run.injected) << "the fault did not hit";
            EXPECT_TRUE(run.result.exited) << "signal " << run.result.signal;
            EXPECT_EQ(run.others, std::vector<std::string>{});
            // From making the new list to its rename, every call failing
            // must fail the command; others may be retried or come too late.
            bool may_succeed = i < new_at || i > renamed_at;
            if (fault == "eintr" || fault == "short") {
                EXPECT_EQ(run.result.out, clean.result.out);
                EXPECT_EQ(run.list, after);
            } else if (run.result.exit_code == 0 && may_succeed) {
                EXPECT_EQ(run.list, after);
                // A folder not flushed is said, the new list being in place.
                if (name != "fsync-folder" && name != "open-folder") {
                    EXPECT_EQ(run.result.out, clean.result.out);
                }
            } else {
                EXPECT_EQ(run.result.exit_code, 2) << run.result.out;
                EXPECT_EQ(run.list, before);
                EXPECT_EQ(run.result.out.rfind("wordguess-list: dic.txt: ", 0), 0u)
                    << run.result.out;
            }
            if (testing::Test::HasFatalFailure())
                return;
        }
    }
    printf("%s: %zu injection points, %zu faults injected\n", args[0].c_str(),
           clean.calls.size(), faults);
}

TEST_F(RewriteFaults, FixWithEveryCallFailingInTurn)
{
    every_fault("pear\r\nPEAR\r\nPLUM", {"fix"}, "PEAR\r\nPLUM\r\n", 12);
}

TEST_F(RewriteFaults, RemoveWithEveryCallFailingInTurn)
{
    every_fault("PEAR\r\nTYPO\r\nPLUM\r\n", {"remove", "typo"}, "PEAR\r\nPLUM\r\n", 12);
}

// A second copy of the list tool or the game, run from a shell once the
// first is held, and the first let go when it has ended.
RunOptions after_hold(const std::string &dir, const std::string &held, const std::string &go,
                      const std::string &script)
{
    RunOptions options;
    options.dir = dir;
    options.env = {"HELD=" + held, "GO=" + go, "LIST=" WORDGUESS_LIST_BINARY_PATH,
                   "GAME=" + program_command().back(), "LC_MESSAGES=C"};
    options.command = {"/bin/sh", "-c",
                       "i=0; while [ ! -e \"$HELD\" ] && [ $i -lt 1000 ]; do sleep 0.01; "
                       "i=$((i + 1)); done; " +
                           script + "; : >\"$GO\""};
    return options;
}

// The game's add waits before its lock while fix replaces the list: it
// must start over on the new file, or its word goes into the old one.
TEST_F(RewriteFaults, AddWaitingWhileFixReplacesTheListLandsInTheNewOne)
{
    TempDir dir, logs;
    dir.write("dic.txt", "pear\r\nPEAR\r\n");
    RunOptions game;
    game.dir = dir.path();
    game.input = "2\nfig\n";
    game.env = {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_HOLD_ON=flock",
                "WORDGUESS_HOLD_NOTE=" + logs.file("held"),
                "WORDGUESS_HOLD_UNTIL=" + logs.file("go")};
    RunOptions fix = after_hold(dir.path(), logs.file("held"), logs.file("go"), "\"$LIST\" fix");
    std::vector<RunResult> runs = run_piped_together({game, fix});
    EXPECT_EQ(runs[1].out, "dic.txt: fixed: upper-cased 1, duplicates dropped 1; 1 words\n");
    EXPECT_EQ(runs[0].out, menu() + ADD_PROMPT + saved("FIG") + menu());
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\nFIG\r\n");
}

// fix waits before its lock while another fix replaces the list and the
// game adds a word to the new one: it must fix the new list, or it puts
// the old one back over that word.
TEST_F(RewriteFaults, FixWaitingWhileTheGameAddsToANewListKeepsTheWord)
{
    TempDir dir, logs;
    dir.write("dic.txt", "pear\r\n");
    RunOptions first = list_options(dir.path(), {"fix"});
    first.env.push_back("LD_PRELOAD=" + shim_preload());
    first.env.push_back("WORDGUESS_HOLD_ON=flock");
    first.env.push_back("WORDGUESS_HOLD_NOTE=" + logs.file("held"));
    first.env.push_back("WORDGUESS_HOLD_UNTIL=" + logs.file("go"));
    RunOptions others = after_hold(dir.path(), logs.file("held"), logs.file("go"),
                                   "\"$LIST\" fix && printf '2\\nfig\\n' | \"$GAME\" >/dev/null");
    std::vector<RunResult> runs = run_piped_together({first, others});
    EXPECT_EQ(runs[1].out, "dic.txt: fixed: upper-cased 1; 1 words\n");
    EXPECT_EQ(runs[0].out, "dic.txt: nothing for fix to mend; 2 words\n");
    EXPECT_EQ(dir.read("dic.txt"), "PEAR\r\nFIG\r\n");
}

}  // namespace
