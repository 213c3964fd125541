#include "harness.h"

#include <fcntl.h>
#include <iconv.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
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

std::string cp949(const std::string &utf8)
{
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == (iconv_t)-1)
        throw std::runtime_error("iconv has no CP949");
    std::string out(utf8.size() * 2 + 1, '\0');
    char *in = const_cast<char *>(utf8.data());
    size_t in_left = utf8.size();
    char *put = out.data();
    size_t out_left = out.size();
    size_t done = iconv(cd, &in, &in_left, &put, &out_left);
    iconv_close(cd);
    if (done == (size_t)-1)
        throw std::runtime_error("text has no CP949 form: " + utf8);
    out.resize(out.size() - out_left);
    return out;
}

std::string screen(const std::string &utf8)
{
    std::string out;
    for (char c : cp949(utf8)) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

std::string menu()
{
    return "\f" + screen("*** MENU ***\n1. 게임시작\n2. 단어추가\n3. 종    료\n선 택 : ");
}

TempDir::TempDir()
{
    const char *base = getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/wordguess-test-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir()
{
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

std::string TempDir::read(const std::string &name) const
{
    std::ifstream in(file(name), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool TempDir::exists(const std::string &name) const
{
    struct stat st;
    return lstat(file(name).c_str(), &st) == 0;
}

std::vector<std::string> program_command()
{
    std::vector<std::string> words;
    if (const char *runner = getenv("WORDGUESS_RUNNER")) {
        std::istringstream split(runner);
        for (std::string word; split >> word;)
            words.push_back(word);
    }
    const char *program = getenv("WORDGUESS_PROGRAM");
    words.push_back(program && *program ? program : WORDGUESS_BINARY);
    return words;
}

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
    setenv("ASAN_OPTIONS", "exitcode=86:detect_leaks=1", 0);
    setenv("UBSAN_OPTIONS", "exitcode=87:print_stacktrace=1", 0);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", "ko_KR.CP949", 1);
    for (const std::string &pair : env) {
        size_t eq = pair.find('=');
        setenv(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str(), 1);
    }
}

[[noreturn]] static void exec_program(const std::string &dir, const std::vector<std::string> &env)
{
    if (chdir(dir.c_str()) != 0)
        _exit(126);
    set_child_environment(env);
    std::vector<std::string> words = program_command();
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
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

RunResult run_piped(const RunOptions &options)
{
    int to_child[2], from_child[2];
    if (pipe2(to_child, O_CLOEXEC) != 0 || pipe2(from_child, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        setsid();  // no controlling terminal, as in CI
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        signal(SIGPIPE, SIG_DFL);
        if (options.in_child)
            options.in_child();
        exec_program(options.dir, options.env);
    }
    close(to_child[0]);
    close(from_child[1]);
    fcntl(to_child[1], F_SETFL, O_NONBLOCK);
    signal(SIGPIPE, SIG_IGN);  // the program may end before reading it all

    RunResult result;
    size_t sent = 0;
    int in_fd = to_child[1];
    if (options.input.empty()) {
        close(in_fd);
        in_fd = -1;
    }
    long long deadline = now_ms() + options.timeout_ms;
    char chunk[65536];
    for (;;) {
        long long left = deadline - now_ms();
        if (left <= 0) {
            result.timed_out = true;
            kill(pid, SIGKILL);
            break;
        }
        struct pollfd fds[2] = {{from_child[0], POLLIN, 0}, {in_fd, POLLOUT, 0}};
        if (poll(fds, in_fd >= 0 ? 2 : 1, (int)left) < 0 && errno != EINTR)
            break;
        if (in_fd >= 0 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t put = write(in_fd, options.input.data() + sent, options.input.size() - sent);
            if (put > 0)
                sent += (size_t)put;
            if (put < 0 && errno != EAGAIN) {
                sent = options.input.size();  // the program stopped reading
            }
            if (sent == options.input.size()) {
                close(in_fd);
                in_fd = -1;
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t got = read(from_child[0], chunk, sizeof chunk);
            if (got <= 0)
                break;
            result.out.append(chunk, (size_t)got);
        }
    }
    if (in_fd >= 0)
        close(in_fd);
    close(from_child[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    record_status(status, &result);
    return result;
}

RunResult run_piped(const std::string &dir, const std::string &input)
{
    RunOptions options;
    options.dir = dir;
    options.input = input;
    return run_piped(options);
}

PtySession::PtySession(const std::string &dir, const std::vector<std::string> &env)
{
    struct winsize size = {};
    size.ws_row = 24;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0)
        throw std::runtime_error("forkpty failed");
    if (pid_ == 0)
        exec_program(dir, env);
    fcntl(master_, F_SETFD, FD_CLOEXEC);
}

PtySession::~PtySession()
{
    if (!ended_) {
        kill(pid_, SIGKILL);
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
    ssize_t got = read(master_, chunk, sizeof chunk);
    if (got > 0)
        all_.append(chunk, (size_t)got);
    else if (got < 0 && errno == EIO)
        usleep(10000);  // the program has closed the terminal
}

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

std::string PtySession::collect(int ms)
{
    long long deadline = now_ms() + ms;
    for (long long left; (left = deadline - now_ms()) > 0;)
        read_available((int)left);
    std::string came = all_.substr(consumed_);
    consumed_ = all_.size();
    return came;
}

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
    while (terminal_settings().c_lflag & ECHO) {
        long long left = deadline - now_ms();
        if (left <= 0)
            return false;
        read_available(left < 10 ? (int)left : 10);
    }
    return true;
}

bool PtySession::wait_exit(int timeout_ms)
{
    long long deadline = now_ms() + timeout_ms;
    while (!ended_) {
        int status;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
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

struct termios PtySession::terminal_settings() const
{
    struct termios settings = {};
    tcgetattr(master_, &settings);
    return settings;
}

void PtySession::kill_with(int signal_number)
{
    kill(pid_, signal_number);
}

}  // namespace harness
