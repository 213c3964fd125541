// A Windows program ends by a console's control event, not a signal, and
// knows no file-size limit: the list tool's own handler does the rest.
#include "signal_policy.h"

void signal_ignore_file_size_limit()
{
}
