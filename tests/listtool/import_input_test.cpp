// The import's input: the pieces it hands on, whole across blocks, a long
// one cut to PIECE_MAX + 1 bytes, a signature dropped only at a file's
// very start, and a stop after a piece that filled the batch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness.h"
#include "import_input.h"
#include "wordlist.h"

namespace {

struct Pieces {
    std::vector<std::string> taken;
    size_t stop_after = 0;  // 0: never
};

bool take(void *context, const char *piece, size_t length)
{
    Pieces *pieces = (Pieces *)context;
    pieces->taken.emplace_back(piece, length);
    return pieces->taken.size() != pieces->stop_after;
}

// The pieces of the files, made in a folder of their own, read to the end.
std::vector<std::string> pieces_of(const std::vector<std::string> &files, Encoding from)
{
    harness::TempDir dir;
    std::vector<std::string> paths;
    for (size_t i = 0; i < files.size(); i++) {
        std::string name = "input" + std::to_string(i);
        dir.write(name, files[i]);
        paths.push_back(dir.file(name));
    }
    std::vector<const char *> names;
    for (const std::string &path : paths)
        names.push_back(path.c_str());
    ImportInput *input = import_input_open(names.data(), (int)names.size(), from);
    Pieces pieces;
    InputState state = import_input_take(input, take, &pieces);
    import_input_close(input);
    EXPECT_EQ(state, InputState::ended);
    return pieces.taken;
}

const std::string SIGNATURE = "\xEF\xBB\xBF";
const std::string TOO_LONG(PIECE_MAX + 1, 'X');

struct InputCase {
    const char *name;
    std::vector<std::string> files;
    Encoding from;
    std::vector<std::string> pieces;
};

void PrintTo(const InputCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImportInputPieces : public testing::TestWithParam<InputCase> {};

TEST_P(ImportInputPieces, AreHandedOnWhole)
{
    const InputCase &c = GetParam();
    EXPECT_EQ(pieces_of(c.files, c.from), c.pieces);
}

// A block is READ_BLOCK_SIZE bytes of a file.
const size_t BLOCK = READ_BLOCK_SIZE;

INSTANTIATE_TEST_SUITE_P(
    Table, ImportInputPieces,
    testing::Values(
        InputCase{"WhiteSpaceOfEveryKind", {"A\tB\r\nC \x0b" "D\x0c" "E"}, Encoding::utf8,
                  {"A", "B", "C", "D", "E"}},
        InputCase{"SignatureAtEachFilesStart",
                  {SIGNATURE + "APPLE\n", SIGNATURE + " PEAR"}, Encoding::utf8, {"APPLE", "PEAR"}},
        InputCase{"SignatureKeptInCp949", {SIGNATURE + "APPLE\n"}, Encoding::cp949,
                  {SIGNATURE + "APPLE"}},
        InputCase{"SignatureKeptAfterTheStart", {"A " + SIGNATURE + "B"}, Encoding::utf8,
                  {"A", SIGNATURE + "B"}},
        // The second block begins with a piece: it is no file's start.
        InputCase{"SignatureKeptAtALaterBlocksStart",
                  {std::string(BLOCK - 1, ' ') + "\n" + SIGNATURE + "B\n"}, Encoding::utf8,
                  {SIGNATURE + "B"}},
        InputCase{"PieceAcrossABlocksEnd", {std::string(BLOCK - 3, ' ') + "ABCDEF\n"},
                  Encoding::utf8, {"ABCDEF"}},
        InputCase{"LongPieceCut", {std::string(300, 'X') + " NEXT"}, Encoding::utf8,
                  {TOO_LONG, "NEXT"}},
        InputCase{"LongPieceOverThreeBlocks", {std::string(BLOCK * 2 + 5, 'X') + " NEXT"},
                  Encoding::utf8, {TOO_LONG, "NEXT"}},
        InputCase{"PieceOfTheMostBytesKept", {"A " + std::string(PIECE_MAX, 'Y') + "\n"},
                  Encoding::utf8, {"A", std::string(PIECE_MAX, 'Y')}},
        InputCase{"OnePieceAlone", {"AB"}, Encoding::utf8, {"AB"}},
        InputCase{"NothingButWhiteSpace", {" \r\n\t", ""}, Encoding::utf8, {}}),
    [](const testing::TestParamInfo<InputCase> &info) { return std::string(info.param.name); });

// A stop goes on after the piece that filled the batch, in the next file
// too.
TEST(ImportInput, GoesOnWhereItStopped)
{
    harness::TempDir dir;
    dir.write("one", "A B C");
    dir.write("two", "D E");
    std::string one = dir.file("one"), two = dir.file("two");
    const char *names[] = {one.c_str(), two.c_str()};
    ImportInput *input = import_input_open(names, 2, Encoding::utf8);
    Pieces pieces;
    pieces.stop_after = 2;
    EXPECT_EQ(import_input_take(input, take, &pieces), InputState::more);
    pieces.stop_after = 3;
    EXPECT_EQ(import_input_take(input, take, &pieces), InputState::more);
    pieces.stop_after = 0;
    EXPECT_EQ(import_input_take(input, take, &pieces), InputState::ended);
    import_input_close(input);
    EXPECT_EQ(pieces.taken, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

}  // namespace
