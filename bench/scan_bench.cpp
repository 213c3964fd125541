// The word scanner on generated lists of 1, 10 and 100 MB: in memory, and
// counting from a file as the draw does (page cache warm).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "word_list_maker.h"
#include "word_reader.h"
#include "word_scan.h"

static const int64_t MEGABYTE = 1000 * 1000;

// Each size is generated on its first request and kept. The returned reference stays good while
// other sizes are added, since a std::map does not move its elements.
static const std::string &list_of(int64_t size)
{
    static std::map<int64_t, std::string> lists;
    auto found = lists.find(size);
    if (found == lists.end())
        found = lists.emplace(size, make_word_list((size_t)size)).first;
    return found->second;
}

static const unsigned char *bytes_of(const std::string &text)
{
    return reinterpret_cast<const unsigned char *>(text.data());
}

// The list is made before the loop, while the clock is not yet running, so only the scan is timed.
static void scan_in_memory(benchmark::State &state, Scanner scanner)
{
    const std::string &list = list_of(state.range(0));
    for (auto _ : state) {
        WordScan scan;
        scan_count(scanner, &scan, bytes_of(list), list.size());
        // Uses the result, so that the compiler cannot drop the scan as dead code.
        benchmark::DoNotOptimize(scan.count);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)list.size());
}

static void word_masks(benchmark::State &state, uint64_t (*mask_of)(const unsigned char *))
{
    const std::string &list = list_of(state.range(0));
    for (auto _ : state) {
        uint64_t all = 0;
        // Takes whole blocks of 64 bytes and leaves out a shorter rest, so mask_of is not handed a
        // block that runs past the list. The 1,000,000 bytes registered below make exactly 15,625
        // blocks.
        for (size_t i = 0; i + 64 <= list.size(); i += 64)
            all ^= mask_of(bytes_of(list) + i);
        benchmark::DoNotOptimize(all);
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)list.size());
}

// A list file in the temporary folder, removed at exit.
static std::string file_of(int64_t size)
{
    static std::map<int64_t, std::string> files;
    auto found = files.find(size);
    if (found != files.end())
        return found->second;
    const char *tmp = getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The process id keeps two benchmarks running at once from
    // writing the same file.
    std::string path = std::string(tmp && *tmp ? tmp : "/tmp") + "/scan_bench_" +
                       std::to_string(getpid()) + "_" + std::to_string(size) + ".txt";
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp || !write_word_list(fp, (uint64_t)size) || fclose(fp) != 0) {
        perror(path.c_str());
        exit(1);
    }
    static bool cleanup_registered = false;
    if (!cleanup_registered) {
        cleanup_registered = true;
        // Registered once, after files was constructed, so at exit the handler runs before the map
        // is destroyed and can still read the paths.
        atexit([] {
            for (const auto &file : files)
                unlink(file.second.c_str());
        });
    }
    files.emplace(size, path);
    return path;
}

static void count_from_file(benchmark::State &state, Scanner scanner)
{
    // The first call for a size writes the file, and does so before the timed loop. The open and
    // the close are inside the loop and count toward the time.
    std::string path = file_of(state.range(0));
    static WordReader reader;
    for (auto _ : state) {
        if (!word_reader_open(&reader, path.c_str())) {
            state.SkipWithError("cannot open the list");
            // SkipWithError does not leave the loop by itself.
            break;
        }
        // Set after the open, so that nothing the open stores can replace the scanner under test.
        reader.scanner = scanner;
        benchmark::DoNotOptimize(count_words(&reader));
        word_reader_close(&reader);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The read alone, block by block into the same buffer, for comparison.
static void read_file(benchmark::State &state)
{
    std::string path = file_of(state.range(0));
    static unsigned char block[READ_BLOCK_SIZE];
    for (auto _ : state) {
        FILE *fp = fopen(path.c_str(), "rb");
        // Turns off stdio's own buffer, whose copying could add to the time; it must come before
        // the first fread.
        setvbuf(fp, nullptr, _IONBF, 0);
        while (fread(block, 1, sizeof block, fp) > 0) {
        }
        fclose(fp);
        // Makes the compiler treat block as used, since nothing here looks at its bytes.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// The machine may be shared: with --benchmark_repetitions the least time
// shows the code, the median the machine.
static double least(const std::vector<double> &times)
{
    return *std::min_element(times.begin(), times.end());
}

static void on_each_size(benchmark::internal::Benchmark *b)
{
    b->Arg(1 * MEGABYTE)->Arg(10 * MEGABYTE)->Arg(100 * MEGABYTE);
    b->Unit(benchmark::kMillisecond)->ComputeStatistics("min", least);
}

BENCHMARK_CAPTURE(scan_in_memory, plain, Scanner::plain)->Apply(on_each_size);
BENCHMARK_CAPTURE(scan_in_memory, portable, Scanner::portable)->Apply(on_each_size);
BENCHMARK_CAPTURE(scan_in_memory, fast, Scanner::fast)->Apply(on_each_size);
BENCHMARK_CAPTURE(word_masks, portable, word_byte_mask_portable)
    ->Arg(MEGABYTE)->ComputeStatistics("min", least);
BENCHMARK_CAPTURE(word_masks, vector, word_byte_mask_vector)
    ->Arg(MEGABYTE)->ComputeStatistics("min", least);
BENCHMARK(read_file)->Apply(on_each_size);
BENCHMARK_CAPTURE(count_from_file, plain, Scanner::plain)->Apply(on_each_size);
BENCHMARK_CAPTURE(count_from_file, fast, Scanner::fast)->Apply(on_each_size);

BENCHMARK_MAIN();
