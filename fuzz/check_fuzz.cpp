// Fuzz target: wordguess-list check against a plain reading of the list.
// The input, laid out as its first two bytes say, is the content of the
// list.  The reference reads it byte by byte, keeps every word it has seen,
// and writes the report the check must print; the check's own report,
// taken from its standard output, and its exit status must be the same.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "check.h"
#include "fuzz_folder.h"
#include "list_output.h"
#include "list_platform.h"
#include "wordlist.h"

namespace {

std::string list_path;
int list_fd = -1;
int report_fd = -1;  // the check's standard output goes here

[[noreturn]] void fail(const char *what)
{
    perror(what);
    abort();
}

// Written over in place, never emptied and closed: on some file systems
// a file emptied and written again is flushed to the disk when closed.
void write_list(const std::string &content)
{
    if (pwrite(list_fd, content.data(), content.size(), 0) != (ssize_t)content.size() ||
        ftruncate(list_fd, (off_t)content.size()) != 0)
        fail(list_path.c_str());
}

// The input's layout.  The first byte's low three bits pick one of:
// - 0 to 2: the list as it stands, so that it can start with a UTF-8
//   signature;
// - 3 and 4: the list 2 to 16 times over (the second byte): repeats, many
//   more than the ten shown;
// - 5 and 6: the list a few bytes (the second byte, modulo 80) before the
//   end of the first read block, after filler: so that words, line ends
//   and the 0x1A stand across the edge;
// - 7: 32,760 to 32,775 distinct words (the second byte) before the list:
//   words past the draw's reach, in a list of several buckets of hashes.
//   The slowest by far: one value in eight.
// The next two bits pick the filler or the separator: a space, LF or
// CR LF; or a word's bytes as filler, nothing between the copies, a space
// after the generated words.
const size_t HEAD = 2;
const char *const FILLERS[] = {" ", "\n", "\r\n", "W"};

std::string filled(const char *filler, size_t length)
{
    std::string out = filler;
    while (out.size() < length)
        out += out;
    out.resize(length);
    return out;
}

// Four letters from n: distinct for n below 26^4.
std::string generated_word(size_t n)
{
    std::string word;
    for (; word.size() < 4; n /= 26)
        word += (char)('A' + n % 26);
    return word;
}

const size_t REACHED = 32768;  // a draw reaches only the first 32,768 words
const size_t GENERATED = REACHED - 8;

// The white space after each generated word: no word's bytes.
unsigned separator_of(const uint8_t *data)
{
    const unsigned filler = data[0] >> 3 & 3;
    return filler == 3 ? 0 : filler;
}

// The generated words, each followed by the separator.
const std::string &many_words(unsigned separator)
{
    static std::string made[3];
    if (made[separator].empty()) {
        for (size_t n = 0; n < GENERATED; n++)
            made[separator] += generated_word(n) + FILLERS[separator];
    }
    return made[separator];
}

std::string list_content(const uint8_t *data, size_t size)
{
    if (size < HEAD)
        return std::string((const char *)data, size);
    const std::string list((const char *)data + HEAD, size - HEAD);
    const unsigned layout = data[0] & 7, filler = data[0] >> 3 & 3;
    if (layout <= 2)
        return list;
    if (layout <= 4) {
        std::string content = list;
        for (unsigned copy = 1; copy < 2u + data[1] % 15; copy++)
            content += (filler == 3 ? "" : FILLERS[filler]) + list;
        return content;
    }
    if (layout <= 6)
        return filled(FILLERS[filler], READ_BLOCK_SIZE - data[1] % 80) + list;
    const unsigned separator = separator_of(data);
    std::string more;
    for (size_t n = GENERATED; n < GENERATED + data[1] % 16; n++)
        more += generated_word(n) + FILLERS[separator];
    std::string content;
    content.reserve(many_words(separator).size() + more.size() + list.size());
    return content.append(many_words(separator)).append(more).append(list);
}

// The reference: the report as the list's format and the check's texts
// describe it, read one byte at a time.

bool is_space(unsigned char c)
{
    return c == ' ' || (c >= 0x09 && c <= 0x0D);
}

std::string printable(std::string_view word)
{
    std::string out;
    for (unsigned char c : word) {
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

enum Kind {
    SIGNATURE,
    NOT_CP949,
    TOO_LONG,
    LOWER_CASE,
    DUPLICATE,
    UNREACHED,
    INNER_END,
    MIXED_ENDS,
    LONE_CR,
    NO_LAST_END,
    KINDS
};

const char *const KIND_NAMES[KINDS] = {
    "UTF-8 signature", "not CP949",       "over 39 bytes", "holding a-z",
    "duplicates",      "never drawn",     "inner 0x1A",    "mixed line ends",
    "lone CR",         "no line end at the end",
};

// Where the plain reading stands after some of the list's bytes.
struct Reading {
    uint64_t line = 1, crlf = 0, lf = 0, first_crlf = 0, first_lf = 0;
    uint64_t words = 0;
    uint64_t count[KINDS] = {};
    // All of them, with their line; ten of each kind are shown.
    std::vector<std::pair<uint64_t, std::string>> lines[KINDS];
    std::unordered_map<std::string_view, uint64_t> first_line;
    // The first lines of the words read before, when they were read once
    // for all inputs: the generated words.
    const std::unordered_map<std::string_view, uint64_t> *known = nullptr;
};

void finding(Reading *reading, Kind kind, uint64_t line, const std::string &text)
{
    reading->count[kind]++;
    reading->lines[kind].emplace_back(line, list_path + ":" + std::to_string(line) + ": " + text);
}

// The line a word came on first; 0 when it comes for the first time.
uint64_t seen_on(Reading *reading, std::string_view word, uint64_t line)
{
    if (reading->known) {
        auto known = reading->known->find(word);
        if (known != reading->known->end())
            return known->second;
    }
    auto [first, inserted] = reading->first_line.emplace(word, line);
    return inserted ? 0 : first->second;
}

void read_word(Reading *reading, std::string_view word, uint64_t line)
{
    if (word.size() > 39) {
        finding(reading, TOO_LONG, line,
                "a word of " + std::to_string(word.size()) + " bytes, passed over (at most 39): " +
                    printable(word.substr(0, 39)) + "...");
        return;
    }
    reading->words++;
    if (reading->words == REACHED + 1)
        finding(reading, UNREACHED, line,
                "no draw reaches this word or any after it (only the first 32768 words)");
    char utf8[WORD_SIZE * 4];
    size_t written;
    if (!text_cp949_to_utf8(word.data(), word.size(), utf8, sizeof utf8, &written))
        finding(reading, NOT_CP949, line, "bytes that are no CP949 character: " + printable(word));
    bool lower_case = false;
    for (char c : word)
        lower_case = lower_case || (c >= 'a' && c <= 'z');
    if (lower_case)
        finding(reading, LOWER_CASE, line,
                printable(word) + " holds a-z; guesses are upper-cased, so it is never won");
    if (uint64_t first = seen_on(reading, word, line))
        finding(reading, DUPLICATE, line,
                printable(word) + " again, first on line " + std::to_string(first));
}

// Reads the content's bytes from from, a place where no word is in
// progress, to length.
void read_bytes(Reading *reading, std::string_view content, size_t from, size_t length)
{
    size_t word_start = 0;
    bool in_word = false;
    uint64_t word_line = 0;
    for (size_t i = from; i < length; i++) {
        unsigned char c = (unsigned char)content[i];
        if (!is_space(c)) {
            if (!in_word) {
                word_start = i;
                word_line = reading->line;
            }
            in_word = true;
            continue;
        }
        if (in_word)
            read_word(reading, content.substr(word_start, i - word_start), word_line);
        in_word = false;
        if (c == '\r' && (i + 1 == length || content[i + 1] != '\n'))
            finding(reading, LONE_CR, reading->line,
                    "a carriage return without a line feed: white space, but no line end");
        if (c == '\n') {
            if (i > 0 && content[i - 1] == '\r') {
                reading->crlf++;
                reading->first_crlf = reading->first_crlf ? reading->first_crlf : reading->line;
            } else {
                reading->lf++;
                reading->first_lf = reading->first_lf ? reading->first_lf : reading->line;
            }
            reading->line++;
        }
    }
    if (in_word)
        read_word(reading, content.substr(word_start, length - word_start), word_line);
}

// The generated words read once, for each separator: 32,760 words are
// too many to read again for every input.
const Reading &generated_reading(unsigned separator)
{
    static Reading read[3];
    static bool done[3];
    if (!done[separator]) {
        const std::string &words = many_words(separator);
        read_bytes(&read[separator], words, 0, words.size());
        done[separator] = true;
    }
    return read[separator];
}

// The report the check must print, and its exit status, for the file's
// content; from a reading of its first from bytes when there is one.
std::string reference_report(const std::string &file, const Reading *before, size_t from,
                             int *status)
{
    Reading reading;
    if (before) {
        reading.line = before->line;
        reading.crlf = before->crlf;
        reading.lf = before->lf;
        reading.first_crlf = before->first_crlf;
        reading.first_lf = before->first_lf;
        reading.words = before->words;
        for (int kind = 0; kind < KINDS; kind++) {
            reading.count[kind] = before->count[kind];
            reading.lines[kind] = before->lines[kind];
        }
        reading.known = &before->first_line;
    }
    const size_t end = file.find('\x1A');
    const size_t length = end == std::string::npos ? file.size() : end;
    read_bytes(&reading, file, from, length);

    const std::string &path = list_path;
    if (file.size() >= 3 && file.compare(0, 3, "\xEF\xBB\xBF") == 0)
        finding(&reading, SIGNATURE, 1,
                "a UTF-8 signature (EF BB BF), read as the start of the first word");
    if (reading.words > REACHED)
        reading.count[UNREACHED] = reading.words - REACHED;
    if (end != std::string::npos && end + 1 < file.size())
        finding(&reading, INNER_END, reading.line,
                "a 0x1A at byte " + std::to_string(end) + " ends the list: the " +
                    std::to_string(file.size() - end - 1) +
                    " bytes after it are never read, and the game adds no word");
    if (reading.crlf > 0 && reading.lf > 0)
        finding(&reading, MIXED_ENDS, std::min(reading.first_crlf, reading.first_lf),
                "mixed line ends: " + std::to_string(reading.crlf) + " CR LF (first on line " +
                    std::to_string(reading.first_crlf) + "), " + std::to_string(reading.lf) +
                    " bare LF (first on line " + std::to_string(reading.first_lf) + ")");
    if (length > 0 && file[length - 1] != '\n')
        finding(&reading, NO_LAST_END, reading.line,
                end != std::string::npos
                    ? "a 0x1A cuts this line: the content ends with no line end"
                    : "the last line has no line end");

    std::string report = path + ": " + std::to_string(reading.words) + " words, " +
                         (reading.words > REACHED ? "a draw reaches the first 32768\n"
                                                  : "a draw reaches all of them\n");
    report += path + ": line ends: " + std::to_string(reading.crlf) + " CR LF, " +
              std::to_string(reading.lf) + " bare LF\n";
    // The findings in the order of their lines, each kind's first ten; then
    // what more there is of each kind.
    std::vector<std::pair<uint64_t, std::string>> in_order;
    for (int kind = 0; kind < KINDS; kind++) {
        const auto &lines = reading.lines[kind];
        in_order.insert(in_order.end(), lines.begin(),
                        lines.begin() + (ptrdiff_t)std::min<size_t>(lines.size(), 10));
    }
    std::stable_sort(in_order.begin(), in_order.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &shown : in_order)
        report += shown.second + "\n";
    std::string to_fix;
    for (int kind = 0; kind < KINDS; kind++) {
        const auto &lines = reading.lines[kind];
        if (lines.size() > 10)
            report += path + ": and " + std::to_string(reading.count[kind] - 10) + " more: " +
                      KIND_NAMES[kind] + "\n";
        if (reading.count[kind] > 0)
            to_fix += (to_fix.empty() ? "" : ", ") + std::string(KIND_NAMES[kind]) + " " +
                      std::to_string(reading.count[kind]);
    }
    report += path + (to_fix.empty() ? ": nothing to fix\n" : ": to fix: " + to_fix + "\n");
    *status = to_fix.empty() ? 0 : 1;
    return report;
}

// The check with its standard output taken into report_fd.
std::string checked_report(int *status)
{
    if (ftruncate(report_fd, 0) != 0 || lseek(report_fd, 0, SEEK_SET) != 0)
        fail("report");
    output_flush();
    int saved = dup(STDOUT_FILENO);
    if (saved < 0 || dup2(report_fd, STDOUT_FILENO) < 0)
        fail("stdout");
    *status = run_check(list_path.c_str());
    output_flush();  // the tool gathers its standard output itself
    if (dup2(saved, STDOUT_FILENO) < 0 || close(saved) != 0)
        fail("stdout");
    std::string report;
    char chunk[4096];
    ssize_t got;
    if (lseek(report_fd, 0, SEEK_SET) != 0)
        fail("report");
    while ((got = read(report_fd, chunk, sizeof chunk)) > 0)
        report.append(chunk, (size_t)got);
    if (got < 0)
        fail("report");
    return report;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    std::string dir = make_fuzz_folder();
    list_path = dir + "/dic.txt";
    list_fd = open(list_path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (list_fd < 0)
        fail(list_path.c_str());
    report_fd = open((dir + "/report").c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (report_fd < 0)
        fail("report");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string content = list_content(data, size);
    write_list(content);
    int status, expected_status;
    const std::string report = checked_report(&status);
    const Reading *generated = nullptr;
    size_t from = 0;
    if (size >= HEAD && (data[0] & 7) == 7) {
        generated = &generated_reading(separator_of(data));
        from = many_words(separator_of(data)).size();
    }
    const std::string expected = reference_report(content, generated, from, &expected_status);
    if (report != expected || status != expected_status) {
        fprintf(stderr, "check (status %d):\n%s\nread byte by byte (status %d):\n%s\n", status,
                report.c_str(), expected_status, expected.c_str());
        abort();
    }
    return 0;
}
