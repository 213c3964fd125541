/*
 * Replays a program's output bytes onto a grid of cells, so that tests can read back the text and
 * the cursor. Bytes enter through feed, which gathers split characters and escape sequences in
 * pending_ and hands whole ones to put or escape. Both change cells_ and the cursor, row_ and
 * column_, which carry over from one feed to the next. Text is kept as UTF-8 in either mode, CP949
 * pairs being converted before they are stored.
 */
#include "screen_model.h"

#include <cstdlib>
#include <iconv.h>

namespace harness {

namespace {

// Takes one character at a time, so eight bytes of room are plenty; a pair that iconv rejects
// becomes "?".
std::string cp949_to_utf8(const std::string &cp949)
{
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == (iconv_t)-1)
        return "?";
    std::string out(8, '\0');
    char *in = const_cast<char *>(cp949.data());
    size_t in_left = cp949.size();
    char *put = out.data();
    size_t out_left = out.size();
    size_t done = iconv(cd, &in, &in_left, &put, &out_left);
    iconv_close(cd);
    if (done == (size_t)-1)
        return "?";
    // out_left is the room not used: a Hangul syllable takes 3 bytes, leaves 5, and out shrinks to
    // 3.
    out.resize(out.size() - out_left);
    return out;
}

// Hangul, CJK and fullwidth forms take two columns: enough for the texts
// the tests show.
size_t width_of(const std::string &utf8)
{
    unsigned char c = (unsigned char)utf8[0];
    // Leads below 0xE1 start code points under U+1000, all narrow here; returning now also keeps
    // one-byte text from being read past its end.
    if (c < 0xE1)
        return 1;
    // For example EA B0 80 gives 0xA000 + 0xC00 + 0 = U+AC00, two columns.
    unsigned code = ((c & 0x0F) << 12) | ((utf8[1] & 0x3F) << 6) | (utf8[2] & 0x3F);
    return code >= 0x1100 && !(code >= 0x2000 && code < 0x2E80) ? 2 : 1;
}

size_t utf8_length(unsigned char lead)
{
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

}  // namespace

ScreenModel::ScreenModel(size_t rows, size_t columns, bool utf8)
    : rows_(rows), columns_(columns), utf8_(utf8), cells_(rows, std::vector<Cell>(columns))
{
}

// Both sizes must be at least 1, since rows_ - 1 and columns_ - 1 are unsigned and would wrap
// around.
void ScreenModel::resize(size_t rows, size_t columns)
{
    cells_.resize(rows, std::vector<Cell>(columns));
    for (auto &row : cells_)
        row.resize(columns);
    rows_ = rows;
    columns_ = columns;
    if (row_ >= rows_)
        row_ = rows_ - 1;
    if (column_ >= columns_)
        column_ = columns_ - 1;
}

void ScreenModel::clear_cells(size_t row, size_t from, size_t to)
{
    for (size_t i = from; i < to && i < columns_; i++)
        cells_[row][i] = Cell();
}

// Leaves column_ alone; on the last row the top row is dropped and the cursor stays where it is.
void ScreenModel::line_feed()
{
    if (row_ + 1 < rows_) {
        row_++;
        return;
    }
    cells_.erase(cells_.begin());
    cells_.push_back(std::vector<Cell>(columns_));
}

void ScreenModel::put(const std::string &utf8, size_t width)
{
    // With 80 columns, a wide character at column 79 does not fit (79 + 2 > 80) and moves whole to
    // the next row.
    if (column_ + width > columns_) {
        column_ = 0;
        line_feed();
    }
    std::vector<Cell> &row = cells_[row_];
    // A wide character cut in half by this one is gone whole.
    if (row[column_].second_half && column_ > 0)
        row[column_ - 1] = Cell();
    if (column_ + width < columns_ && row[column_ + width].second_half)
        row[column_ + width] = Cell();
    row[column_].text = utf8;
    row[column_].second_half = false;
    if (width == 2) {
        row[column_ + 1].text.clear();
        row[column_ + 1].second_half = true;
    }
    // May reach columns_, one past the last cell: that value is the waiting-to-wrap state, so
    // other code must clamp it before indexing.
    column_ += width;
}

std::string ScreenModel::cell(size_t row, size_t column) const
{
    const std::string &text = cells_[row][column].text;
    return text == " " ? "" : text;
}

void ScreenModel::escape(const std::string &parameters, char final)
{
    if (!parameters.empty() && parameters[0] == '?')
        return;  // screens and modes: the text stays as it is
    // A missing or zero count means 1.
    size_t n = parameters.empty() ? 1 : strtoul(parameters.c_str(), nullptr, 10);
    if (n == 0)
        n = 1;
    // A cursor waiting to wrap counts as being on the last column; storing this value back ends
    // the wait.
    size_t column = column_ < columns_ ? column_ : columns_ - 1;
    switch (final) {
    case 'A':
        row_ = row_ >= n ? row_ - n : 0;
        column_ = column;
        break;
    case 'B':
        row_ = row_ + n < rows_ ? row_ + n : rows_ - 1;
        column_ = column;
        break;
    case 'C':
        column_ = column + n < columns_ ? column + n : columns_ - 1;
        break;
    case 'D':
        column_ = column >= n ? column - n : 0;
        break;
    case 'H':
        row_ = 0;
        column_ = 0;
        break;
    case 'J':
        if (parameters == "2") {
            for (size_t r = 0; r < rows_; r++)
                clear_cells(r, 0, columns_);
        } else {
            clear_cells(row_, column, columns_);
            for (size_t r = row_ + 1; r < rows_; r++)
                clear_cells(r, 0, columns_);
        }
        column_ = column;
        break;
    case 'K':
        clear_cells(row_, column, columns_);
        column_ = column;
        break;
    }
}

void ScreenModel::feed(const std::string &bytes)
{
    for (char byte : bytes) {
        unsigned char c = (unsigned char)byte;
        if (!pending_.empty() && pending_[0] == '\x1b') {
            pending_ += byte;
            // '[' is itself within the range of final bytes, so the second byte is tested apart
            // from the later ones.
            if (pending_.size() == 2 && c != '[') {
                pending_.clear();
            } else if (pending_.size() > 2 && c >= 0x40 && c <= 0x7E) {
                // Drops ESC, '[' and the final byte: "\x1b[12C" has 5 bytes, so 2 are taken, "12".
                escape(pending_.substr(2, pending_.size() - 3), byte);
                pending_.clear();
            }
            continue;
        }
        // Must come before the tests for plain bytes, as a CP949 trail byte can be an ASCII
        // letter.
        if (!pending_.empty()) {
            pending_ += byte;
            if (utf8_) {
                if (pending_.size() == utf8_length((unsigned char)pending_[0])) {
                    put(pending_, width_of(pending_));
                    pending_.clear();
                }
            } else {
                put(cp949_to_utf8(pending_), 2);
                pending_.clear();
            }
            continue;
        }
        if (c == 0x1b || c >= 0x80) {
            pending_ = byte;
        } else if (c == '\r') {
            column_ = 0;
        } else if (c == '\n') {
            line_feed();
        } else if (c == '\b') {
            size_t column = column_ < columns_ ? column_ : columns_ - 1;
            column_ = column > 0 ? column - 1 : 0;
        } else if (c == '\t') {
            // The next multiple of 8, so column 8 goes to 16; cells passed over keep their text.
            size_t next = (column_ / 8 + 1) * 8;
            column_ = next < columns_ ? next : columns_ - 1;
        } else if (c >= 0x20 && c < 0x7F) {
            put(std::string(1, byte), 1);
        }
    }
}

std::string ScreenModel::row(size_t index) const
{
    std::string text;
    size_t blanks = 0;
    for (const Cell &cell : cells_[index]) {
        if (cell.second_half)
            continue;
        // Blanks are only counted here and written once text follows, which leaves out those at
        // the end.
        if (cell.text.empty() || cell.text == " ") {
            blanks++;
            continue;
        }
        text.append(blanks, ' ');
        blanks = 0;
        text += cell.text;
    }
    return text;
}

std::string ScreenModel::text() const
{
    std::string all;
    for (size_t r = 0; r < rows_; r++) {
        std::string line = row(r);
        if (line.empty())
            continue;
        if (!all.empty())
            all += '\n';
        all += line;
    }
    return all;
}

}  // namespace harness
