#include "fix.h"

#include <cstdio>
#include <string>

#include "interrupt.h"
#include "list_edits.h"
#include "list_files.h"
#include "list_output.h"
#include "list_rewrite.h"
#include "messages.h"
#include "wordlist.h"

static void print_summary(const FixTally &tally, bool dry_run)
{
    struct Kind {
        const char *name;
        uint64_t count;
    };
    const Kind kinds[] = {
        {untranslated("UTF-8 signature dropped"), tally.signature},
        {untranslated("upper-cased"), tally.upper_cased},
        {untranslated("duplicates dropped"), tally.duplicates},
        {untranslated("over 39 bytes dropped"), tally.too_long},
        {untranslated("0x1A dropped"), tally.end_marks},
        {untranslated("put on lines of their own"), tally.relined},
        {untranslated("blank lines dropped"), tally.blank_lines},
    };
    std::string changes;
    for (const Kind &kind : kinds) {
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
}

static int fix_dry_run()
{
    std::string list;
    if (!list_read_whole(DIC_FILE, &list))
        return 2;
    FixTally tally;
    fixed_list(list, &tally);
    print_summary(tally, true);
    return 0;
}

static std::string fix_edit(const std::string &list, void *tally)
{
    return fixed_list(list, (FixTally *)tally);
}

int run_fix(bool dry_run)
{
    if (dry_run)
        return fix_dry_run();
    interrupt_catch();
    FixTally tally;
    RewriteResult result = list_rewrite(DIC_FILE, fix_edit, &tally);
    if (result == RewriteResult::stopped)
        return interrupt_stop();
    if (result == RewriteResult::failed)
        return 2;
    print_summary(tally, false);
    return 0;
}
