// The report reads the list with the game's rules (white space, the 0x1A
// end, the 39-byte limit), counting lines as it goes.  For the duplicates
// it keeps 7 bytes a word, not the words: each word's hash, kept in
// buckets (shared_hashes.h), whose repeats are counted bucket by bucket.
// A second pass shows the first repeats, told by their bytes; it stops
// once it has shown them.
#include "check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "dic_file.h"
#include "list_files.h"
#include "list_platform.h"
#include "list_scan.h"
#include "list_output.h"
#include "messages.h"
#include "random.h"
#include "shared_hashes.h"
#include "word_scan.h"
#include "wordlist.h"
#include "word_kinds.h"
#include "word_table.h"

static const uint64_t DRAWABLE = (uint64_t)rng::RAND_MAXIMUM + 1;
static const size_t SHOWN = 10;  // lines printed for each kind of finding

enum Finding {
    F_SIGNATURE,
    F_NOT_CP949,
    F_TOO_LONG,
    F_LOWER_CASE,
    F_DUPLICATE,
    F_UNREACHABLE,
    F_INNER_END,
    F_MIXED_ENDS,
    F_BARE_CR,
    F_NO_LAST_END,
    FINDINGS
};

// How each kind is named in the closing count.
static const char *const FINDING_NAMES[FINDINGS] = {
    untranslated("UTF-8 signature"), untranslated("not CP949"),
    untranslated("over 39 bytes"),   untranslated("holding a-z"),
    untranslated("duplicates"),      untranslated("never drawn"),
    untranslated("inner 0x1A"),      untranslated("mixed line ends"),
    untranslated("lone CR"),         untranslated("no line end at the end"),
};

struct Shown {
    uint64_t line;
    std::string text;  // empty: "and more" follows
};

struct Report {
    const char *path;
    uint64_t count[FINDINGS] = {};
    std::vector<Shown> shown[FINDINGS];
};

// Counts amount findings of a kind; the first SHOWN are kept as lines, the
// text translated and formatted only then.
static void note_finding(Report *report, Finding kind, uint64_t amount, uint64_t line,
                         const char *format, ...) __attribute__((format(printf, 5, 6)));

static void note_finding(Report *report, Finding kind, uint64_t amount, uint64_t line,
                         const char *format, ...)
{
    report->count[kind] += amount;
    std::vector<Shown> &shown = report->shown[kind];
    if (shown.size() > SHOWN)
        return;
    if (shown.size() == SHOWN) {
        shown.push_back({line, ""});
        return;
    }
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, tr(format), args);
    va_end(args);
    shown.push_back({line, std::string(report->path) + ":" + std::to_string(line) + ": " + text});
}

// The first pass: every finding but the duplicates, and the words' hashes.
struct FirstPass {
    Report *report;
    uint64_t words = 0;
    SharedHashes hashes;
    bool kept = true;  // every word's hash found room
};

static void first_pass_word(void *context, const char *word, size_t length, uint64_t line)
{
    FirstPass *pass = (FirstPass *)context;
    Report *report = pass->report;
    if (length >= WORD_SIZE) {
        note_finding(report, F_TOO_LONG, 1, line,
                     "a word of %llu bytes, passed over (at most 39): %s...",
                     (unsigned long long)length, shown_word(word, WORD_SIZE - 1).c_str());
        return;
    }
    pass->words++;
    if (pass->words == DRAWABLE + 1)
        note_finding(report, F_UNREACHABLE, 0, line,
                     "no draw reaches this word or any after it (only the first %llu words)",
                     (unsigned long long)DRAWABLE);
    if (!is_cp949(word, length))
        note_finding(report, F_NOT_CP949, 1, line, "bytes that are no CP949 character: %s",
                     shown_word(word, length).c_str());
    if (holds_lower_case(word, length))
        note_finding(report, F_LOWER_CASE, 1, line,
                     "%s holds a-z; guesses are upper-cased, so it is never won",
                     shown_word(word, length).c_str());
    if (pass->kept)
        pass->kept = shared_hashes_add(&pass->hashes, word_hash(word, length));
}

// The second pass shows the first repeats in the list's order, told by
// their bytes: each word whose hash came more than once is looked up
// among the words of such hashes seen so far.  It stops once it has shown
// all it shows; the count of repeats is then the count of their hashes.
struct SecondPass {
    Report *report;
    const SharedHashes *hashes;
    const std::vector<uint64_t> *repeated;  // keys, ascending
    std::unordered_map<std::string, uint64_t> first_lines;
};

static void second_pass_word(void *context, const char *word, size_t length, uint64_t line)
{
    SecondPass *pass = (SecondPass *)context;
    if (length >= WORD_SIZE)
        return;
    uint64_t key = shared_hashes_key(*pass->hashes, word_hash(word, length));
    if (!std::binary_search(pass->repeated->begin(), pass->repeated->end(), key))
        return;
    auto [at, inserted] = pass->first_lines.emplace(std::string(word, length), line);
    if (!inserted)
        note_finding(pass->report, F_DUPLICATE, 1, line, "%s again, first on line %llu",
                     shown_word(word, length).c_str(), (unsigned long long)at->second);
}

static bool shown_enough(void *context)
{
    return ((SecondPass *)context)->report->shown[F_DUPLICATE].size() > SHOWN;
}

static void first_pass_bare_cr(void *context, uint64_t line)
{
    note_finding(((FirstPass *)context)->report, F_BARE_CR, 1, line,
                 "a carriage return without a line feed: white space, but no line end");
}

static void ignore_bare_cr(void *, uint64_t)
{
}

// The duplicates: counted from the hashes, shown from a second pass over
// as much of the list as it takes.
static bool find_duplicates(Report *report, DicFile *file, FirstPass *first)
{
    std::vector<uint64_t> repeated;
    uint64_t repeats = shared_hashes_repeats(&first->hashes, &repeated);
    if (repeats == 0)
        return true;
    SecondPass second;
    second.report = report;
    second.hashes = &first->hashes;
    second.repeated = &repeated;
    ListScan again;
    if (!scan_list(file, &again, second_pass_word, ignore_bare_cr, &second, shown_enough))
        return false;
    // Read to its end, the pass counted every repeat by its bytes.
    if (shown_enough(&second))
        report->count[F_DUPLICATE] = repeats;
    return true;
}

static void note_file_findings(Report *report, const ListScan &scan)
{
    if (scan.signature)
        note_finding(report, F_SIGNATURE, 1, 1,
                     "a UTF-8 signature (EF BB BF), read as the start of the first word");
    if (scan.content_over && scan.end_offset + 1 < scan.offset)
        note_finding(report, F_INNER_END, 1, scan.end_line,
                     "a 0x1A at byte %llu ends the list: the %llu bytes after it are never "
                     "read, and the game adds no word",
                     (unsigned long long)scan.end_offset,
                     (unsigned long long)(scan.offset - scan.end_offset - 1));
    if (scan.crlf > 0 && scan.lf > 0)
        note_finding(report, F_MIXED_ENDS, 1, std::min(scan.first_crlf_line, scan.first_lf_line),
                     "mixed line ends: %llu CR LF (first on line %llu), %llu bare LF (first on "
                     "line %llu)",
                     (unsigned long long)scan.crlf, (unsigned long long)scan.first_crlf_line,
                     (unsigned long long)scan.lf, (unsigned long long)scan.first_lf_line);
    uint64_t content_length = scan.content_over ? scan.end_offset : scan.offset;
    if (content_length > 0 && scan.previous != '\n') {
        if (scan.content_over)
            note_finding(report, F_NO_LAST_END, 1, scan.line,
                         "a 0x1A cuts this line: the content ends with no line end");
        else
            note_finding(report, F_NO_LAST_END, 1, scan.line, "the last line has no line end");
    }
}

static void print_report(const Report &report, const FirstPass &pass, const ListScan &scan)
{
    const char *path = report.path;
    if (pass.words > DRAWABLE)
        print_to(stdout, tr("%s: %llu words, a draw reaches the first %llu\n"), path,
                 (unsigned long long)pass.words, (unsigned long long)DRAWABLE);
    else
        print_to(stdout, tr("%s: %llu words, a draw reaches all of them\n"), path,
                 (unsigned long long)pass.words);
    print_to(stdout, tr("%s: line ends: %llu CR LF, %llu bare LF\n"), path,
             (unsigned long long)scan.crlf, (unsigned long long)scan.lf);
    // The findings shown in the order of their lines, then what more
    // there is of each kind.
    std::vector<Shown> in_order;
    for (int kind = 0; kind < FINDINGS; kind++) {
        for (const Shown &shown : report.shown[kind]) {
            if (!shown.text.empty())
                in_order.push_back(shown);
        }
    }
    std::stable_sort(in_order.begin(), in_order.end(),
                     [](const Shown &a, const Shown &b) { return a.line < b.line; });
    for (const Shown &shown : in_order)
        print_to(stdout, "%s\n", shown.text.c_str());
    std::string summary;
    for (int kind = 0; kind < FINDINGS; kind++) {
        if (report.shown[kind].size() > SHOWN)
            print_to(stdout, tr("%s: and %llu more: %s\n"), path,
                     (unsigned long long)(report.count[kind] - SHOWN), tr(FINDING_NAMES[kind]));
        if (report.count[kind] > 0)
            summary += (summary.empty() ? "" : ", ") + std::string(tr(FINDING_NAMES[kind])) + " " +
                       std::to_string(report.count[kind]);
    }
    if (summary.empty())
        print_to(stdout, tr("%s: nothing to fix\n"), path);
    else
        print_to(stdout, tr("%s: to fix: %s\n"), path, summary.c_str());
}

// Ends the first pass early once a hash found no room.
static bool first_pass_full(void *context)
{
    return !((FirstPass *)context)->kept;
}

// The check of an open list; the exit status.
static int check_list(DicFile &file, const char *path)
{
    Report report;
    FirstPass first;
    ListScan scan;
    bool read;
    const char *name = list_name(path);
    // A list grown past the room its size at the start gave the hashes is
    // read again from the start, a few times at most; a list the memory
    // cannot hold is read no further.
    for (int reading = 1;; reading++) {
        shared_hashes_free(&first.hashes);
        report = Report();
        report.path = name;
        first = FirstPass();
        first.report = &report;
        scan = ListScan();
        uint64_t size;
        if (!dic_file_size(&file, &size))
            size = 0;
        first.kept = shared_hashes_init(&first.hashes, size);
        forget_system_reason();
        read = first.kept &&
               scan_list(&file, &scan, first_pass_word, first_pass_bare_cr, &first,
                         first_pass_full);
        if (!read || first.kept || first.hashes.no_memory || reading == 3)
            break;
    }
    if (first.hashes.no_memory) {
        shared_hashes_free(&first.hashes);
        complain("%s: not enough memory to check the list", name);
        return 2;
    }
    const char *reason = read ? nullptr : system_reason();
    read = read && first.kept;
    if (read && first.words > DRAWABLE)
        report.count[F_UNREACHABLE] = first.words - DRAWABLE;
    if (read) {
        read = find_duplicates(&report, &file, &first);
        if (!read)
            reason = system_reason();
    }
    if (!read) {
        if (reason)
            complain("%s: read error: %s", name, reason);
        else
            complain("%s: the list grew while it was read; try again", name);
        return 2;
    }
    note_file_findings(&report, scan);
    print_report(report, first, scan);
    for (uint64_t count : report.count) {
        if (count > 0)
            return 1;
    }
    return 0;
}

int run_check(const char *path)
{
    DicFile file;
    if (!open_list_for_reading(&file, path))
        return 2;
    int status;
    // The duplicates' tables are the C++ library's: it says when memory
    // runs out by throwing.
    try {
        status = check_list(file, path);
    } catch (const std::bad_alloc &) {
        complain("%s: not enough memory to check the list", list_name(path));
        status = 2;
    }
    dic_file_close(&file);
    return status;
}
