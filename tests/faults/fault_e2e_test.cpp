// Every system call the draw and the add make on dic.txt, failing in turn:
// the built program runs with a preloaded shim (fault_shim.cpp) that
// counts those calls and makes the n-th one fail, once, with each error
// that call can give.  For every one the file is either as it was or holds
// exactly the new line, the message says which, and the program goes on to
// the menu.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <unistd.h>

#include "dialogue.h"
#include "harness.h"
#include "list_run.h"
#include "shim_preload.h"

using namespace harness;
using namespace dialogue;

namespace {

const std::string &PROMPT = ADD_PROMPT;
const std::string SAVED = saved("APPLE");
// Part of the confirmation: the shim notes when the program prints it.
const std::string CONFIRMATION = cp949("저장하였");

// The errors each call can give; a short count for reads and writes.
const std::map<std::string, std::vector<std::string>> FAULTS = {
    {"open", {"eio", "eintr"}},
    {"open-new", {"eio", "enospc", "eintr"}},
    {"open-folder", {"eio", "eintr"}},
    {"flock", {"eio", "eintr"}},
    {"fstat", {"eio"}},
    {"stat", {"eio"}},
    {"pread", {"eio", "eintr", "short"}},
    {"ftruncate", {"eio", "eintr"}},
    {"write", {"eio", "enospc", "eintr", "short"}},
    {"fdatasync", {"eio", "enospc", "eintr"}},
    {"fsync", {"eio", "enospc", "eintr"}},
    {"fsync-folder", {"eio", "enospc", "eintr"}},
    {"unlink", {"eio"}},
    {"close", {"eio", "eintr"}},
};

struct Call {
    std::string name;
    bool injected;
};

struct Log {
    std::vector<Call> calls;
    std::vector<std::string> lines;  // as written, "- confirm" included
};

Log read_log_file(const TempDir &dir, const std::string &name)
{
    Log log;
    if (!dir.exists(name))
        return log;
    std::istringstream in(dir.read(name));
    std::string line;
    while (std::getline(in, line)) {
        log.lines.push_back(line);
        std::istringstream words(line);
        std::string n, name, outcome;
        words >> n >> name >> outcome;
        if (n != "-")
            log.calls.push_back({name, outcome == "injected"});
    }
    return log;
}

Log read_log(const TempDir &dir)
{
    return read_log_file(dir, "log");
}

struct FaultRun {
    RunResult result;
    Log log;
    std::optional<std::string> list;  // dic.txt afterwards
    std::vector<std::string> others;  // any other file left in the folder
};

FaultRun run_with_fault(const std::optional<std::string> &before, const std::string &input,
                   long fault_at, const std::string &fault)
{
    TempDir dir, logs;
    if (before)
        dir.write("dic.txt", *before);
    RunOptions options;
    options.dir = dir.path();
    options.input = input;
    options.env = {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + logs.file("log"),
                   "WORDGUESS_FAULT_WATCH=" + CONFIRMATION};
    if (fault_at > 0) {
        options.env.push_back("WORDGUESS_FAULT_AT=" + std::to_string(fault_at));
        options.env.push_back("WORDGUESS_FAULT=" + fault);
    }
    FaultRun run;
    run.result = run_piped(options);
    run.log = read_log(logs);
    if (dir.exists("dic.txt"))
        run.list = dir.read("dic.txt");
    if (DIR *d = opendir(dir.path().c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != "dic.txt")
                run.others.push_back(name);
        }
        closedir(d);
    }
    return run;
}

// The confirmation comes after the last write to the file and after a
// flush of the file that succeeded since; for a new file after a flush of
// its folder too.
bool flushed_before_confirmation(const Log &log, bool folder_too)
{
    bool written = false, flushed = false, folder = false;
    for (const std::string &line : log.lines) {
        if (line == "- confirm")
            return written && flushed && (folder || !folder_too);
        bool ok = line.size() > 3 && line.compare(line.size() - 3, 3, " ok") == 0;
        if (line.find(" write ") != std::string::npos) {
            written = true;
            flushed = folder = false;
        } else if (ok && (line.find(" fdatasync ") != std::string::npos ||
                          line.find(" fsync ") != std::string::npos)) {
            flushed = written;
        } else if (ok && line.find(" fsync-folder ") != std::string::npos) {
            folder = true;
        }
    }
    return false;
}

struct Tally {
    size_t points = 0;
    size_t faults = 0;
};

// Runs the clean case, then every call failing in turn with each of its
// errors, holding each run to check; EINTR must change nothing.
template <typename Check>
Tally every_fault(const std::optional<std::string> &before, const std::string &input,
                  Check check)
{
    Tally tally;
    FaultRun clean = run_with_fault(before, input, 0, "");
    check(clean, "none");
    if (testing::Test::HasFailure())
        return tally;
    tally.points = clean.log.calls.size();
    for (size_t i = 0; i < clean.log.calls.size(); i++) {
        const std::string &name = clean.log.calls[i].name;
        auto faults = FAULTS.find(name);
        EXPECT_NE(faults, FAULTS.end()) << "no faults listed for " << name;
        if (faults == FAULTS.end())
            continue;
        for (const std::string &fault : faults->second) {
            std::string where = "call " + std::to_string(i + 1) + " " + name + " " + fault;
            SCOPED_TRACE(where);
            FaultRun run = run_with_fault(before, input, (long)i + 1, fault);
            tally.faults++;
            bool hit = run.log.calls.size() > i && run.log.calls[i].injected;
            EXPECT_TRUE(hit) << "the fault did not hit";
            if (!hit)
                return tally;
            check(run, fault);
            if (fault == "eintr") {
                EXPECT_EQ(run.result.out, clean.result.out) << "EINTR reported";
                EXPECT_EQ(run.list, clean.list) << "EINTR changed the outcome";
            }
            if (testing::Test::HasFatalFailure())
                return tally;
        }
    }
    return tally;
}

void report(const char *what, const Tally &tally)
{
    printf("%s: %zu injection points, %zu faults injected, %s\n", what, tally.points,
           tally.faults,
           testing::Test::HasFailure() ? "INVARIANTS BROKEN" : "every invariant held");
}

// The program lived through it and came back to the menu.
void expect_menu_again(const FaultRun &run, const std::string &answer_prefix)
{
    EXPECT_TRUE(run.result.exited) << "signal " << run.result.signal;
    EXPECT_EQ(run.result.exit_code, 1);
    EXPECT_EQ(run.result.out.rfind(menu()), run.result.out.size() - menu().size());
    EXPECT_EQ(run.result.out.compare(0, answer_prefix.size(), answer_prefix), 0);
    EXPECT_TRUE(run.others.empty()) << run.others[0];
}

// An add: before and after are byte for byte; anything else than the
// saved line says it was not saved.
Tally add_faults(const std::optional<std::string> &before, const std::string &after,
                 bool new_file)
{
    return every_fault(before, "2\napple\n", [&](const FaultRun &run, const std::string &) {
        expect_menu_again(run, menu() + PROMPT);
        const std::string &out = run.result.out;
        bool said_saved = out == menu() + PROMPT + SAVED + menu();
        if (said_saved) {
            EXPECT_EQ(run.list, after);
            EXPECT_TRUE(flushed_before_confirmation(run.log, new_file));
        } else {
            EXPECT_EQ(out, menu() + PROMPT + NOT_SAVED + menu());
            EXPECT_EQ(run.list, before);
        }
    });
}

std::string numbered_words(int count)
{
    std::string list;
    char word[16];
    for (int i = 0; i < count; i++) {
        snprintf(word, sizeof word, "W%05d\r\n", i);
        list += word;
    }
    return list;
}

class Faults : public testing::Test {
protected:
    void SetUp() override
    {
        if (auto why = shim_unusable())
            GTEST_SKIP() << *why;
    }
};

// Three blocks of words, then a last line with no line end and an end
// mark: the add reads, cuts the mark, repairs, writes and flushes.
TEST_F(Faults, AddToAList)
{
    std::string list = numbered_words(20000) + "PLUM";
    Tally tally = add_faults(list + "\x1A", list + "\r\nAPPLE\r\n", false);
    report("add to a list", tally);
    EXPECT_GE(tally.points, 14u);
}

TEST_F(Faults, AddCreatingTheList)
{
    Tally tally = add_faults(std::nullopt, "APPLE\r\n", true);
    report("add creating the list", tally);
    EXPECT_GE(tally.points, 12u);
}

TEST_F(Faults, AddOfAWordTheListHolds)
{
    std::string list = numbered_words(20000) + "APPLE\r\n";
    Tally tally = every_fault(list, "2\napple\n", [&](const FaultRun &run, const std::string &) {
        expect_menu_again(run, menu() + PROMPT);
        const std::string &out = run.result.out;
        EXPECT_TRUE(out == menu() + PROMPT + EXISTS + menu() ||
                    out == menu() + PROMPT + NOT_SAVED + menu())
            << out;
        EXPECT_EQ(run.list, list);
    });
    report("add of a word the list holds", tally);
    EXPECT_GE(tally.points, 8u);
}

// The one word stands after three blocks of tokens too long to be words:
// a draw that reads wrongly finds a piece of one, which the game shows.
TEST_F(Faults, Draw)
{
    std::string filler;
    while (filler.size() < 3 * 65536)
        filler += std::string(45, 'L') + "\r\n";
    std::string list = filler + "GRAPE\r\n" + filler;
    Tally tally = every_fault(list, "1\ng\ngrape\n", [&](const FaultRun &run, const std::string &) {
        EXPECT_TRUE(run.result.exited) << "signal " << run.result.signal;
        EXPECT_EQ(run.result.exit_code, 1);
        const std::string &out = run.result.out;
        // The rest of the input then goes to the menu.
        bool no_words = out.compare(0, (menu() + NO_WORDS + menu()).size(),
                                    menu() + NO_WORDS + menu()) == 0;
        bool won = out.find(WON + menu()) != std::string::npos;
        EXPECT_TRUE(no_words || won) << out;
        EXPECT_EQ(run.list, list);
        EXPECT_TRUE(run.others.empty());
    });
    report("draw", tally);
    EXPECT_GE(tally.points, 10u);
}

// A copy makes the list and fails to write its word while a second copy
// waits for the lock on the new file.  The first removes the file; the
// second must not write into the removed file but make the list anew.
TEST_F(Faults, CopyWaitingOnAListRemovedAfterAFailureAddsToANewOne)
{
    TempDir dir, logs;
    RunOptions failing;
    failing.dir = dir.path();
    failing.input = "2\napple\n";
    failing.env = {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + logs.file("failing"),
                   "WORDGUESS_FAULT_ON=write", "WORDGUESS_FAULT=eio",
                   "WORDGUESS_FAULT_PAUSE_MS=1500"};
    RunOptions waiting;
    waiting.dir = dir.path();
    waiting.input = "2\nfig\n";
    waiting.env = {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + logs.file("waiting")};
    // It starts once the first copy has made the file.
    std::string list = dir.file("dic.txt");
    waiting.in_child = [list] {
        for (int i = 0; i < 500 && access(list.c_str(), F_OK) != 0; i++)
            usleep(10000);
    };
    std::vector<RunResult> runs = run_piped_together({failing, waiting});
    EXPECT_EQ(runs[0].out, menu() + PROMPT + NOT_SAVED + menu());
    EXPECT_EQ(runs[1].out, menu() + PROMPT + screen("\n\t[FIG] 단어를 저장하였습니다...\n") + menu());
    ASSERT_TRUE(dir.exists("dic.txt"));
    EXPECT_EQ(dir.read("dic.txt"), "FIG\r\n");
    // The second copy opened the first one's file, then made its own.
    std::string log = logs.read("waiting");
    size_t opened = log.find(" open ok");
    EXPECT_NE(opened, std::string::npos) << log;
    EXPECT_NE(log.find(" open-new ok", opened), std::string::npos) << log;
}

// The program must flush the file, and a new file's folder, between its
// last write and the confirmation.
TEST_F(Faults, ConfirmationFollowsTheFlush)
{
    FaultRun added = run_with_fault("PEAR\r\n", "2\napple\n", 0, "");
    ASSERT_EQ(added.result.out, menu() + PROMPT + SAVED + menu());
    EXPECT_TRUE(flushed_before_confirmation(added.log, false));
    FaultRun created = run_with_fault(std::nullopt, "2\napple\n", 0, "");
    ASSERT_EQ(created.result.out, menu() + PROMPT + SAVED + menu());
    EXPECT_TRUE(flushed_before_confirmation(created.log, true));
}

// A copy makes the list and is held between that and taking its lock,
// while a second copy adds a word to the new file and confirms it.  Then
// the first goes on: adding that word, another one, or failing its write.
// The second's word stays every time, and the first says what became of
// its own.  Either copy may be the game or the list tool's import.
enum class Copy { game, import };

struct RaceCase {
    const char *name;
    Copy first, second;
    std::string first_word;  // the second adds CAT
    bool first_write_fails;
    std::string first_says;  // the start of what the first copy prints
    std::string list;        // dic.txt afterwards
};

void PrintTo(const RaceCase &c, std::ostream *os)
{
    *os << c.name;
}

// The start of it: the system's reason follows in the tester's language.
const std::string IMPORT_FAILED = "wordguess-list: dic.txt: the words could not be written: ";

RunOptions race_copy(Copy copy, const std::string &dir, const std::string &word)
{
    if (copy == Copy::import)
        return list_options(dir, {"import", "--keep-order"}, word + "\n");
    RunOptions game;
    game.dir = dir;
    game.input = "2\n" + word + "\n";
    return game;
}

class CreatedListRace : public testing::TestWithParam<RaceCase> {
protected:
    void SetUp() override
    {
        if (auto why = shim_unusable())
            GTEST_SKIP() << *why;
    }
};

TEST_P(CreatedListRace, TheSecondCopysWordStays)
{
    const RaceCase &c = GetParam();
    TempDir dir, logs;
    const std::string go = logs.file("second-done");

    RunOptions first = race_copy(c.first, dir.path(), c.first_word);
    first.env = {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + logs.file("first"),
                 "WORDGUESS_HOLD_ON=flock", "WORDGUESS_HOLD_UNTIL=" + go};
    if (c.first_write_fails) {
        first.env.push_back("WORDGUESS_FAULT_ON=write");
        first.env.push_back("WORDGUESS_FAULT=eio");
    }

    // The second starts once the first has made the file, and lets the
    // first go on once it has ended.  It waits in a shell, which holds no
    // copy of the first's input pipe, so the first sees its input end.
    RunOptions second = race_copy(c.second, dir.path(), "CAT");
    const bool second_imports = c.second == Copy::import;
    second.env = {"LD_PRELOAD=" + shim_preload(), "WORDGUESS_FAULT_LOG=" + logs.file("second"),
                  "WORDGUESS_FAULT_WATCH=" + CONFIRMATION, "SECOND_DONE=" + go};
    std::vector<std::string> program =
        second.command.empty() ? program_command() : second.command;
    second.command = {"/bin/sh", "-c",
                      "i=0; while [ ! -e dic.txt ] && [ $i -lt 1000 ]; do sleep 0.01; "
                      "i=$((i + 1)); done; \"$@\"; status=$?; : >\"$SECOND_DONE\"; exit $status",
                      "sh"};
    second.command.insert(second.command.end(), program.begin(), program.end());

    std::vector<RunResult> runs = run_piped_together({first, second});
    const RunResult &a = runs[0], &b = runs[1];
    if (second_imports) {
        EXPECT_EQ(b.out.rfind("added 1, ", 0), 0u) << b.out;
        EXPECT_EQ(b.exit_code, 0);
    } else {
        EXPECT_EQ(b.out, menu() + PROMPT + saved("CAT") + menu());
    }
    // The second wrote the first bytes: it flushed the folder as well.  The
    // import prints through stdio, out of the shim's sight, once it is done
    // with the list.
    Log second_log = read_log_file(logs, "second");
    if (second_imports)
        second_log.lines.push_back("- confirm");
    EXPECT_TRUE(flushed_before_confirmation(second_log, true));

    EXPECT_EQ(a.out.substr(0, c.first_says.size()), c.first_says) << a.out;
    EXPECT_EQ(a.exit_code, c.first == Copy::game ? 1 : c.first_write_fails ? 2 : 0);
    ASSERT_TRUE(dir.exists("dic.txt"));
    EXPECT_EQ(dir.read("dic.txt"), c.list);
}

const std::string GAME_SAYS = menu() + PROMPT;

INSTANTIATE_TEST_SUITE_P(
    Table, CreatedListRace,
    testing::Values(
        RaceCase{"GameAddsTheSameWord", Copy::game, Copy::game, "cat", false,
                 GAME_SAYS + EXISTS, "CAT\r\n"},
        RaceCase{"GameAddsAnother", Copy::game, Copy::game, "dog", false,
                 GAME_SAYS + saved("DOG"), "CAT\r\nDOG\r\n"},
        RaceCase{"GameFailsItsWrite", Copy::game, Copy::game, "dog", true,
                 GAME_SAYS + NOT_SAVED, "CAT\r\n"},
        RaceCase{"GameAddsTheWordAnImportAdded", Copy::game, Copy::import, "cat", false,
                 GAME_SAYS + EXISTS, "CAT\r\n"},
        RaceCase{"GameAddsAnotherAfterAnImport", Copy::game, Copy::import, "dog", false,
                 GAME_SAYS + saved("DOG"), "CAT\r\nDOG\r\n"},
        RaceCase{"GameFailsItsWriteAfterAnImport", Copy::game, Copy::import, "dog", true,
                 GAME_SAYS + NOT_SAVED, "CAT\r\n"},
        RaceCase{"ImportOfTheSameWord", Copy::import, Copy::game, "cat", false,
                 "added 0, already there 1, ", "CAT\r\n"},
        RaceCase{"ImportOfAnother", Copy::import, Copy::game, "dog", false,
                 "added 1, already there 0, ", "CAT\r\nDOG\r\n"},
        RaceCase{"ImportFailsItsWrite", Copy::import, Copy::game, "dog", true, IMPORT_FAILED,
                 "CAT\r\n"},
        RaceCase{"ImportAfterAnImport", Copy::import, Copy::import, "cat dog", false,
                 "added 1, already there 1, ", "CAT\r\nDOG\r\n"}),
    [](const testing::TestParamInfo<RaceCase> &info) { return std::string(info.param.name); });

// A failure of the import names the system's reason: a full disk at each
// call that can run out of room, with the list as it was.
TEST(ImportFaults, AFullDiskIsNamed)
{
    if (auto why = shim_unusable())
        GTEST_SKIP() << *why;
    for (const char *call : {"write", "fdatasync"}) {
        SCOPED_TRACE(call);
        TempDir dir;
        const std::string list = "PLUM\r\nFIG";
        dir.write("dic.txt", list);
        RunOptions options = list_options(dir.path(), {"import"}, "CAT DOG\n");
        options.env.push_back("LD_PRELOAD=" + shim_preload());
        options.env.push_back(std::string("WORDGUESS_FAULT_ON=") + call);
        options.env.push_back("WORDGUESS_FAULT=enospc");
        RunResult run = run_piped(options);
        EXPECT_EQ(run.out, "wordguess-list: dic.txt: the words could not be written: No space "
                           "left on device; the list is as it was\n");
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(dir.read("dic.txt"), list);
    }
}

// A batch of new lines larger than one write goes in several, none over
// the limit, also when a CR LF for the list's last line goes in front of
// the first: the lines are laid so that one ends just at the limit.
TEST(ImportFaults, NoWriteOverTheLimitWithTheLastLineMended)
{
    if (auto why = shim_unusable())
        GTEST_SKIP() << *why;
    const size_t limit = 4 * 1024 * 1024;
    auto letters = [](size_t n, size_t length) {
        std::string word(length, 'A');
        for (size_t i = length; n > 0 && i > 0; n /= 26)
            word[--i] = (char)('A' + n % 26);
        return word;
    };
    std::string input;
    size_t written = 0;  // the bytes of the lines so far, each with its CR LF
    size_t n = 0;
    for (; written + 88 < limit; n++, written += 36)
        input += letters(n, 34) + "\n";
    for (size_t length : {27, 27, 28}) {  // to the limit to the byte
        input += letters(n++, length) + "\n";
        written += length + 2;
    }
    ASSERT_EQ(written, limit);
    for (int more = 0; more < 1000; more++)
        input += letters(n++, 34) + "\n";

    TempDir dir, logs;
    dir.write("dic.txt", "PEAR");  // no line end: one is put first
    RunOptions options = list_options(dir.path(), {"import", "--keep-order"}, input);
    options.env.push_back("LD_PRELOAD=" + shim_preload());
    options.env.push_back("WORDGUESS_FAULT_LOG=" + logs.file("log"));
    options.env.push_back("WORDGUESS_FAULT_LOG_SIZES=1");
    RunResult run = run_piped(options);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    std::istringstream log(logs.read("log"));
    std::string line;
    size_t writes = 0, total = 0;
    while (std::getline(log, line)) {
        if (line.rfind("- wrote ", 0) != 0)
            continue;
        size_t size = std::stoul(line.substr(8));
        EXPECT_LE(size, limit);
        writes++;
        total += size;
    }
    EXPECT_GE(writes, 2u);
    EXPECT_EQ(total, 2 + input.size() + n);  // the CR LF, then each line with a CR
    EXPECT_EQ(dir.read("dic.txt").size(), 4 + total);
}

// A check short of memory says so and stops: it reads the list once at
// most, not again from the start as for a list that grew.  The address
// space is limited in the program's process; the shim counts its reads.
TEST(CheckFaults, ShortOfMemory)
{
    if (auto why = shim_unusable())
        GTEST_SKIP() << *why;
#if defined(WORDGUESS_SANITIZED)
    GTEST_SKIP() << "the sanitizer's runtime takes more address space than the limit gives";
#endif
    TempDir dir, logs;
    std::string list;
    for (int i = 0; i < 4000000; i++)
        list += "A\n";  // as many words as the bytes allow
    dir.write("dic.txt", list);
    RunOptions options = list_options(dir.path(), {"check"});
    options.env.push_back("LD_PRELOAD=" + shim_preload());
    options.env.push_back("WORDGUESS_FAULT_LOG=" + logs.file("log"));
    options.in_child = [] {
        dup2(STDOUT_FILENO, STDERR_FILENO);
        // Room for the program, not for the hashes of all the words.
        struct rlimit space = {30u << 20, 30u << 20};
        if (setrlimit(RLIMIT_AS, &space) != 0)
            _exit(125);
    };
    RunResult run = run_piped(options);
    EXPECT_EQ(run.out, "wordguess-list: dic.txt: not enough memory to check the list\n");
    EXPECT_EQ(run.exit_code, 2);
    size_t reads = 0;
    for (const Call &call : read_log_file(logs, "log").calls)
        reads += call.name == "pread";
    EXPECT_GT(reads, 0u);
    EXPECT_LE(reads, list.size() / (64 * 1024) + 1);
}

}  // namespace
