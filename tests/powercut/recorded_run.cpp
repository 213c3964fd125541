/*
 * Runs one scenario's program with the shim preloaded and turns its log into a RecordedRun: the
 * changes, the lists before and after, and the words behind each confirmation. The game confirms
 * word by word, while a list command counts as one confirmation at its end. Before the record is
 * handed on, it is replayed and compared with the real folder, and its confirmations are counted,
 * because the crash states and expectations are built on both.
 */
#include "recorded_run.h"

#include <sys/stat.h>

#include <stdexcept>

#include "dialogue.h"
#include "list_run.h"
#include "program_runs.h"
#include "shim_preload.h"

using namespace harness;

// What the game's confirmation holds, in the bytes it writes to a pipe.
static const std::string SAVED_TEXT = cp949("저장하였");

// Changes only a to z. The game's saved message is looked up with the word in this form, and added
// and confirmed hold it so.
static std::string upper(std::string word)
{
    for (char &c : word) {
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    }
    return word;
}

static std::string joined(const std::vector<std::string> &words)
{
    std::string text;
    for (const std::string &w : words)
        text += w + "\n";
    return text;
}

// The options that run the scenario's program in dir, its changes
// recorded into log.
static RunOptions options_for(const Scenario &s, const std::string &dir, const std::string &log)
{
    RunOptions options;
    switch (s.program) {
    case Program::game_add:
        options.dir = dir;
        for (const std::string &w : s.words)
            options.input += "2\n" + w + "\n";
        break;
    case Program::import:
        options = list_options(dir, {"import", "--keep-order", "-"}, joined(s.words));
        break;
    case Program::remove: {
        std::vector<std::string> args = {"remove"};
        args.insert(args.end(), s.words.begin(), s.words.end());
        options = list_options(dir, args);
        break;
    }
    case Program::fix:
        options = list_options(dir, {"fix"});
        break;
    }
    // Added after the switch, because list_options replaces the whole of options there.
    options.env.push_back("LD_PRELOAD=" + shim_preload());
    options.env.push_back("WORDGUESS_FAULT_RECORD=" + log);
    options.env.push_back("WORDGUESS_FAULT_WATCH=" + SAVED_TEXT);
    return options;
}

// The report a list command prints when it is done.
static const char *report_of(Program program)
{
    switch (program) {
    case Program::import: return "added ";
    case Program::remove: return "dic.txt: removed ";
    case Program::fix: return "dic.txt: fixed: ";
    case Program::game_add: break;
    }
    return "";
}

static void require(bool holds, const Scenario &s, const std::string &what)
{
    if (!holds)
        throw std::runtime_error(s.name + ": " + what);
}

RecordedRun record_run(const Scenario &s)
{
    TempDir dir, logs;
    RecordedRun run;
    run.had_list = s.list.has_value();
    run.old_list = s.list.value_or("");
    if (s.list) {
        dir.write("dic.txt", *s.list);
        struct stat st;
        require(stat(dir.file("dic.txt").c_str(), &st) == 0, s, "no list made");
        // The inode is read before the run: the log names files by inode, and replay would throw
        // on a change to a file it cannot find.
        run.start.push_back({"dic.txt", (unsigned long long)st.st_ino, *s.list});
        require(show_words(dir.path(), &run.old_words), s, "show cannot read the list before");
    }

    RunResult result = run_piped(options_for(s, dir.path(), logs.file("changes")));
    run.changes = read_change_log(logs.file("changes"));
    run.new_list = dir.exists("dic.txt") ? dir.read("dic.txt") : "";
    require(show_words(dir.path(), &run.new_words), s, "show cannot read the list after");

    if (s.program == Program::game_add) {
        for (const std::string &w : s.words) {
            run.added.push_back(upper(w));
            run.confirmed.push_back({upper(w)});
            require(result.out.find(dialogue::saved(upper(w))) != std::string::npos, s,
                    "the game did not save " + w);
        }
    } else {
        require(result.exited && result.exit_code == 0 &&
                    result.out.rfind(report_of(s.program), 0) == 0,
                s, "the command failed: " + result.out);
        // Done once it exits with its report.
        run.changes.push_back(Change{});
        // Each list command adds one entry to confirmed, to match the one Change appended above:
        // the whole new list for remove and fix, only the words given for an import.
        run.rewrite = s.program != Program::import;
        if (run.rewrite)
            run.confirmed.push_back(run.new_words);
        else {
            for (const std::string &w : s.words)
                run.added.push_back(upper(w));
            run.confirmed.push_back(run.added);
        }
    }
    // The record holds every change: replayed whole, it gives the folder
    // the run left.
    std::map<std::string, std::string> left;
    // Holds just dic.txt and the rewrite's new files, so a replay that yields a file of another
    // name fails the comparison too.
    for (const std::string &name : leftover_files(dir.path()))
        left[name] = dir.read(name);
    // A missing list gets no entry, which the comparison tells apart from an empty one; new_list
    // is "" in both cases.
    if (dir.exists("dic.txt"))
        left["dic.txt"] = run.new_list;
    require(all_reached(run.start, run.changes) == left, s,
            "the record replayed does not give the folder the run left");
    // expectation_at reads confirmed by the number of confirmations seen, so a surplus in the log
    // would take it past the end, and a shortage would leave saved words undemanded.
    size_t confirmations = 0;
    for (const Change &c : run.changes)
        confirmations += c.kind == Change::confirm;
    require(confirmations == run.confirmed.size(), s, "confirmations not as many as words saved");
    return run;
}
