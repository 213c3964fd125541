// run_timed [-i INPUT] [-o OUTPUT] COMMAND [ARGUMENT...]
//
// Runs the command once as a whole process and prints three numbers: the
// wall time from start to end in microseconds, its peak resident memory
// in KiB, and its exit status (124 when it was killed after a minute).  The command runs in a session of its own,
// so it has no controlling terminal; its standard input is a pipe holding
// the bytes of INPUT (empty without -i), its standard output goes to
// OUTPUT (/dev/null without -o), its standard error to /dev/null.
//
// The peak is the kernel's count for the child.  A forked child starts as
// a copy of this small program, so the figure cannot fall below what such
// a copy holds; run a trivial command to see that floor.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static const unsigned TIME_LIMIT_SECONDS = 60;

static volatile sig_atomic_t time_is_up;

static void on_alarm(int)
{
    time_is_up = 1;
}

static int usage()
{
    fprintf(stderr, "usage: run_timed [-i INPUT] [-o OUTPUT] COMMAND [ARGUMENT...]\n");
    return 2;
}

// The input is a few bytes; it fits a pipe, so writing cannot block.
static bool read_input(const char *path, char *buf, size_t size, size_t *length)
{
    *length = 0;
    if (!path)
        return true;
    FILE *fp = fopen(path, "rb");
    if (!fp)
        return false;
    *length = fread(buf, 1, size, fp);
    bool whole = feof(fp) && !ferror(fp);
    fclose(fp);
    return whole;
}

static double now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e6 + (double)t.tv_nsec / 1e3;
}

[[noreturn]] static void run_child(char **command, int input_fd, const char *output)
{
    int out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int null = open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0 || setsid() < 0 || dup2(input_fd, STDIN_FILENO) < 0 ||
        dup2(out, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0)
        _exit(126);
    execvp(command[0], command);
    _exit(127);
}

int main(int argc, char **argv)
{
    const char *input = nullptr;
    const char *output = "/dev/null";
    int opt;
    while ((opt = getopt(argc, argv, "+i:o:")) != -1) {
        if (opt == 'i')
            input = optarg;
        else if (opt == 'o')
            output = optarg;
        else
            return usage();
    }
    if (optind >= argc)
        return usage();

    char bytes[4096];
    size_t length;
    if (!read_input(input, bytes, sizeof bytes, &length)) {
        fprintf(stderr, "run_timed: cannot read %s whole\n", input);
        return 2;
    }
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
        perror("run_timed: pipe");
        return 2;
    }

    double start = now_us();
    pid_t child = fork();
    if (child < 0) {
        perror("run_timed: fork");
        return 2;
    }
    if (child == 0) {
        close(pipe_fds[1]);
        run_child(argv + optind, pipe_fds[0], output);
    }
    close(pipe_fds[0]);
    signal(SIGPIPE, SIG_IGN);  // a child that never reads its input
    if (length > 0 && write(pipe_fds[1], bytes, length) != (ssize_t)length)
        perror("run_timed: write");
    close(pipe_fds[1]);

    // A program that hangs must not hang the measurement with it.
    struct sigaction alarm_action = {};
    alarm_action.sa_handler = on_alarm;
    sigaction(SIGALRM, &alarm_action, nullptr);  // no SA_RESTART: wait4 returns
    alarm(TIME_LIMIT_SECONDS);
    int status;
    rusage usage;
    while (wait4(child, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            perror("run_timed: wait4");
            return 2;
        }
        if (time_is_up)
            kill(child, SIGKILL);
    }
    double elapsed = now_us() - start;
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (time_is_up)
        code = 124;
    printf("%.0f %ld %d\n", elapsed, usage.ru_maxrss, code);
    return 0;
}
