// Prints the program's peak resident memory when a line of 1 MiB and of
// 100 MiB comes at each prompt, beside a short session: the figures stay
// flat when each line is consumed in bounded memory.
#include <cstdio>
#include <string>

#include "harness.h"

using namespace harness;

namespace {

struct Prompt {
    const char *name;
    const char *before;  // input up to the long line
    char filler;
};

const Prompt PROMPTS[] = {
    {"menu (digits)", "", '9'},
    {"menu (rest of line)", "4", 'x'},
    {"letter", "1\n", 'z'},
    {"whole word", "1\nc\n", 'c'},
    {"add word", "2\n", 'a'},
};

long peak_kib(const std::string &input)
{
    TempDir dir;
    dir.write("dic.txt", "CAT\r\n");
    RunOptions options;
    options.dir = dir.path();
    options.input = input;
    options.measure_memory = true;
    RunResult run = run_piped(options);
    if (!run.exited || run.exit_code != 1)
        fprintf(stderr, "unexpected end: exit %d, signal %d\n", run.exit_code, run.signal);
    return run.peak_rss_kib;
}

}  // namespace

int main()
{
    printf("%-22s %12s %12s %12s\n", "prompt", "short KiB", "1 MiB KiB", "100 MiB KiB");
    for (const Prompt &prompt : PROMPTS) {
        std::string before = prompt.before;
        long short_line = peak_kib(before + std::string(1, prompt.filler) + "\n");
        long one = peak_kib(before + std::string(1u << 20, prompt.filler) + "\n");
        long hundred = peak_kib(before + std::string(100u << 20, prompt.filler) + "\n");
        printf("%-22s %12ld %12ld %12ld\n", prompt.name, short_line, one, hundred);
        fflush(stdout);
    }
    return 0;
}
