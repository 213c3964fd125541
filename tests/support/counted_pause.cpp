// The pause of the test build of the program (wordguess-nopause), in place
// of the one that ships: it takes no time, so that a game in a test does not
// wait a second after each guess.  Each pause is told instead, as its length
// in milliseconds on a line of the file WORDGUESS_TEST_PAUSES names, for
// the tests that count the pauses.  The shipped program reads no such name.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform.h"

void platform_sleep(unsigned milliseconds)
{
    const char *log = getenv("WORDGUESS_TEST_PAUSES");
    if (!log)
        return;
    int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    char line[16];
    int length = snprintf(line, sizeof line, "%u\n", milliseconds);
    if (write(fd, line, (size_t)length) != length)
        perror(log);
    close(fd);
}
