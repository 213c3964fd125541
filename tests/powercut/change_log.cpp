/*
 * Turns recorded text, one change a line, into Change values in the order of the lines, and words
 * a change for messages. read_change_log hands each line that is not empty to parse, which chooses
 * the fields to read by the line's first word and decodes a write's bytes through unhex. A line
 * that cannot be parsed throws, so no partial list comes back.
 */
#include "change_log.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

static std::string unhex(const std::string &hex)
{
    // Without this, a lone last digit would pass as a whole byte: "414" would give 0x41, 0x04.
    if (hex.size() % 2 != 0)
        throw std::runtime_error("odd hex in the change log");
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes += (char)std::stoi(hex.substr(i, 2), nullptr, 16);
    return bytes;
}

// Fields are split at white space: "rename 12 a b" gives inode 12, name a, to b.
static Change parse(const std::string &line)
{
    std::istringstream in(line);
    std::string word;
    in >> word;
    Change c;
    if (word == "confirm") {
        c.kind = Change::confirm;
    } else if (word == "flush-folder") {
        c.kind = Change::flush_folder;
    } else if (word == "create" || word == "unlink") {
        c.kind = word == "create" ? Change::create : Change::unlink;
        in >> c.inode >> c.name;
    } else if (word == "rename" || word == "link") {
        c.kind = word == "rename" ? Change::rename : Change::link;
        in >> c.inode >> c.name >> c.to;
    } else if (word == "write") {
        c.kind = Change::write;
        std::string hex;
        in >> c.inode >> c.offset >> hex;
        c.bytes = unhex(hex);
    } else if (word == "truncate") {
        c.kind = Change::truncate;
        in >> c.inode >> c.offset;
    } else if (word == "flush") {
        c.kind = Change::flush;
        in >> c.inode;
    } else {
        throw std::runtime_error("unknown change: " + line);
    }
    // One check for every kind: a missing or non-numeric field sets fail, as in "truncate 12",
    // while ending the line on the last field sets only eof.
    if (in.fail())
        throw std::runtime_error("malformed change: " + line);
    return c;
}

std::vector<Change> read_change_log(const std::string &path)
{
    // A path that cannot be opened reads as no lines and gives an empty list.
    std::ifstream in(path);
    std::vector<Change> changes;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty())
            changes.push_back(parse(line));
    }
    return changes;
}

std::string describe(const Change &c)
{
    switch (c.kind) {
    case Change::create: return "create " + c.name;
    case Change::write:
        return "write " + std::to_string(c.bytes.size()) + " bytes at " + std::to_string(c.offset);
    case Change::truncate: return "truncate to " + std::to_string(c.offset);
    case Change::flush: return "flush";
    case Change::flush_folder: return "flush of the folder";
    case Change::rename: return "rename " + c.name + " to " + c.to;
    case Change::link: return "link " + c.name + " as " + c.to;
    case Change::unlink: return "unlink " + c.name;
    case Change::confirm: return "confirmation";
    }
    return "?";
}
