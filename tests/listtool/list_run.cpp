/*
 * Builds the options that start the built wordguess-list in a folder, runs it with them, and gives
 * tests a child hook that caps the file size and a listing of what a run left beside dic.txt.
 */
#include "list_run.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

harness::RunOptions list_options(const std::string &dir, const std::vector<std::string> &args,
                                 const std::string &input)
{
    harness::RunOptions options;
    options.dir = dir;
    options.input = input;
    options.command = {WORDGUESS_LIST_BINARY};
    options.command.insert(options.command.end(), args.begin(), args.end());
    options.in_child = [] { dup2(STDOUT_FILENO, STDERR_FILENO); };
    // English whatever the tester's own locale, and the catalogue of this
    // build for a test that asks for another language.
    options.env = {"LC_MESSAGES=C", std::string("WORDGUESS_LOCALEDIR=") + WORDGUESS_LIST_LOCALEDIR};
    return options;
}

harness::RunResult run_list(const std::string &dir, const std::vector<std::string> &args,
                            const std::string &input)
{
    return harness::run_piped(list_options(dir, args, input));
}

std::string list_binary()
{
    return WORDGUESS_LIST_BINARY;
}

std::function<void()> file_size_limit(unsigned long long bytes, bool signal_ignored)
{
    return [bytes, signal_ignored] {
        // A test that assigns this hook to in_child replaces the one from list_options, so the
        // join is repeated here.
        dup2(STDOUT_FILENO, STDERR_FILENO);
        harness::limit_file_size(bytes, signal_ignored ? SIG_IGN : SIG_DFL);
    };
}

// In the order readdir gives, which is not sorted; empty too when the folder cannot be opened.
std::vector<std::string> others(const harness::TempDir &dir)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(dir.path().c_str())) {
        while (dirent *e = readdir(d)) {
            std::string name = e->d_name;
            if (name != "." && name != ".." && name != "dic.txt")
                names.push_back(name);
        }
        closedir(d);
    }
    return names;
}
