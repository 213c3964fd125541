// Fuzz target: the whole program, with any bytes as its standard input and
// as dic.txt.
//
// The input is split by a length prefix: two bytes, little-endian, give the
// length of dic.txt (0xFFFF: there is none), then come its bytes, then
// standard input.  Each run forks; the child is the program, in a new
// session (no terminal) in a folder of its own, reading a file as standard
// input.  Afterwards the run must have ended by the end-of-input rule (exit
// status 1, no signal, no hang), every line feed it wrote must follow a
// carriage return, and dic.txt must hold what it held before, unchanged,
// followed only by whole added lines: word CR LF.
//
// The runs are forked by a small server process, itself forked before
// libFuzzer grows: forking a large sanitized process costs more than the
// run.  Each run's coverage is copied back into this process, so that
// libFuzzer learns from the program's paths as if it ran here.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "coverage_counters.h"

int wordguess_main(int argc, char **argv);

extern "C" {
// A sanitizer report must not pass for the program's own exit status 1.
const char *__asan_default_options()
{
    return "exitcode=86";
}
const char *__ubsan_default_options()
{
    return "exitcode=87:print_stacktrace=1";
}
}

namespace {

const uint16_t NO_FILE = 0xFFFF;
const unsigned CHILD_SECONDS = 10;  // far more than any run needs
const size_t MAX_WORD = 39;

std::string work_dir;
std::string list_path;
uint8_t *child_counters;  // shared with the runs
int input_fd;             // standard input of the runs, a memory file
int output_fd;            // their standard output, likewise
int to_server = -1;       // a byte: start a run
int from_server = -1;     // the run's wait status

[[noreturn]] void fail(const char *what, const std::string &detail = "")
{
    fprintf(stderr, "dialogue: %s %s\n", what, detail.c_str());
    abort();
}

bool read_file(const std::string &path, std::string *bytes)
{
    FILE *fp = fopen(path.c_str(), "rb");
    if (!fp)
        return false;
    bytes->clear();
    char chunk[4096];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, fp)) > 0;)
        bytes->append(chunk, got);
    fclose(fp);
    return true;
}

void write_file(const std::string &path, const uint8_t *data, size_t size)
{
    FILE *fp = fopen(path.c_str(), "wb");
    if (!fp || fwrite(data, 1, size, fp) != size || fclose(fp) != 0)
        fail("cannot write", path);
}

void fill_memory_file(int fd, const uint8_t *data, size_t size)
{
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != (ssize_t)size))
        fail("cannot fill a memory file");
}

// In the child, at the program's exit: hand the coverage over, and end
// before libFuzzer's own exit handling, which would take the exit for the
// target's.
void child_exits(int status, void *)
{
    memcpy(child_counters, coverage_counters(), coverage_counter_count());
    _exit(status);
}

[[noreturn]] void run_program()
{
    setsid();  // no controlling terminal: the key wait returns at once
    if (chdir(work_dir.c_str()) != 0)
        _exit(120);
    // The memory files' offsets are shared with this process: rewind.
    lseek(input_fd, 0, SEEK_SET);
    lseek(output_fd, 0, SEEK_SET);
    dup2(input_fd, STDIN_FILENO);
    dup2(output_fd, STDOUT_FILENO);
    close(input_fd);
    close(output_fd);
    close(to_server);
    close(from_server);
    for (int sig : {SIGALRM, SIGINT, SIGTERM, SIGHUP, SIGXFSZ, SIGUSR1, SIGUSR2, SIGPIPE})
        signal(sig, SIG_DFL);
    alarm(CHILD_SECONDS);
    on_exit(child_exits, nullptr);
    char name[] = "wordguess";
    char *argv[] = {name, nullptr};
    wordguess_main(1, argv);
    _exit(121);  // never reached: the program ends only by exit
}

// read and write, again when a signal comes: libFuzzer's timer ticks.
bool transfer(ssize_t (*call)(int, void *, size_t), int fd, void *bytes, size_t size)
{
    ssize_t done;
    do
        done = call(fd, bytes, size);
    while (done < 0 && errno == EINTR);
    return done == (ssize_t)size;
}

ssize_t write_bytes(int fd, void *bytes, size_t size)
{
    return write(fd, bytes, size);
}

// The server: one run for each byte that comes, its status sent back.  It
// ends with this process, when the pipe closes.
[[noreturn]] void serve_runs()
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    char start;
    while (transfer(read, to_server, &start, 1)) {
        memset(child_counters, 0, coverage_counter_count());
        pid_t pid = fork();
        if (pid == 0)
            run_program();
        int status = -1;
        while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!transfer(write_bytes, from_server, &status, sizeof status))
            break;
    }
    _exit(0);
}

void start_server()
{
    int commands[2], statuses[2];
    if (pipe(commands) != 0 || pipe(statuses) != 0)
        fail("pipe");
    pid_t pid = fork();
    if (pid < 0)
        fail("fork");
    if (pid == 0) {
        close(commands[1]);
        close(statuses[0]);
        to_server = commands[0];
        from_server = statuses[1];
        serve_runs();
    }
    close(commands[0]);
    close(statuses[1]);
    to_server = commands[1];
    from_server = statuses[0];
}

int run_once()
{
    int status = 0;
    char start = 'r';
    if (!transfer(write_bytes, to_server, &start, 1) ||
        !transfer(read, from_server, &status, sizeof status))
        fail("the run server is gone");
    if (status == -1)
        fail("the run server cannot fork");
    return status;
}

// The run's coverage, as though the program had run in this process.
void take_coverage()
{
    uint8_t *counters = coverage_counters();
    for (size_t i = 0; i < coverage_counter_count(); i++)
        if (child_counters[i] > counters[i])
            counters[i] = child_counters[i];
}

// What the program printed: each line feed as CR LF.
void check_output()
{
    std::string out;
    char chunk[65536];
    for (ssize_t got; (got = pread(output_fd, chunk, sizeof chunk, (off_t)out.size())) > 0;)
        out.append(chunk, (size_t)got);
    for (size_t i = 0; i < out.size(); i++)
        if (out[i] == '\n' && (i == 0 || out[i - 1] != '\r'))
            fail("bare line feed in the output at", std::to_string(i));
}

// A line added by the program: an upper-cased typed line of at most 39
// bytes, without a zero byte, then CR LF.
bool whole_added_lines(const std::string &rest)
{
    size_t start = 0;
    while (start < rest.size()) {
        size_t end = rest.find('\n', start);
        if (end == std::string::npos || end == start || rest[end - 1] != '\r')
            return false;
        std::string word = rest.substr(start, end - 1 - start);
        if (word.size() > MAX_WORD || word.find('\0') != std::string::npos)
            return false;
        for (char c : word)
            if (c >= 'a' && c <= 'z')
                return false;
        start = end + 1;
    }
    return true;
}

// before, then whole added lines.  Adding may first drop a final 0x1A and
// end an unfinished last line with CR LF, so that the words added can be
// read back.
void check_list(bool existed, const std::string &before)
{
    std::string after;
    if (!read_file(list_path, &after)) {
        if (existed)
            fail("dic.txt is gone");
        return;
    }
    std::string kept = before;
    if (after.compare(0, kept.size(), kept) != 0 && !kept.empty() && kept.back() == '\x1A')
        kept.pop_back();
    if (after.compare(0, kept.size(), kept) != 0)
        fail("the old content changed");
    std::string rest = after.substr(kept.size());
    if (!rest.empty() && !kept.empty() && kept.back() != '\n') {
        if (rest.compare(0, 2, "\r\n") != 0)
            fail("added to an unfinished line");
        rest.erase(0, 2);
    }
    if (!whole_added_lines(rest))
        fail("added something other than whole lines");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    const char *base = getenv("TMPDIR");
    work_dir = std::string(base && *base ? base : "/tmp") + "/wordguess-fuzz-XXXXXX";
    if (!mkdtemp(work_dir.data()))
        fail("mkdtemp");
    list_path = work_dir + "/dic.txt";
    void *shared = mmap(nullptr, coverage_counter_count(), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        fail("mmap");
    child_counters = (uint8_t *)shared;
    input_fd = memfd_create("stdin", 0);
    output_fd = memfd_create("stdout", 0);
    if (input_fd < 0 || output_fd < 0)
        fail("memfd");
    start_server();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    size_t prefix = size < 2 ? size : 2;
    size_t list_size = size < 2 ? NO_FILE : data[0] | (size_t)data[1] << 8;
    bool existed = list_size != NO_FILE;
    if (!existed || list_size > size - prefix)
        list_size = existed ? size - prefix : 0;
    const uint8_t *list = data + prefix;
    const uint8_t *input = list + list_size;
    size_t input_size = size - prefix - list_size;

    if (unlink(list_path.c_str()) != 0 && errno != ENOENT)
        fail("cannot clear dic.txt");
    std::string before((const char *)list, list_size);
    if (existed)
        write_file(list_path, list, list_size);

    fill_memory_file(input_fd, input, input_size);
    fill_memory_file(output_fd, nullptr, 0);
    int status = run_once();
    take_coverage();

    if (WIFSIGNALED(status))
        fail(WTERMSIG(status) == SIGALRM ? "hangs" : "killed by signal",
             std::to_string(WTERMSIG(status)));
    if (WEXITSTATUS(status) != 1)
        fail("exit status", std::to_string(WEXITSTATUS(status)));
    check_output();
    check_list(existed, before);
    return 0;
}
