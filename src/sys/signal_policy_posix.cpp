#include "signal_policy.h"

#include <cerrno>
#include <csignal>

#include <sys/select.h>

bool signal_ends_process(int signal_number)
{
    switch (signal_number) {
    // Cannot be caught.
    case SIGKILL: case SIGSTOP:
    // Stop or leave the process running.  SIGTTIN and SIGTTOU keep their
    // stop: it keeps a program in the background off the terminal.
    case SIGTSTP: case SIGTTIN: case SIGTTOU:
    case SIGCONT: case SIGCHLD: case SIGURG: case SIGWINCH:
        return false;
    default:
        return true;
    }
}

void signal_catch(int signal_number, void (*handler)(int), bool interrupts_calls)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigfillset(&action.sa_mask);  // one handler at a time
    action.sa_flags = interrupts_calls ? 0 : SA_RESTART;
    sigaction(signal_number, &action, nullptr);
}

void signal_catch_if_default(int signal_number, void (*handler)(int), bool interrupts_calls)
{
    struct sigaction found;
    if (sigaction(signal_number, nullptr, &found) != 0)
        return;  // not a signal the process may catch
    if ((found.sa_flags & SA_SIGINFO) || found.sa_handler != SIG_DFL)
        return;
    signal_catch(signal_number, handler, interrupts_calls);
}

void signal_take_default(int signal_number)
{
    signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
}

void signal_ignore_file_size_limit()
{
#ifdef SIGXFSZ
    signal(SIGXFSZ, SIG_IGN);
#endif
}

static const int ENDINGS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
static volatile sig_atomic_t recorded_ending;

static void record_ending(int signal_number)
{
    if (!recorded_ending)
        recorded_ending = signal_number;
}

void signal_record_endings()
{
    for (int signal_number : ENDINGS)
        signal_catch_if_default(signal_number, record_ending, false);
}

int signal_recorded()
{
    return recorded_ending;
}

// The endings are held back from the look at the record until the wait
// itself lets them in, so that one arriving in between ends the wait
// instead of waiting for it.
int signal_wait(int fd, int timeout_ms)
{
    sigset_t endings, before;
    sigemptyset(&endings);
    for (int signal_number : ENDINGS)
        sigaddset(&endings, signal_number);
    sigprocmask(SIG_BLOCK, &endings, &before);
    sigset_t during = before;
    for (int signal_number : ENDINGS)
        sigdelset(&during, signal_number);
    int result = -1;
    if (fd >= FD_SETSIZE) {
        result = 1;  // no set holds it: the read that follows waits instead
    } else if (!recorded_ending) {
        fd_set readable;
        FD_ZERO(&readable);
        if (fd >= 0)
            FD_SET(fd, &readable);
        struct timespec limit = {timeout_ms / 1000, (long)(timeout_ms % 1000) * 1000000};
        int ready = pselect(fd + 1, fd >= 0 ? &readable : nullptr, nullptr, nullptr,
                            timeout_ms >= 0 ? &limit : nullptr, &during);
        // An error other than a signal is left to the read that follows.
        result = recorded_ending ? -1 : ready > 0 || (ready < 0 && errno != EINTR) ? 1 : 0;
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (result < 0)
        errno = EINTR;
    return result;
}
