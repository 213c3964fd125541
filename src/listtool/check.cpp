// The report reads the list with the game's rules (white space, the 0x1A
// end, the 39-byte limit), counting lines as it goes.  For the duplicates
// it keeps 8 bytes a word, not the words: a part of each word's hash and
// where the word lies (shared_hashes.h).  The words paired by their hash
// are read again where they lie and told apart by their bytes; the lines
// of the few shown are counted from the line at the start of their block.
// With very many pairs, a second pass over the whole list does it.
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
#include "shared_hashes.h"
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

// Pairs past this, a second pass over the list beats reading each word
// where it lies.
static const size_t MOST_PAIRS = 65536;

// The line at the start of a block of the file.
struct LineMark {
    uint64_t offset;
    uint64_t line;
};

// The first pass: every finding but the duplicates, and the words' hashes.
struct FirstPass {
    Report *report;
    const ListScan *scan;
    uint64_t words = 0;
    SharedHashes hashes;
    bool placed = true;  // every word's offset fit its key
    std::vector<LineMark> line_marks;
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
    if (pass->placed)
        pass->placed = shared_hashes_add(&pass->hashes, word_hash(word, length),
                                         pass->scan->word_offset);
}

static bool mark_line(void *context)
{
    FirstPass *pass = (FirstPass *)context;
    if (!pass->scan->content_over)
        pass->line_marks.push_back({pass->scan->offset, pass->scan->line});
    return false;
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
    const SharedHashes *hashes;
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
    size_t slot =
        hash_table_find(table->slots, shared_hashes_part(*pass->hashes, word_hash(word, length)));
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

// The hash parts that came more than once, for the second pass.
static void table_repeated(const std::vector<uint64_t> &parts, RepeatedHashes *table)
{
    hash_table_init(&table->slots, parts.size());
    for (uint64_t part : parts)
        table->slots.hashes[hash_table_find(table->slots, part)] = hash_table_key(part);
    table->first_line.assign(table->slots.hashes.size(), 0);
    table->first_word.assign(table->slots.hashes.size(), 0);
}

// The word that starts at offset; false when the file cannot be read there.
static bool read_word_at(DicFile *file, uint64_t offset, std::string *word)
{
    char bytes[WORD_SIZE];
    size_t got;
    if (!dic_file_read_at(file, offset, bytes, sizeof bytes, &got))
        return false;
    size_t length = 0;
    while (length < got && !is_word_space((unsigned char)bytes[length]) &&
           bytes[length] != END_OF_CONTENT)
        length++;
    word->assign(bytes, length);
    return true;
}

// The line of the byte at offset: the line at the start of its block, and
// the line feeds from there.
static bool line_of(DicFile *file, const std::vector<LineMark> &marks, uint64_t offset,
                    uint64_t *line)
{
    LineMark from = {0, 1};
    for (const LineMark &mark : marks) {
        if (mark.offset > offset)
            break;
        from = mark;
    }
    *line = from.line;
    char bytes[4096];
    while (from.offset < offset) {
        size_t want = (size_t)std::min<uint64_t>(sizeof bytes, offset - from.offset);
        size_t got;
        if (!dic_file_read_at(file, from.offset, bytes, want, &got) || got == 0)
            return false;
        *line += (uint64_t)std::count(bytes, bytes + got, '\n');
        from.offset += got;
    }
    return true;
}

// A repeat: where it lies, and where its word came first.
struct Repeat {
    uint64_t later;
    uint64_t first;
};

// The repeats, counted, and the first SHOWN + 1 of them in the file's order.
struct Repeats {
    uint64_t count = 0;
    std::vector<Repeat> earliest;
};

static void add_repeat(Repeats *repeats, Repeat repeat)
{
    repeats->count++;
    auto at = std::upper_bound(repeats->earliest.begin(), repeats->earliest.end(), repeat,
                               [](const Repeat &a, const Repeat &b) { return a.later < b.later; });
    if (at - repeats->earliest.begin() > (long)SHOWN)
        return;
    repeats->earliest.insert(at, repeat);
    if (repeats->earliest.size() > SHOWN + 1)
        repeats->earliest.pop_back();
}

// Reads the paired words where they lie and tells the repeats by their
// bytes: within the words of one hash part, in the file's order, each is
// a repeat of the first before it with the same bytes.
static bool find_repeats(DicFile *file, std::vector<SharedPair> &pairs, Repeats *repeats)
{
    std::sort(pairs.begin(), pairs.end(), [](const SharedPair &a, const SharedPair &b) {
        return a.first != b.first ? a.first < b.first : a.later < b.later;
    });
    std::vector<std::pair<std::string, uint64_t>> words;  // each once, where it came first
    std::string word;
    for (size_t i = 0; i < pairs.size(); i++) {
        if (i == 0 || pairs[i].first != pairs[i - 1].first) {
            if (!read_word_at(file, pairs[i].first, &word))
                return false;
            words.assign(1, {word, pairs[i].first});
        }
        if (!read_word_at(file, pairs[i].later, &word))
            return false;
        auto same = std::find_if(words.begin(), words.end(),
                                 [&](const auto &known) { return known.first == word; });
        if (same == words.end())
            words.push_back({word, pairs[i].later});
        else
            add_repeat(repeats, {pairs[i].later, same->second});
    }
    return true;
}

// Notes the repeats shown, with their lines, and counts the rest.
static bool note_repeats(Report *report, DicFile *file, const std::vector<LineMark> &marks,
                         const Repeats &repeats)
{
    std::string word;
    for (const Repeat &repeat : repeats.earliest) {
        uint64_t line, first_line;
        if (!read_word_at(file, repeat.later, &word) ||
            !line_of(file, marks, repeat.later, &line) ||
            !line_of(file, marks, repeat.first, &first_line))
            return false;
        note(report, F_DUPLICATE, 1, line,
             shown_word(word.data(), word.size()) + " again, first on line " +
                 std::to_string(first_line));
    }
    report->count[F_DUPLICATE] += repeats.count - repeats.earliest.size();
    return true;
}

// The duplicates: from the pairs where they are few, else with a second
// pass over the list.
static bool find_duplicates(Report *report, DicFile *file, FirstPass *first)
{
    std::vector<SharedPair> pairs;
    std::vector<uint64_t> parts;
    bool paired = shared_hashes_pairs(&first->hashes, &pairs, &parts, MOST_PAIRS);
    if (paired) {
        Repeats repeats;
        return find_repeats(file, pairs, &repeats) &&
               note_repeats(report, file, first->line_marks, repeats);
    }
    pairs = std::vector<SharedPair>();
    RepeatedHashes repeated;
    table_repeated(parts, &repeated);
    SecondPass second;
    second.report = report;
    second.repeated = &repeated;
    second.hashes = &first->hashes;
    ListScan again;
    return scan_list(file, &again, second_pass_word, ignore_bare_cr, &second);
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
    FirstPass first;
    ListScan scan;
    bool read;
    // A list grown past the room its size at the start gave the keys is
    // read again from the start, a few times at most.
    for (int reading = 1;; reading++) {
        report = Report();
        report.path = path;
        first = FirstPass();
        first.report = &report;
        first.scan = &scan;
        scan = ListScan();
        uint64_t size;
        if (!dic_file_size(&file, &size))
            size = 0;
        shared_hashes_init(&first.hashes, size);
        read = scan_list(&file, &scan, first_pass_word, first_pass_bare_cr, &first, mark_line);
        if (!read || first.placed || reading == 3)
            break;
    }
    read = read && first.placed;
    if (read && first.words > DRAWABLE)
        report.count[F_UNREACHABLE] = first.words - DRAWABLE;
    if (read)
        read = find_duplicates(&report, &file, &first);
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
