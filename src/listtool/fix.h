// wordguess-list fix: the list rewritten as the words the game sees.
#pragma once

// Rewrites dic.txt (see list_edits.h) and prints one line of what changed,
// before it each word kept that fix cannot mend; a dry run only prints
// them.  drop_unmendable drops those words too.  Returns the exit status:
// 0 done, 2 failed with the list as it was; a signal that stops it kills
// the program after the list is put back.
int run_fix(bool dry_run, bool drop_unmendable);
