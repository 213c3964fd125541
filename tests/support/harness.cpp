/*
 * Starts the tested program in a child process, on pipes or on a pseudo-terminal, and hands back
 * its output and how it ended. A whole piped run goes through start_child, pump and finish_child;
 * PipeSession keeps the first and last step and lets the test exchange bytes in between, and
 * PtySession does the like on a terminal. Both sessions append output to one string and keep a
 * position in it, so an expect looks only past the last match. A program that ends is first waited
 * for unreaped, then its group is killed, then it is reaped: that order keeps its process id from
 * being taken by another.
 */
#include "harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace harness {

// Throws when iconv lacks the encoding or the text has a character CP949 cannot hold, so a
// mistyped expectation fails loudly instead of comparing wrongly.
std::string cp949(const std::string &utf8)
{
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == (iconv_t)-1)
        throw std::runtime_error("iconv has no CP949");
    // Two bytes for each input byte is ample: a Hangul syllable is three bytes in UTF-8 and two in
    // CP949. The extra one keeps the buffer from being empty for an empty text.
    std::string out(utf8.size() * 2 + 1, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t in_left = utf8.size();
    char *put = out.data();
    size_t out_left = out.size();
    size_t done = iconv(cd, &in, &in_left, &put, &out_left);
    // Closed before the result is tested, so that the throw below leaks no converter.
    iconv_close(cd);
    if (done == (size_t)-1)
        throw std::runtime_error("text has no CP949 form: " + utf8);
    // out_left is the room iconv did not use: for one syllable the buffer is 7 bytes, 5 are left,
    // and 2 stay.
    out.resize(out.size() - out_left);
    return out;
}

// Works on bytes after conversion, which holds because no second byte of a CP949 character is a
// line feed. A CR already there is not noticed: CR LF would become CR CR LF, so apply it once.
std::string crlf(const std::string &bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Takes UTF-8 only. Bytes already in CP949, such as a letter echoed back, must go through crlf
// alone.
std::string screen(const std::string &utf8)
{
    return crlf(cp949(utf8));
}

std::string menu()
{
    // Appended rather than "\f" + screen(...): g++ 12 at -O3 warns of an
    // overlapping copy (-Wrestrict) in the inlined prepend, wrongly.
    std::string out = "\f";
    out += screen("*** MENU ***\n1. 게임시작\n2. 단어추가\n3. 종    료\n선 택 : ");
    return out;
}

// Splits at CR LF and counts what breaks that form. "a\r\nb\nc\r\nd" gives the lines "a" and
// "b\nc" and a count of 2: one for the lone LF inside the second line, one for the unended "d",
// which is left out of the lines.
std::vector<std::string> crlf_lines(const std::string &text, size_t *malformed)
{
    std::vector<std::string> lines;
    size_t bad = 0;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            bad++;
            break;
        }
        std::string line = text.substr(start, end - start);
        if (line.find_first_of("\r\n") != std::string::npos)
            bad++;
        lines.push_back(line);
        start = end + 2;
    }
    if (malformed)
        *malformed = bad;
    return lines;
}

bool canonical_echo(const struct termios &settings)
{
    return (settings.c_lflag & ICANON) && (settings.c_lflag & ECHO) && (settings.c_lflag & ISIG);
}

// The mode in which the program gets each byte itself and does its own echo, while ISIG still lets
// the interrupt keys raise signals. Only the flags are looked at, not whether a key such as VINTR
// is disabled.
bool program_edits(const struct termios &settings)
{
    return !(settings.c_lflag & ICANON) && !(settings.c_lflag & ECHO) && (settings.c_lflag & ISIG);
}

bool terminal_as_found(const struct termios &settings)
{
    return canonical_echo(settings) && (settings.c_iflag & IXON) && (settings.c_iflag & ICRNL) &&
           settings.c_cc[VINTR] == 0x03 && settings.c_cc[VQUIT] == 0x1C &&
           settings.c_cc[VSUSP] == 0x1A;
}

bool normal_screen_back(const std::string &transcript)
{
    // Entering and leaving the alternate screen share this prefix, so the last one found tells
    // which came last. A transcript with neither never left the normal screen.
    size_t last = transcript.rfind("\x1b[?1049");
    return last == std::string::npos ||
           transcript.compare(last, LEAVE_ALTERNATE_SCREEN.size(), LEAVE_ALTERNATE_SCREEN) == 0;
}

namespace {

// What the shell loop waits for: in the foreground a change of the program, when stopped a typed
// line, in the background either.
enum JobState { JOB_IN_FOREGROUND, JOB_STOPPED, JOB_IN_BACKGROUND };

// Passes an ended program's status on as a shell does: exit 3 stays 3, death by SIGINT (2) becomes
// 130. Not for the status of a stopped program.
[[noreturn]] void end_as(int status)
{
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
}

// A line typed to the shell, without its line end; exits when the
// terminal is gone.
std::string read_shell_line(int tty)
{
    char line[64];
    ssize_t got = read(tty, line, sizeof line);
    if (got <= 0)
        _exit(121);
    std::string text(line, (size_t)got);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

}  // namespace

// Forks inside the test's child. The new child returns from here and goes on to exec the program;
// the parent never returns, but plays a small shell until the program ends and then exits with its
// status. It needs a controlling terminal, so it fits PtySession and not the piped runs, whose
// setsid leaves them none.
void run_under_job_control()
{
    int tty = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (tty < 0)
        _exit(119);
    // A process outside the foreground group that calls tcsetpgrp is stopped by SIGTTOU unless it
    // ignores it. Both sides of the fork are in that position at some point.
    signal(SIGTTOU, SIG_IGN);
    pid_t program = fork();
    if (program < 0)
        _exit(120);
    if (program == 0) {
        setpgid(0, 0);
        tcsetpgrp(tty, getpid());
        // An ignored signal stays ignored across exec, so the default is put back for the program.
        signal(SIGTTOU, SIG_DFL);
        close(tty);
        return;  // on to run the program
    }
    // Both processes set the group and the foreground, since either may run first after the fork;
    // the later one changes nothing.
    setpgid(program, program);
    tcsetpgrp(tty, program);
    auto say = [tty](const char *text) {
        if (write(tty, text, strlen(text)) < 0)
            _exit(122);
    };
    auto to_foreground = [tty, program] {
        // Terminal first, then SIGCONT: a program woken while still in the background would be
        // stopped again at its next read of the terminal.
        tcsetpgrp(tty, program);
        kill(program, SIGCONT);
    };
    JobState state = JOB_IN_FOREGROUND;
    for (;;) {
        int status;
        if (state == JOB_STOPPED) {
            // Only "bg" leaves the program in the background; another line, an empty one included,
            // brings it to the front.
            if (read_shell_line(tty) == "bg") {
                kill(program, SIGCONT);
                say("[running]\n");
                state = JOB_IN_BACKGROUND;
            } else {
                to_foreground();
                state = JOB_IN_FOREGROUND;
            }
            continue;
        }
        // In the background the shell also reads: a line there brings the
        // job to the foreground at whatever moment it comes.
        bool background = state == JOB_IN_BACKGROUND;
        // WUNTRACED has stops reported as well as the end. In the background WNOHANG returns 0
        // when nothing changed, which leads on to the poll for a typed line.
        pid_t changed = waitpid(program, &status, WUNTRACED | (background ? WNOHANG : 0));
        if (changed == program && !WIFSTOPPED(status))
            end_as(status);
        if (changed == program) {
            // The shell takes the terminal back before it announces the stop, so a test that has
            // seen "[stopped]" can type to the shell at once.
            tcsetpgrp(tty, getpgrp());
            say("[stopped]\n");
            state = JOB_STOPPED;
        } else if (changed < 0 && errno != EINTR) {
            _exit(123);
        } else if (background) {
            struct pollfd typed = {tty, POLLIN, 0};
            // The 5 ms also pace this loop, which would otherwise spin on waitpid while the
            // program runs.
            if (poll(&typed, 1, 5) == 1) {
                read_shell_line(tty);
                to_foreground();
                state = JOB_IN_FOREGROUND;
            }
        }
    }
}

// Does nothing unless run as root, for whom file permission bits refuse little.
void drop_root()
{
    const id_t nobody = 65534;
    if (geteuid() != 0)
        return;
    // The user id goes last: once it is given up, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
        _exit(COULD_NOT_DROP_ROOT);
}

// The action decides what a write past the limit does: with SIG_IGN it fails with EFBIG, with
// SIG_DFL the signal ends the program. Those two survive exec; a handler function would not. The
// limit concerns files, so output through a pipe is not held by it.
void limit_file_size(unsigned long long limit, void (*action)(int))
{
    signal(SIGXFSZ, action);
    struct rlimit size = {(rlim_t)limit, (rlim_t)limit};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0)
        _exit(COULD_NOT_LIMIT_FILES);
}

TempDir::TempDir()
{
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/wordguess-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's in the string's own buffer, so pattern then
    // holds the path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
    // The overload with an error code is used because a destructor must not throw; a failed
    // removal is passed over.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempDir::write(const std::string &name, const std::string &bytes) const
{
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + file(name));
}

// A missing file and an empty one both give an empty string; exists tells them apart.
std::string TempDir::read(const std::string &name) const
{
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// lstat does not follow links, so a symbolic link counts even when its target is missing.
bool TempDir::exists(const std::string &name) const
{
    struct stat st;
    return lstat(file(name).c_str(), &st) == 0;
}

// A variable set to nothing counts as not set.
static const char *program_named()
{
    const char *program = getenv("WORDGUESS_PROGRAM");
    return program && *program ? program : nullptr;
}

// The runner is split at white space, without quoting: "wrap -q" gives wrap, -q and then the
// program. A program named in the environment replaces the test build and the shipped one alike.
static std::vector<std::string> command_for(const char *built)
{
    std::vector<std::string> words;
    if (const char *runner = getenv("WORDGUESS_RUNNER")) {
        std::istringstream split(runner);
        for (std::string word; split >> word;)
            words.push_back(word);
    }
    words.push_back(program_named() ? program_named() : built);
    return words;
}

std::vector<std::string> program_command()
{
    return command_for(WORDGUESS_BINARY);
}

std::vector<std::string> shipped_program_command()
{
    return command_for(WORDGUESS_SHIPPED_BINARY);
}

// Pauses are told only by the separate test build, so not when the environment names a program,
// nor when both paths are the same binary.
bool pauses_counted()
{
    return !program_named() && strcmp(WORDGUESS_BINARY, WORDGUESS_SHIPPED_BINARY) != 0;
}

// The monotonic clock, so that setting the system time cannot stretch or cut a deadline.
static long long now_ms()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

// Sanitizer reports must not pass for the program's own exit status 1.
// The locale variables name the terminal's encoding: whatever the tests run
// under, a terminal takes the program's CP949 bytes as they are unless a
// test names another locale.
static void set_child_environment(const std::vector<std::string> &env)
{
    // The last argument 0 keeps options the caller has set already; LANG below is replaced in any
    // case.
    setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=1", 0);
    setenv("UBSAN_OPTIONS", "exitcode=87:print_stacktrace=1", 0);
    // LC_ALL and LC_CTYPE take precedence over LANG and would hide the value set here.
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "ko_KR.CP949", 1);
    // The test's own pairs come last and so win over the defaults. Each is split at its first '=':
    // "A=b=c" sets A to "b=c".
    for (const std::string &pair : env) {
        size_t eq = pair.find('=');
        setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
    }
}

// With a report descriptor, the program runs behind the peak_rss launcher,
// which writes the program's peak memory there.
[[noreturn]] static void exec_program(const std::string &dir, const std::vector<std::string> &env,
                                      int report_fd = -1,
                                      const std::vector<std::string> &command = {})
{
    // The change of directory comes before exec, so a relative path with a slash in the command is
    // looked up from dir. Exit status 126 tells that this step failed, 127 that exec did.
    if (chdir(dir.c_str()) != 0)
        _exit(126);
    set_child_environment(env);
    std::vector<std::string> words = command.empty() ? program_command() : command;
    if (report_fd >= 0) {
        // The report pipe was made close-on-exec; the launcher must inherit this end.
        fcntl(report_fd, F_SETFD, 0);
        words.insert(words.begin(), {WORDGUESS_PEAK_RSS, std::to_string(report_fd)});
    }
    // argv points into the strings of words, so words must not change from here on.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

// A program started for a test is the leader of a session and process
// group of its own (setsid, forkpty).  Whatever it started goes with it,
// when it ends and when the test ends or fails: a test must not leave a
// game running.  Called while the leader is not yet reaped, so that its
// process id cannot name another group.
static void end_group(pid_t leader)
{
    // An id of -1 or 0 must not reach kill, where it means every process or the caller's own
    // group.
    if (leader <= 0)
        return;
    killpg(leader, SIGKILL);
    kill(leader, SIGKILL);  // not yet its own group leader, just after fork
}

// As end_group, and every other group of the program's session too: a
// shell in the pseudo-terminal puts each job in a group of its own.
static void end_session(pid_t leader, int master)
{
    if (leader <= 0)
        return;
    // The foreground group is asked for first, and the tests' own group is spared.
    pid_t foreground = tcgetpgrp(master);
    if (foreground > 0 && foreground != getpgrp())
        killpg(foreground, SIGKILL);
    // The leader's process id is also the session's id. Entries of /proc that are not numbers come
    // out of atol as 0 and are skipped.
    if (DIR *processes = opendir("/proc")) {
        while (dirent *entry = readdir(processes)) {
            pid_t pid = (pid_t)atol(entry->d_name);
            if (pid > 0 && getsid(pid) == leader)
                kill(pid, SIGKILL);
        }
        closedir(processes);
    }
    end_group(leader);
}

static void record_status(int status, RunResult *result)
{
    if (WIFEXITED(status)) {
        result->exited = true;
        result->exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        result->signal = WTERMSIG(status);
    }
}

// One program of run_piped_together and the ends of its pipes still open.
struct PipedChild {
    // Not owned: the options must outlive the child's run.
    const RunOptions *options;
    pid_t pid = -1;
    int in_fd = -1;      // its standard input, until all is sent
    int out_fd = -1;     // its standard output, until its end
    int report_fd = -1;  // the peak_rss launcher's figure
    size_t sent = 0;
    long long deadline = 0;
    RunResult result;
};

static void start_child(PipedChild *child)
{
    const RunOptions &options = *child->options;
    int to_child[2], from_child[2];
    // Close-on-exec matters when several programs run together: one started later would otherwise
    // inherit the write end of an earlier one's input, which then would not see its end. The dup2
    // copies do not carry the flag and so survive exec.
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    int report[2] = {-1, -1};
    if (options.measure_memory && pipe2(report, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setsid();  // no controlling terminal, as in CI
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        // The tests ignore SIGPIPE, and that would pass through exec to the program.
        signal(SIGPIPE, SIG_DFL);
        if (options.in_child)
            options.in_child();
        exec_program(options.dir, options.env, report[1], options.command);
    }
    // The parent lets go of the child's ends; while it held the output's write end itself, it
    // would never read an end of output.
    close(to_child[0]);
    close(from_child[1]);
    if (report[1] >= 0)
        close(report[1]);
    // With a blocking write, a large input could leave both sides stuck, the tests on a full input
    // pipe and the program on a full output pipe.
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);

    child->pid = pid;
    child->in_fd = to_child[1];
    child->out_fd = from_child[0];
    child->report_fd = report[0];
    child->deadline = now_ms() + options.timeout_ms;
}

// An out_fd of -1 marks the child as done for pump; its process and report are left to
// finish_child.
static void stop_pumping(PipedChild *child)
{
    if (child->in_fd >= 0)
        close(child->in_fd);
    child->in_fd = -1;
    close(child->out_fd);
    child->out_fd = -1;
}

// Writes as much as the pipe takes now and keeps the place in sent. When all is sent the pipe is
// closed, which is the program's end of input. An error such as EPIPE counts as all sent; a full
// pipe is tried again on a later round.
static void send_input(PipedChild *child)
{
    const std::string &input = child->options->input;
    ssize_t put = write(child->in_fd, input.data() + child->sent, input.size() - child->sent);
    if (put > 0)
        child->sent += (size_t)put;
    if (put < 0 && errno != EAGAIN)
        child->sent = input.size();  // the program stopped reading
    if (child->sent == input.size()) {
        close(child->in_fd);
        child->in_fd = -1;
    }
}

static void take_output(PipedChild *child)
{
    char chunk[65536];
    ssize_t got = read(child->out_fd, chunk, sizeof chunk);
    if (got > 0)
        child->result.out.append(chunk, (size_t)got);
    else if (!(got < 0 && errno == EINTR))
        stop_pumping(child);
}

// Feeds every program its input and gathers its output until each has
// closed its output or run out of time.
static void pump(std::vector<PipedChild> &children)
{
    for (;;) {
        std::vector<struct pollfd> fds;
        std::vector<PipedChild *> owners;
        long long wait = -1;
        for (PipedChild &child : children) {
            if (child.out_fd < 0)
                continue;
            long long left = child.deadline - now_ms();
            if (left <= 0) {
                // Output gathered before the time ran out stays in the result.
                child.result.timed_out = true;
                end_group(child.pid);  // the launcher's child too
                stop_pumping(&child);
                continue;
            }
            // The shortest time left decides: with 300 ms and 120 ms left the poll waits 120, and
            // the next round ends the second program.
            wait = wait < 0 || left < wait ? left : wait;
            // Input first: a program that closes its output at once still
            // gets what is ready for it.
            if (child.in_fd >= 0) {
                fds.push_back({child.in_fd, POLLOUT, 0});
                owners.push_back(&child);
            }
            fds.push_back({child.out_fd, POLLIN, 0});
            owners.push_back(&child);
        }
        if (fds.empty())
            return;
        if (poll(fds.data(), fds.size(), (int)wait) < 0 && errno != EINTR)
            throw std::runtime_error("poll failed");
        for (size_t i = 0; i < fds.size(); i++) {
            PipedChild *child = owners[i];
            // A hang-up or error counts as ready too: the read or write that follows meets it and
            // closes the pipe.
            if (!(fds[i].revents & (POLLIN | POLLOUT | POLLHUP | POLLERR)))
                continue;
            if (fds[i].fd == child->in_fd)
                send_input(child);
            else if (fds[i].fd == child->out_fd)
                take_output(child);
        }
    }
}

// Waits until the program has ended, without reaping it: its process id,
// and so its group's, stays taken until what it left behind is ended.
static bool has_ended(pid_t pid, int options)
{
    // Zeroed because waitid with WNOHANG succeeds even when nothing has ended, and then leaves
    // si_pid at 0.
    siginfo_t info = {};
    for (;;) {
        if (waitid(P_PID, (id_t)pid, &info, WEXITED | WNOWAIT | options) == 0)
            return info.si_pid == pid;
        if (errno != EINTR)
            return true;  // nothing to wait for
    }
}

static void finish_child(PipedChild *child)
{
    has_ended(child->pid, 0);
    end_group(child->pid);
    int status = 0;
    while (waitpid(child->pid, &status, 0) < 0 && errno == EINTR) {
    }
    record_status(status, &child->result);
    // The launcher has ended by now, so its figure is already in the pipe. With nothing written,
    // the result keeps its initial value.
    if (child->report_fd >= 0) {
        char figure[32] = {};
        if (read(child->report_fd, figure, sizeof figure - 1) > 0)
            child->result.peak_rss_kib = atol(figure);
        close(child->report_fd);
    }
}

// All programs are started before any is fed, so they run side by side; the results come in the
// order of runs. SIGPIPE stays ignored in the calling process afterwards.
std::vector<RunResult> run_piped_together(const std::vector<RunOptions> &runs)
{
    signal(SIGPIPE, SIG_IGN);  // a program may end before reading it all
    // Sized once and not grown, since pump keeps pointers to the elements.
    std::vector<PipedChild> children(runs.size());
    for (size_t i = 0; i < runs.size(); i++) {
        children[i].options = &runs[i];
        start_child(&children[i]);
        if (runs[i].input.empty()) {
            close(children[i].in_fd);
            children[i].in_fd = -1;
        }
    }
    pump(children);
    std::vector<RunResult> results;
    for (PipedChild &child : children) {
        finish_child(&child);
        results.push_back(std::move(child.result));
    }
    return results;
}

RunResult run_piped(const RunOptions &options)
{
    return run_piped_together({options})[0];
}

RunResult run_piped(const std::string &dir, const std::string &input)
{
    RunOptions options;
    options.dir = dir;
    options.input = input;
    return run_piped(options);
}

// Takes over the descriptors of a child started as for a piped run, but not its deadline: expect
// and wait_exit each bring their own. Input stays open after the first bytes, until close_input or
// wait_exit.
PipeSession::PipeSession(const RunOptions &options) : options_(options)
{
    PipedChild child;
    child.options = &options_;
    start_child(&child);
    pid_ = child.pid;
    in_ = child.in_fd;
    out_ = child.out_fd;
    report_ = child.report_fd;
    fcntl(out_, F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);  // the program may end before reading it all
    send(options_.input);
}

PipeSession::~PipeSession()
{
    if (!ended_) {
        end_group(pid_);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, report_})
        if (fd >= 0)
            close(fd);
}

// Waits up to timeout_ms for output, or for room for input when sending;
// takes in what came.  False once the output has ended.
bool PipeSession::pump(int timeout_ms, bool sending)
{
    if (out_ < 0)
        return false;
    struct pollfd fds[2] = {{out_, POLLIN, 0}, {in_, POLLOUT, 0}};
    // Running out of time also returns true; callers measure their own deadlines.
    if (poll(fds, sending && in_ >= 0 ? 2 : 1, timeout_ms) <= 0)
        return true;
    // Output is taken in while sending too, so that a program stuck on a full output pipe can get
    // back to reading.
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char chunk[65536];
        ssize_t got = read(out_, chunk, sizeof chunk);
        if (got > 0) {
            result_.out.append(chunk, (size_t)got);
        } else if (!(got < 0 && (errno == EINTR || errno == EAGAIN))) {
            close(out_);
            out_ = -1;
            return false;
        }
    }
    return true;
}

// On output "A B A", expecting "A" twice moves consumed_ to 1 and then to 5; "B" would no longer
// be found. A failed expect leaves the place where it was.
bool PipeSession::expect(const std::string &bytes, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        size_t at = result_.out.find(bytes, consumed_);
        if (at != std::string::npos) {
            consumed_ = at + bytes.size();
            return true;
        }
        // A pump that returns false has added no bytes, so all that came before the end has been
        // searched.
        long long left = deadline - now_ms();
        if (left <= 0 || !pump((int)left, false))
            return false;
    }
}

void PipeSession::send(const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size() && in_ >= 0) {
        ssize_t put = write(in_, bytes.data() + sent, bytes.size() - sent);
        if (put > 0) {
            sent += (size_t)put;
        } else if (put < 0 && errno == EAGAIN) {
            // The 1000 ms is only the length of one wait: a slow reader is tried again, and
            // sending stops once the output has ended.
            if (!pump(1000, true) && out_ < 0)
                return;  // nobody reads any more
        } else if (!(put < 0 && errno == EINTR)) {
            return;
        }
    }
}

void PipeSession::close_input()
{
    if (in_ >= 0)
        close(in_);
    in_ = -1;
}

// Closes the input, reads the output to its end and reaps the program, so it is called once, as
// the last step.
bool PipeSession::wait_exit(int timeout_ms)
{
    close_input();
    long long deadline = now_ms() + timeout_ms;
    while (out_ >= 0) {
        long long left = deadline - now_ms();
        if (left <= 0) {
            result_.timed_out = true;
            // Killed here so that the wait in finish_child comes to an end.
            end_group(pid_);
            break;
        }
        pump((int)left, false);
    }
    PipedChild child;
    child.pid = pid_;
    child.report_fd = report_;
    child.result = std::move(result_);
    finish_child(&child);
    result_ = std::move(child.result);
    // finish_child has closed this descriptor; the destructor must not close it again.
    report_ = -1;
    ended_ = true;
    return !result_.timed_out;
}

// forkpty makes the child a session leader with the new terminal as its controlling one, and puts
// its standard error there too, which the piped runs leave alone.
PtySession::PtySession(const std::string &dir, const std::vector<std::string> &env,
                       const std::function<void()> &in_child,
                       const std::vector<std::string> &command)
{
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0)
        throw std::runtime_error("forkpty failed");
    if (pid_ == 0) {
        signal(SIGPIPE, SIG_DFL);  // as a player's shell leaves it, whatever the tests set
        if (in_child)
            in_child();
        exec_program(dir, env, -1, command);
    }
    // Programs started later must not hold this terminal open.
    fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession()
{
    if (!ended_) {
        // Needs master_ still open, to ask for the foreground group.
        end_session(pid_, master_);
        waitpid(pid_, nullptr, 0);
    }
    close(master_);
}

void PtySession::read_available(int timeout_ms)
{
    struct pollfd ready = {master_, POLLIN, 0};
    if (poll(&ready, 1, timeout_ms) <= 0)
        return;
    char chunk[4096];
    // At most one chunk a call; callers loop. Once no process holds the terminal open, poll
    // returns at once and read gives EIO, so the short sleep below keeps those loops from
    // spinning.
    ssize_t got = read(master_, chunk, sizeof chunk);
    if (got > 0)
        all_.append(chunk, (size_t)got);
    else if (got < 0 && errno == EIO)
        usleep(10000);  // the program has closed the terminal
}

// Unlike the pipe's expect, this one does not end early when the program closes its output; it
// waits out the time.
bool PtySession::expect(const std::string &bytes, int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        size_t at = all_.find(bytes, consumed_);
        if (at != std::string::npos) {
            consumed_ = at + bytes.size();
            return true;
        }
        long long left = deadline - now_ms();
        if (left <= 0)
            return false;
        read_available((int)left);
    }
}

// Waits the full time even if output comes early, and returns all that no expect has passed yet,
// including what came before the call.
std::string PtySession::collect(int ms)
{
    long long deadline = now_ms() + ms;
    for (long long left; (left = deadline - now_ms()) > 0;)
        read_available((int)left);
    std::string came = all_.substr(consumed_);
    consumed_ = all_.size();
    return came;
}

// The bytes pass through the terminal as typed keys: 0x03 raises SIGINT if ISIG is on and VINTR is
// still set to it.
void PtySession::send(const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        ssize_t put = write(master_, bytes.data() + sent, bytes.size() - sent);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return;
        sent += (size_t)put;
    }
}

bool PtySession::expect_key_wait(int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        struct termios settings = terminal_settings();
        // A key wait shows itself in the settings: no line mode, and the interrupt key disabled,
        // which tells it from the mode where the program edits a line.
        if (!(settings.c_lflag & ICANON) && settings.c_cc[VINTR] == _POSIX_VDISABLE)
            break;
        long long left = deadline - now_ms();
        if (left <= 0)
            return false;
        // A change of settings wakes no poll, so the wait is cut into slices of 10 ms; output is
        // taken in meanwhile.
        read_available(left < 10 ? (int)left : 10);
    }
    return true;
}

// Waits until the number of bytes the terminal holds for the program
// satisfies done; false if it did not within the time.
bool PtySession::expect_unread(const std::function<bool(int)> &done, int timeout_ms)
{
    // Asked at the program's side of the terminal, because the master's count is of output waiting
    // for the tests. O_NOCTTY keeps it from becoming the tests' controlling terminal.
    int terminal = open(ptsname(master_), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (terminal < 0)
        return false;
    long long deadline = now_ms() + timeout_ms;
    bool seen = false;
    for (;;) {
        int unread = 0;
        if (ioctl(terminal, FIONREAD, &unread) == 0 && done(unread)) {
            seen = true;
            break;
        }
        long long left = deadline - now_ms();
        if (left <= 0)
            break;
        read_available(left < 5 ? (int)left : 5);
    }
    close(terminal);
    return seen;
}

// True at once when nothing is waiting, so it tells something only after a send.
bool PtySession::expect_input_taken(int timeout_ms)
{
    return expect_unread([](int unread) { return unread == 0; }, timeout_ms);
}

// More than asked for will do: 3 unread bytes satisfy a request for 2.
bool PtySession::expect_input_queued(int bytes, int timeout_ms)
{
    return expect_unread([bytes](int unread) { return unread >= bytes; }, timeout_ms);
}

// Watches the process the session started. Under run_under_job_control that is the shell, and the
// program's stop shows as "[stopped]" instead.
bool PtySession::expect_stopped(int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    for (;;) {
        siginfo_t info = {};
        // WNOWAIT leaves the report in place, so a later call sees the same stop again.
        if (waitid(P_PID, (id_t)pid_, &info, WSTOPPED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid_ && info.si_code == CLD_STOPPED)
            return true;
        long long left = deadline - now_ms();
        if (left <= 0)
            return false;
        read_available(left < 10 ? (int)left : 10);
    }
}

// Looks and reads by turns instead of blocking, since a program with a full terminal could not
// end. When time runs out the program is left running, for another call or the destructor.
bool PtySession::wait_exit(int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    while (!ended_) {
        int status = 0;
        if (has_ended(pid_, WNOHANG)) {
            // Before the reaping, while the leader's id still names its session.
            end_session(pid_, master_);
            waitpid(pid_, &status, 0);
            ended_ = true;
            RunResult result;
            record_status(status, &result);
            exit_code_ = result.exit_code;
            signal_ = result.signal;
            break;
        }
        long long left = deadline - now_ms();
        if (left <= 0)
            return false;
        read_available(left < 20 ? (int)left : 20);
    }
    // Whatever was written before the end is still to be read.
    for (int i = 0; i < 5; i++)
        read_available(0);
    return true;
}

// Both ends of a pseudo-terminal share one set of settings on Linux, so the master shows what the
// program has set.
struct termios PtySession::terminal_settings() const
{
    struct termios settings = {};
    tcgetattr(master_, &settings);
    return settings;
}

// Reaches the started process alone, not its group.
void PtySession::kill_with(int signal_number)
{
    kill(pid_, signal_number);
}

pid_t PtySession::foreground_group() const
{
    return tcgetpgrp(master_);
}

// The kernel sends nothing when the size is unchanged; the second signal goes out even then.
void PtySession::resize(unsigned short rows, unsigned short columns)
{
    struct winsize size = {};
    size.ws_row = rows;
    size.ws_col = columns;
    ioctl(master_, TIOCSWINSZ, &size);  // signals the terminal's foreground group
    kill(pid_, SIGWINCH);               // and the program, wherever it runs
}

}  // namespace harness
