// The report reads the list with the game's rules (white space, the 0x1A
// end, the 39-byte limit), counting lines as it goes.  For the duplicates
// it keeps an 8-byte hash per word, not the words, and sorts them; a second
// pass reads again the words whose hash came more than once and tells the
// repeats by their bytes.
#include "check.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "dic_file.h"
#include "list_files.h"
#include "list_platform.h"
#include "list_scan.h"
#include "messages.h"
#include "radix_sort.h"
#include "random.h"
#include "word_scan.h"
#include "wordlist.h"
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

struct Report {
    const char *path;
    uint64_t count[FINDINGS] = {};
    std::vector<std::string> shown[FINDINGS];
};

static void note(Report *report, Finding kind, uint64_t amount, uint64_t line,
                 const std::string &text)
{
    report->count[kind] += amount;
    if (report->shown[kind].size() < SHOWN)
        report->shown[kind].push_back(std::string(report->path) + ":" + std::to_string(line) +
                                      ": " + text);
    else if (report->shown[kind].size() == SHOWN)
        report->shown[kind].push_back("");  // "and more" follows
}

// A word as it can be printed anywhere: bytes outside printable ASCII as
// \xHH.
static std::string shown_word(const char *word, size_t length)
{
    std::string out;
    for (size_t i = 0; i < length; i++) {
        unsigned char c = (unsigned char)word[i];
        if (c > 0x20 && c < 0x7F && c != '\\') {
            out += (char)c;
        } else {
            char escaped[8];
            snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    return out;
}

// The first pass: every finding but the duplicates, and the words' hashes.
struct FirstPass {
    Report *report;
    uint64_t words = 0;
    std::vector<uint64_t> hashes;
};

static bool holds_lower_case(const char *word, size_t length)
{
    for (size_t i = 0; i < length; i++) {
        if (word[i] >= 'a' && word[i] <= 'z')
            return true;
    }
    return false;
}

// ASCII is CP949 as it stands; other words are asked of the converter.
static bool is_cp949(const char *word, size_t length)
{
    size_t i = 0;
    while (i < length && (unsigned char)word[i] < 0x80)
        i++;
    if (i == length)
        return true;
    char utf8[WORD_SIZE * 2];
    size_t written;
    return text_cp949_to_utf8(word, length, utf8, sizeof utf8, &written);
}

static void first_pass_word(void *context, const char *word, size_t length, uint64_t line)
{
    FirstPass *pass = (FirstPass *)context;
    Report *report = pass->report;
    if (length >= WORD_SIZE) {
        note(report, F_TOO_LONG, 1, line,
             "a word of " + std::to_string(length) + " bytes, passed over (at most 39): " +
                 shown_word(word, WORD_SIZE - 1) + "...");
        return;
    }
    pass->words++;
    if (pass->words == DRAWABLE + 1)
        note(report, F_UNREACHABLE, 0, line,
             "no draw reaches this word or any after it (only the first " +
                 std::to_string(DRAWABLE) + " words)");
    if (!is_cp949(word, length))
        note(report, F_NOT_CP949, 1, line,
             "bytes that are no CP949 character: " + shown_word(word, length));
    if (holds_lower_case(word, length))
        note(report, F_LOWER_CASE, 1, line,
             shown_word(word, length) + " holds a-z; guesses are upper-cased, so it is never won");
    pass->hashes.push_back(word_hash(word, length));
}

// The hashes that came more than once, in a hash table: the second pass
// looks up every word.  Each slot keeps the first word seen with its hash
// and its line, so that a repeat is told by its bytes, not by its hash
// alone.
struct RepeatedHashes {
    HashTable slots;
    std::vector<uint64_t> first_line;  // 0: no word of this hash seen yet
    std::vector<uint64_t> first_word;  // offset in words: a length byte, the bytes
    std::string words;
};

// The second pass, over the words whose hash came more than once.  Two
// words of one hash are rare enough for a map.
struct SecondPass {
    Report *report;
    RepeatedHashes *repeated;
    std::unordered_map<std::string, uint64_t> others;
};

static bool same_word(const RepeatedHashes &repeated, size_t slot, const char *word,
                      size_t length)
{
    const char *first = repeated.words.data() + repeated.first_word[slot];
    return (unsigned char)first[0] == length && memcmp(first + 1, word, length) == 0;
}

static void second_pass_word(void *context, const char *word, size_t length, uint64_t line)
{
    SecondPass *pass = (SecondPass *)context;
    RepeatedHashes *table = pass->repeated;
    if (length >= WORD_SIZE)
        return;
    size_t slot = hash_table_find(table->slots, word_hash(word, length));
    if (table->slots.hashes[slot] == 0)
        return;  // its hash came once
    uint64_t first;
    if (table->first_line[slot] == 0) {
        table->first_line[slot] = line;
        table->first_word[slot] = table->words.size();
        table->words += (char)length;
        table->words.append(word, length);
        return;
    }
    if (same_word(*table, slot, word, length)) {
        first = table->first_line[slot];
    } else {
        auto [at, inserted] = pass->others.emplace(std::string(word, length), line);
        if (inserted)
            return;
        first = at->second;
    }
    note(pass->report, F_DUPLICATE, 1, line,
         shown_word(word, length) + " again, first on line " + std::to_string(first));
}

static void first_pass_bare_cr(void *context, uint64_t line)
{
    note(((FirstPass *)context)->report, F_BARE_CR, 1, line,
         "a carriage return without a line feed: white space, but no line end");
}

static void ignore_bare_cr(void *, uint64_t)
{
}

// Sorts the hashes to find those that came more than once, and gives their
// memory back.  Returns how many there are.
static size_t find_repeated(std::vector<uint64_t> &hashes, RepeatedHashes *table)
{
    radix_sort(hashes.data(), hashes.size());
    size_t count = 0;
    for (size_t i = 1; i < hashes.size(); i++) {
        if (hashes[i] == hashes[i - 1] && (i < 2 || hashes[i] != hashes[i - 2]))
            hashes[count++] = hashes[i];
    }
    hash_table_init(&table->slots, count);
    for (size_t i = 0; i < count; i++)
        table->slots.hashes[hash_table_find(table->slots, hashes[i])] = hash_table_key(hashes[i]);
    hashes = std::vector<uint64_t>();
    table->first_line.assign(table->slots.hashes.size(), 0);
    table->first_word.assign(table->slots.hashes.size(), 0);
    return count;
}

static void note_file_findings(Report *report, const ListScan &scan)
{
    if (scan.signature)
        note(report, F_SIGNATURE, 1, 1,
             "a UTF-8 signature (EF BB BF), read as the start of the first word");
    if (scan.content_over && scan.end_offset + 1 < scan.offset)
        note(report, F_INNER_END, 1, scan.end_line,
             "a 0x1A at byte " + std::to_string(scan.end_offset) + " ends the list: the " +
                 std::to_string(scan.offset - scan.end_offset - 1) +
                 " bytes after it are never read, and the game adds no word");
    if (scan.crlf > 0 && scan.lf > 0)
        note(report, F_MIXED_ENDS, 1, std::min(scan.first_crlf_line, scan.first_lf_line),
             "mixed line ends: " + std::to_string(scan.crlf) + " CR LF (first on line " +
                 std::to_string(scan.first_crlf_line) + "), " + std::to_string(scan.lf) +
                 " bare LF (first on line " + std::to_string(scan.first_lf_line) + ")");
    uint64_t content_length = scan.content_over ? scan.end_offset : scan.offset;
    if (content_length > 0 && scan.previous != '\n')
        note(report, F_NO_LAST_END, 1, scan.line, "the last line has no line end");
}

static void print_report(const Report &report, const FirstPass &pass, const ListScan &scan)
{
    const char *path = report.path;
    if (pass.words > DRAWABLE)
        printf(tr("%s: %llu words, a draw reaches the first %llu\n"), path,
               (unsigned long long)pass.words, (unsigned long long)DRAWABLE);
    else
        printf(tr("%s: %llu words, a draw reaches all of them\n"), path,
               (unsigned long long)pass.words);
    printf(tr("%s: line ends: %llu CR LF, %llu bare LF\n"), path, (unsigned long long)scan.crlf,
           (unsigned long long)scan.lf);
    std::string summary;
    for (int kind = 0; kind < FINDINGS; kind++) {
        for (const std::string &line : report.shown[kind]) {
            if (!line.empty())
                printf("%s\n", line.c_str());
            else
                printf(tr("%s: and %llu more: %s\n"), path,
                       (unsigned long long)(report.count[kind] - SHOWN), tr(FINDING_NAMES[kind]));
        }
        if (report.count[kind] > 0)
            summary += (summary.empty() ? "" : ", ") + std::string(tr(FINDING_NAMES[kind])) + " " +
                       std::to_string(report.count[kind]);
    }
    if (summary.empty())
        printf(tr("%s: nothing to fix\n"), path);
    else
        printf(tr("%s: to fix: %s\n"), path, summary.c_str());
}

int run_check(const char *path)
{
    DicFile file;
    if (!open_list_for_reading(&file, path))
        return 2;
    Report report;
    report.path = path;
    FirstPass first;
    first.report = &report;
    // Room for as many words as the file can hold, taken as they come:
    // no copy as the hashes grow, nor memory for more than they are.
    uint64_t size;
    if (dic_file_size(&file, &size)) {
        try {
            first.hashes.reserve((size_t)std::min<uint64_t>(size / 2 + 1, SIZE_MAX / 16));
        } catch (const std::bad_alloc &) {
        }
    }
    ListScan scan;
    bool read = scan_list(&file, &scan, first_pass_word, first_pass_bare_cr, &first);
    if (read && first.words > DRAWABLE)
        report.count[F_UNREACHABLE] = first.words - DRAWABLE;

    RepeatedHashes repeated;
    if (read && find_repeated(first.hashes, &repeated) > 0) {
        SecondPass second;
        second.report = &report;
        second.repeated = &repeated;
        ListScan again;
        read = scan_list(&file, &again, second_pass_word, ignore_bare_cr, &second);
    }
    dic_file_close(&file);
    if (!read) {
        complain("%s: read error", path);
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
