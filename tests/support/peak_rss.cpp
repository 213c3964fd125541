// peak_rss FD COMMAND...: runs the command and writes its peak resident
// memory in KiB, as a decimal line, to the descriptor FD; then ends as the
// command ended (same status, or the same signal).
//
// The peak of a forked child counts the pages it shared with its parent
// before exec, and a test holding a 100 MB input has many.  This launcher
// is small: what its own child peaks at is the command's own figure.
#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 125;
    int report = atoi(argv[1]);
    fcntl(report, F_SETFD, FD_CLOEXEC);

    pid_t pid = fork();
    if (pid < 0)
        return 125;
    if (pid == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    int status = 0;
    struct rusage usage = {};
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return 125;
    }
    dprintf(report, "%ld\n", usage.ru_maxrss);
    close(report);

    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    int signal_number = WTERMSIG(status);
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);  // the command's own end was reported already
    signal(signal_number, SIG_DFL);
    sigset_t just_this;
    sigemptyset(&just_this);
    sigaddset(&just_this, signal_number);
    sigprocmask(SIG_UNBLOCK, &just_this, nullptr);
    raise(signal_number);
    return 128 + signal_number;
}
