/*
 * Mends the word list through a callback and tells on standard output what changed. run_fix fills
 * a Fix with the options and hands it, as an untyped context, to list_dry_run or
 * rewrite_for_command together with fix_edit. fix_edit passes the options on to fix_list, which
 * counts into the tally. The summary is printed from that tally, and only once the run has
 * succeeded.
 */
#include "fix.h"

#include <cstdio>
#include <string>

#include "list_edits.h"
#include "list_files.h"
#include "list_output.h"
#include "list_rewrite.h"
#include "messages.h"
#include "word_kinds.h"
#include "wordlist.h"

// Carries the options into fix_edit and the counts back out, since the callback gets one context
// pointer.
struct Fix {
    FixOptions options;
    FixTally tally;
};

// The words kept that no safe mend reaches, each on its line.
static void print_unmendable(const FixTally &tally)
{
    for (const Unmendable &word : tally.shown) {
        std::string shown = shown_word(word.word.data(), word.word.size());
        if (word.unreadable)
            print_to(stdout,
                     tr("%s:%llu: %s is unreadable (a control byte, or no CP949 text); kept\n"),
                     DIC_FILE, (unsigned long long)word.line, shown.c_str());
        else
            print_to(stdout,
                     tr("%s:%llu: %s holds a-z in CP949 text, so it is never won; kept\n"),
                     DIC_FILE, (unsigned long long)word.line, shown.c_str());
    }
    // The comparison also guards the subtraction, which is unsigned and would wrap if more words
    // were shown than counted.
    if (tally.unmendable_kept > tally.shown.size())
        print_to(stdout, tr("%s: and %llu more that fix cannot mend\n"), DIC_FILE,
                 (unsigned long long)(tally.unmendable_kept - tally.shown.size()));
}

// Names the flag that drops what fix cannot mend.
static void print_unmendable_count(const FixTally &tally, bool dry_run)
{
    if (tally.unmendable_kept > 0)
        print_to(stdout,
                 dry_run ? tr("%s: would keep %llu words that fix cannot mend; fix "
                              "--drop-unmendable drops them\n")
                         : tr("%s: kept %llu words that fix cannot mend; fix --drop-unmendable "
                              "drops them\n"),
                 DIC_FILE, (unsigned long long)tally.unmendable_kept);
}

static void print_summary(const FixTally &tally, bool dry_run)
{
    struct Kind {
        const char *name;
        uint64_t count;
    };
    // The names are only marked for translation here; tr looks them up when the line is built. The
    // order here is the order in the printed line.
    const Kind kinds[] = {
        {untranslated("UTF-8 signature dropped"), tally.signature},
        {untranslated("upper-cased"), tally.upper_cased},
        {untranslated("duplicates dropped"), tally.duplicates},
        {untranslated("over 39 bytes dropped"), tally.too_long},
        {untranslated("0x1A dropped"), tally.end_marks},
        {untranslated("unreadable after the 0x1A dropped"), tally.unreadable_after_end},
        {untranslated("unmendable dropped"), tally.unmendable_dropped},
        {untranslated("put on lines of their own"), tally.relined},
        {untranslated("blank lines dropped"), tally.blank_lines},
    };
    print_unmendable(tally);
    std::string changes;
    for (const Kind &kind : kinds) {
        // Zero counts are left out: 3 upper-cased and 2 duplicates give "upper-cased 3, duplicates
        // dropped 2". An empty string afterwards means that no kind was counted.
        if (kind.count > 0)
            changes += (changes.empty() ? "" : ", ") + std::string(tr(kind.name)) + " " +
                       std::to_string(kind.count);
    }
    if (changes.empty())
        print_to(stdout, tr("%s: nothing for fix to mend; %llu words\n"), DIC_FILE,
               (unsigned long long)tally.words);
    else
        print_to(stdout, dry_run ? tr("%s: would fix: %s; %llu words\n") : tr("%s: fixed: %s; %llu words\n"),
               DIC_FILE, changes.c_str(), (unsigned long long)tally.words);
    print_unmendable_count(tally, dry_run);
}

static EditResult fix_edit(const ListSource &source, const ListSink &sink, void *context,
                           bool *changed)
{
    // The context must be the Fix that run_fix passed in.
    Fix *fix = (Fix *)context;
    // This has to come before fix_changes, which judges by the tally filled here.
    EditResult result = fix_list(source, sink, fix->options, &fix->tally);
    *changed = fix_changes(fix->tally);
    return result;
}

int run_fix(bool dry_run, bool drop_unmendable)
{
    Fix fix;
    fix.options.drop_unmendable = drop_unmendable;
    // Off in a dry run, which prints counts and keeps no new list.
    fix.options.new_lines = !dry_run;
    if (dry_run) {
        // A dry run returns 0 even when there is something to mend; only a run that did not finish
        // gives 2.
        if (list_dry_run(DIC_FILE, fix_edit, &fix) != RewriteResult::done)
            return 2;
        print_summary(fix.tally, true);
        return 0;
    }
    // A status other than zero ends the command here, so no summary claims changes after a
    // failure.
    if (int status = rewrite_for_command(DIC_FILE, fix_edit, &fix))
        return status;
    print_summary(fix.tally, false);
    return 0;
}
