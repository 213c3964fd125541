// The import's pass over a generated list of 100 MB (page cache warm), its
// candidates the words of a dictionary as the import makes them: WORDS,
// default /usr/share/dict/words, or without it every tenth word of a
// generated list.  Beside it the read alone, block by block.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "dic_file.h"
#include "list_lookup.h"
#include "word_filter.h"
#include "word_list_maker.h"
#include "word_table.h"

static const uint64_t LIST_BYTES = 100 * 1000 * 1000;

// The list file in the temporary folder, removed at exit.
static const std::string &list_file()
{
    static std::string path;
    if (!path.empty())
        return path;
    const char *tmp = getenv("TMPDIR");
    path = std::string(tmp && *tmp ? tmp : "/tmp") + "/lookup_bench_" + std::to_string(getpid()) +
           ".txt";
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp || !write_word_list(fp, LIST_BYTES) || fclose(fp) != 0) {
        perror(path.c_str());
        exit(1);
    }
    atexit([] { unlink(path.c_str()); });
    return path;
}

static std::vector<std::string> split(const std::string &text)
{
    std::vector<std::string> pieces;
    size_t at = 0;
    while ((at = text.find_first_not_of(" \t\r\n\v\f", at)) != std::string::npos) {
        size_t end = std::min(text.find_first_of(" \t\r\n\v\f", at), text.size());
        pieces.push_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

static const WordTable &candidates()
{
    static WordTable table;
    static bool made = false;
    if (made)
        return table;
    made = true;
    const char *words = getenv("WORDS");
    std::string text;
    if (FILE *fp = fopen(words && *words ? words : "/usr/share/dict/words", "rb")) {
        char block[65536];
        size_t got;
        while ((got = fread(block, 1, sizeof block, fp)) > 0)
            text.append(block, got);
        fclose(fp);
    }
    std::vector<std::string> pieces = split(text);
    if (pieces.empty()) {
        pieces = split(make_word_list(10 * 1000 * 1000));
        for (size_t i = 0; i < pieces.size() / 10; i++)
            pieces[i] = pieces[10 * i];
        pieces.resize(pieces.size() / 10);
    }
    word_table_clear(&table);
    WordRules rules = {Encoding::utf8, 0, 0};
    for (const std::string &piece : pieces) {
        char word[WORD_SIZE];
        bool added;
        if (piece.size() <= PIECE_MAX &&
            make_word(rules, piece.data(), piece.size(), word) == SKIP_NONE)
            word_table_add(&table, word, strlen(word), &added);
    }
    return table;
}

static void count_find(void *context, uint32_t, uint64_t)
{
    ++*(uint64_t *)context;
}

static void look_up(benchmark::State &state)
{
    const WordTable &table = candidates();
    DicFile file;
    if (!dic_file_open_for_reading(&file, list_file().c_str())) {
        state.SkipWithError("cannot open the list");
        return;
    }
    uint64_t finds = 0;
    ListLookup lookup;
    for (auto _ : state) {
        look_up_list(&file, table, count_find, nullptr, &finds, &lookup);
        benchmark::DoNotOptimize(lookup.words);
    }
    dic_file_close(&file);
    state.counters["candidates"] = (double)word_table_size(table);
    state.counters["finds"] = (double)finds / (double)state.iterations();
    state.SetBytesProcessed(state.iterations() * (int64_t)LIST_BYTES);
}

// The read alone, block by block into the same buffer.
static void read_file(benchmark::State &state)
{
    static char block[READ_BLOCK_SIZE];
    DicFile file;
    if (!dic_file_open_for_reading(&file, list_file().c_str())) {
        state.SkipWithError("cannot open the list");
        return;
    }
    for (auto _ : state) {
        uint64_t offset = 0;
        size_t got;
        while (dic_file_read_at(&file, offset, block, sizeof block, &got) && got > 0)
            offset += got;
        benchmark::DoNotOptimize(offset);
    }
    dic_file_close(&file);
    state.SetBytesProcessed(state.iterations() * (int64_t)LIST_BYTES);
}

// The machine may be shared: with --benchmark_repetitions the least time
// shows the code, the median the machine.
static double least(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

BENCHMARK(read_file)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
BENCHMARK(look_up)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);

BENCHMARK_MAIN();
