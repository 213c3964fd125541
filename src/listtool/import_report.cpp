/*
 * Turns the counts of an import into its summary line, with a second line when added words lie
 * beyond the reach of a draw. The skip reasons serve both as indexes into the tally and into the
 * table of names, so the two must stay in step.
 */
#include "import_report.h"

#include <algorithm>

#include "list_output.h"
#include "messages.h"
#include "random.h"
#include "wordlist.h"

// Indexed by skip reason. The name for SKIP_INVALID depends on the input's encoding, so
// print_summary chooses it.
static const char *const SKIP_NAMES[SKIP_REASONS] = {
    "", "", untranslated("no CP949 form"), untranslated("not letters"),
    untranslated("cannot be won"), untranslated("too long"), untranslated("outside --min/--max"),
};

void print_summary(const ImportOptions &options, const Tally &tally)
{
    uint64_t skipped = 0;
    for (int reason = SKIP_INVALID; reason < SKIP_REASONS; reason++)
        skipped += tally.skipped[reason];
    print_to(stdout, tr("%s %llu, already there %llu, repeated %llu, skipped %llu ("),
             options.dry_run ? tr("would add") : tr("added"), (unsigned long long)tally.added,
             (unsigned long long)tally.listed, (unsigned long long)tally.repeated,
             (unsigned long long)skipped);
    for (int reason = SKIP_INVALID; reason < SKIP_REASONS; reason++) {
        const char *name = SKIP_NAMES[reason];
        if (reason == SKIP_INVALID)
            name = options.rules.from == Encoding::utf8 ? untranslated("not UTF-8")
                                                      : untranslated("not CP949");
        print_to(stdout, "%s%s %llu", reason == SKIP_INVALID ? "" : ", ", tr(name),
                 (unsigned long long)tally.skipped[reason]);
    }
    print_to(stdout, ")\n");
    // Widened before the addition, so that adding one cannot overflow a narrower type.
    const uint64_t drawable = (uint64_t)rng::RAND_MAXIMUM + 1;
    uint64_t end = tally.list_words + tally.added;
    // Added words stand at the end of the list. With 32768 drawable, 32760 words before and 20
    // added, end is 32780 and 12 lie past; with 40000 before, the minimum keeps it at 20, leaving
    // out older words.
    uint64_t past = end > drawable ? std::min(tally.added, end - drawable) : 0;
    if (past > 0)
        print_to(stdout,
                 options.dry_run ? tr("%s: %llu of the words would lie past the first %llu, "
                                      "which no draw passes\n")
                                 : tr("%s: %llu of the words added lie past the first %llu, "
                                      "which no draw passes\n"),
                 DIC_FILE, (unsigned long long)past, (unsigned long long)drawable);
}

