/*
 * Replays a log of file changes into a model of the disk that keeps durable bytes and names apart
 * from those still pending, then builds the folders a power cut could leave. Each combination of
 * pending changes has a number: crash_states multiplies the options of each file and each pending
 * name into a total, picks numbers below it, and build decodes one number into one folder. Pending
 * entries point into the caller's vector of changes, so that vector must stay alive and unchanged
 * while a Disk is in use.
 */
#include "crash_states.h"

#include <random>
#include <set>
#include <stdexcept>

namespace {

const uint64_t SECTOR = 512;
const size_t WHOLE = (size_t)-1;

// One file's content, whatever its names: links share an object, and an unlinked file keeps its
// own. The label only feeds the text in CrashState::how.
struct FileObject {
    std::string label;                   // its name when last named
    std::string durable;                 // as of its last flush
    std::vector<const Change *> pending;  // writes and truncations since
};

struct NameChange {
    const Change *change;
    size_t object;
};

// Names hold indices into objects, which stay good as the vector grows. Objects are not erased,
// even after an unlink, because a pending or durable name may still lead to them.
struct Disk {
    std::vector<FileObject> objects;
    std::map<std::string, size_t> names;  // the folder as of its last flush
    std::vector<NameChange> pending_names;
};

// How much of one file's pending changes reached the disk: the first
// count, the last of them a write kept to its first keep bytes.
struct Reach {
    size_t count;
    size_t keep;
};

void apply_content(std::string *bytes, const Change &c, size_t keep)
{
    if (c.kind == Change::truncate) {
        bytes->resize(c.offset);
        return;
    }
    std::string part = keep == WHOLE ? c.bytes : c.bytes.substr(0, keep);
    // A write past the end fills the gap with zero bytes: 3 bytes at offset 10 of a 4-byte file
    // make it 13 long, with bytes 4 to 9 zero.
    if (bytes->size() < c.offset + part.size())
        bytes->resize(c.offset + part.size());
    bytes->replace(c.offset, part.size(), part);
}

void apply_name(std::map<std::string, size_t> *names, const NameChange &n)
{
    const Change &c = *n.change;
    if (c.kind == Change::create || c.kind == Change::link)
        (*names)[c.kind == Change::create ? c.name : c.to] = n.object;
    else if (c.kind == Change::unlink)
        names->erase(c.name);
    else if (c.kind == Change::rename) {
        // The object comes with the change and is not looked up under the old name, so a rename
        // can reach the disk although the create before it did not.
        names->erase(c.name);
        (*names)[c.to] = n.object;
    }
}

size_t object_of(const std::map<unsigned long long, size_t> &by_inode, unsigned long long inode)
{
    auto found = by_inode.find(inode);
    if (found == by_inode.end())
        throw std::runtime_error("a change to a file the record never made: inode " +
                                 std::to_string(inode));
    return found->second;
}

// The disk as the first `seen` entries of changes leave it: what is
// durable, and what is pending.
Disk replay(const std::vector<StartFile> &start, const std::vector<Change> &changes, size_t seen)
{
    Disk disk;
    std::map<unsigned long long, size_t> by_inode;
    for (const StartFile &f : start) {
        by_inode[f.inode] = disk.objects.size();
        disk.names[f.name] = disk.objects.size();
        disk.objects.push_back({f.name, f.bytes, {}});
    }
    for (size_t i = 0; i < seen; i++) {
        const Change &c = changes[i];
        switch (c.kind) {
        case Change::create:
            // Overwrites any earlier entry, so an inode number used again leads to the new file
            // while old names keep the old object.
            by_inode[c.inode] = disk.objects.size();
            disk.objects.push_back({c.name, "", {}});
            disk.pending_names.push_back({&c, disk.objects.size() - 1});
            break;
        case Change::write:
        case Change::truncate:
            disk.objects[object_of(by_inode, c.inode)].pending.push_back(&c);
            break;
        // Makes the bytes durable but not the name: a flushed new file stays out of names until
        // its folder is flushed too.
        case Change::flush: {
            FileObject &f = disk.objects[object_of(by_inode, c.inode)];
            for (const Change *p : f.pending)
                apply_content(&f.durable, *p, WHOLE);
            f.pending.clear();
            break;
        }
        // The reverse of a file flush: names become durable in log order while content stays
        // pending, so a named file can still be empty after the cut.
        case Change::flush_folder:
            for (const NameChange &n : disk.pending_names)
                apply_name(&disk.names, n);
            disk.pending_names.clear();
            break;
        case Change::rename:
        case Change::link:
        case Change::unlink: {
            // The 0 is a filler: apply_name does not read the object for an unlink, so its inode
            // need not be known here.
            size_t object = c.kind == Change::unlink ? 0 : object_of(by_inode, c.inode);
            if (c.kind != Change::unlink)
                disk.objects[object].label = c.to;
            disk.pending_names.push_back({&c, object});
            break;
        }
        case Change::confirm:
            break;
        }
    }
    return disk;
}

// Every way one file's pending changes can have reached the disk.
std::vector<Reach> reaches(const FileObject &f)
{
    std::vector<Reach> all = {{0, WHOLE}};
    for (size_t count = 1; count <= f.pending.size(); count++) {
        const Change &last = *f.pending[count - 1];
        if (last.kind == Change::write) {
            uint64_t end = last.offset + last.bytes.size();
            // Cuts lie on sector boundaries of the file, not of the write: 600 bytes at offset 500
            // end at 1100, so the cuts at 512 and 1024 keep 12 and 524 bytes. A write that starts
            // on a boundary gets no cut of 0 bytes, which would repeat the entry with one change
            // less.
            for (uint64_t cut = (last.offset / SECTOR + 1) * SECTOR; cut < end; cut += SECTOR)
                all.push_back({count, (size_t)(cut - last.offset)});
        }
        all.push_back({count, WHOLE});
    }
    return all;
}

struct Choices {
    std::vector<size_t> files;                 // objects with pending changes
    std::vector<std::vector<Reach>> reach;     // for each of them
};

// Caps the product at 2^62 instead of letting it wrap to a small number, which would make
// crash_states take a huge set for one it can list in full.
uint64_t times_saturating(uint64_t a, uint64_t b)
{
    const uint64_t LIMIT = uint64_t(1) << 62;
    return a != 0 && b > LIMIT / a ? LIMIT : a * b;
}

// Reads index as digits of mixed base, files first and then names, the same factors that make up
// the total. With files of 3 and 2 options and one pending name, index 7 of 12 gives option 7 % 3
// = 1, then 2 % 2 = 0, then 1 % 2 = 1: the name is there.
CrashState build(const Disk &disk, const Choices &choices, uint64_t index, const std::string &point)
{
    CrashState state;
    state.how = point;
    std::vector<std::string> content;
    for (const FileObject &f : disk.objects)
        content.push_back(f.durable);
    for (size_t k = 0; k < choices.files.size(); k++) {
        const std::vector<Reach> &options = choices.reach[k];
        const Reach &r = options[index % options.size()];
        index /= options.size();
        const FileObject &f = disk.objects[choices.files[k]];
        // Only the last change within reach can be torn; those before it are applied whole.
        for (size_t i = 0; i < r.count; i++)
            apply_content(&content[choices.files[k]], *f.pending[i], i + 1 == r.count ? r.keep : WHOLE);
        state.how += "; " + f.label + ": " + std::to_string(r.count) + " of " +
                     std::to_string(f.pending.size()) + " unflushed changes";
        if (r.keep != WHOLE)
            state.how += ", the last torn after " + std::to_string(r.keep) + " bytes";
    }
    std::map<std::string, size_t> names = disk.names;
    for (const NameChange &n : disk.pending_names) {
        bool there = index % 2 == 1;
        index /= 2;
        if (there)
            apply_name(&names, n);
        state.how += std::string("; ") + (there ? "with " : "without ") + describe(*n.change);
    }
    // Only named objects show in the folder, though how also tells of files that lost or never got
    // a name.
    for (const auto &[name, object] : names)
        state.files[name] = content[object];
    return state;
}

}  // namespace

std::map<std::string, std::string> all_reached(const std::vector<StartFile> &start,
                                               const std::vector<Change> &changes)
{
    Disk disk = replay(start, changes, changes.size());
    std::map<std::string, size_t> names = disk.names;
    for (const NameChange &n : disk.pending_names)
        apply_name(&names, n);
    std::map<std::string, std::string> files;
    for (const auto &[name, object] : names) {
        const FileObject &f = disk.objects[object];
        files[name] = f.durable;
        for (const Change *c : f.pending)
            apply_content(&files[name], *c, WHOLE);
    }
    return files;
}

size_t crash_point_count(const std::vector<Change> &changes)
{
    size_t points = 1;
    for (const Change &c : changes)
        points += c.kind != Change::confirm;
    return points;
}

// Gives the index of the first change not seen. For write, confirm, flush, point 1 gives 2: the
// confirmation after the write counts as seen, since the disk is the same but more has been
// promised by then.
size_t seen_at(const std::vector<Change> &changes, size_t point)
{
    size_t made = 0;
    for (size_t i = 0; i < changes.size(); i++) {
        if (changes[i].kind == Change::confirm)
            continue;
        if (made == point)
            return i;
        made++;
    }
    return changes.size();
}

std::vector<CrashState> crash_states(const std::vector<StartFile> &start,
                                     const std::vector<Change> &changes, size_t point,
                                     size_t most, uint64_t seed)
{
    size_t seen = seen_at(changes, point);
    Disk disk = replay(start, changes, seen);
    std::string where = "crash point " + std::to_string(point);
    // Steps back over confirmations, which leave the disk as it is, to name the last real change.
    for (size_t i = seen; i > 0; i--) {
        if (changes[i - 1].kind != Change::confirm) {
            where += " (after: " + describe(changes[i - 1]) + ")";
            break;
        }
    }

    Choices choices;
    uint64_t total = 1;
    for (size_t i = 0; i < disk.objects.size(); i++) {
        if (disk.objects[i].pending.empty())
            continue;
        choices.files.push_back(i);
        choices.reach.push_back(reaches(disk.objects[i]));
        total = times_saturating(total, choices.reach.back().size());
    }
    for (size_t i = 0; i < disk.pending_names.size(); i++)
        total = times_saturating(total, 2);

    std::vector<CrashState> states;
    if (total <= most) {
        for (uint64_t index = 0; index < total; index++)
            states.push_back(build(disk, choices, index, where));
        return states;
    }
    std::mt19937_64 draw(seed);
    std::set<uint64_t> drawn;
    // Ends because total is above most here, so enough different numbers exist; the set drops
    // repeats. It also hands them out in rising order, so one seed gives the same states in the
    // same order.
    while (drawn.size() < most)
        drawn.insert(draw() % total);
    for (uint64_t index : drawn)
        states.push_back(build(disk, choices, index, where));
    return states;
}
