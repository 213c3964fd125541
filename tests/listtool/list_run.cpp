#include "list_run.h"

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
