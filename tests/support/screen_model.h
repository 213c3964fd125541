// A small model of a terminal's screen, fed with the bytes a program
// writes, to test what a player sees: the text of each row and where the
// cursor stands.  It knows what the program writes: printable text (UTF-8,
// or CP949 where two bytes make a character), CR, LF, BS, Tab, cursor
// moves, clears and erases.  Its double-byte and Hangul characters take two
// columns; a row it fills waits to wrap until the next character, as
// terminals do.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace harness {

class ScreenModel {
public:
    ScreenModel(size_t rows, size_t columns, bool utf8);

    void feed(const std::string &bytes);

    // A new size: rows and rows' ends cut off or added blank, the cursor
    // kept inside, as a terminal without reflow does.
    void resize(size_t rows, size_t columns);

    // The row's text (UTF-8, whatever the terminal speaks), blanks at its
    // end left out.
    std::string row(size_t index) const;

    // The rows that are not blank, in order, joined by '\n'.
    std::string text() const;

    size_t cursor_row() const { return row_; }
    // The cursor's column; columns() - 1 also while the terminal waits to
    // wrap.
    size_t cursor_column() const { return column_ < columns_ ? column_ : columns_ - 1; }
    // True when the last column was written and the terminal waits to wrap.
    bool waiting_to_wrap() const { return column_ == columns_; }
    size_t columns() const { return columns_; }

    // What one cell shows: a character's UTF-8, empty for a blank and for
    // the second half of a wide character.
    std::string cell(size_t row, size_t column) const;

private:
    struct Cell {
        std::string text;   // the character's UTF-8, empty for a blank
        bool second_half = false;
    };
    void put(const std::string &utf8, size_t width);
    void line_feed();
    void escape(const std::string &parameters, char final);
    void clear_cells(size_t row, size_t from, size_t to);

    size_t rows_, columns_;
    bool utf8_;
    std::vector<std::vector<Cell>> cells_;
    size_t row_ = 0, column_ = 0;
    std::string pending_;  // an escape sequence or character not yet whole
};

}  // namespace harness
