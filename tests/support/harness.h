// Drives the built program the way a player does: through pipes with no
// controlling terminal, or in a pseudo-terminal, comparing bytes.
//
// The program is the built binary, or the command in WORDGUESS_PROGRAM
// (a path), run behind the words of WORDGUESS_RUNNER when that is set
// (for example "wine64"), so the same tests serve other builds.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <functional>
#include <string>
#include <vector>

namespace harness {

// The bytes of a UTF-8 text in CP949, each "\n" written as "\r\n": what the
// program prints for that text.
std::string screen(const std::string &utf8);

// Each "\n" written as "\r\n": as the program writes bytes, and as a
// terminal shows them (it adds a CR before each LF it is given).
std::string crlf(const std::string &bytes);

// The CP949 bytes of a UTF-8 text, unchanged otherwise.
std::string cp949(const std::string &utf8);

// The menu as printed after a clear: form feed, the five texts.
std::string menu();

// A list's lines, split at each CR LF and without it.  malformed, when
// given, counts the lines that hold another CR or LF and an unfinished last
// line (which is left out).
std::vector<std::string> crlf_lines(const std::string &text, size_t *malformed = nullptr);

// What the program writes to a terminal around its screens: the alternate
// screen is entered before the first clear and left on the way out.
const std::string TERMINAL_CLEAR = "\x1b[H\x1b[2J";
const std::string ENTER_ALTERNATE_SCREEN = "\x1b[?1049h";
const std::string LEAVE_ALTERNATE_SCREEN = "\x1b[?1049l";

// True when the terminal is back in its line mode: canonical, echo, signals.
bool canonical_echo(const struct termios &settings);

// True while the program edits lines itself: no canonical mode, no echo by
// the terminal, Ctrl+C and Ctrl+Z still signals.
bool program_edits(const struct termios &settings);

// True when the terminal is as a new pseudo-terminal starts: canonical,
// echo, signals with the usual Ctrl+C and Ctrl+\\, flow control, CR read
// as LF.
bool terminal_as_found(const struct termios &settings);

// True when the last switch of screens in a transcript, if any, left the
// alternate screen.
bool normal_screen_back(const std::string &transcript);

// For PtySession's in_child: a small job-control shell around the
// program, in the terminal's session leader.  It runs the program as a
// job of its own in the foreground.  When the job stops, the shell takes
// the terminal, writes "[stopped]" and reads a line: "bg" continues the
// job in the background (it writes "[running]"), any other line in the
// foreground.  A job in the background is watched: when it stops, the
// shell writes "[stopped]" and reads a line again; a line typed meanwhile
// brings it to the foreground at once, with a continue, as `fg` does.  It
// ends as the program ends.  Returns in the program's process, whose
// standard input stays the terminal.
void run_under_job_control();

// Exit status of a child that could not give up root.
constexpr int COULD_NOT_DROP_ROOT = 125;

// For RunOptions::in_child: permissions do not bind root, so as root the
// program runs as the unprivileged user nobody instead.
void drop_root();

// Exit status of a child that could not limit the size of its files.
constexpr int COULD_NOT_LIMIT_FILES = 125;

// For RunOptions::in_child: files of at most limit bytes, and action for
// the signal a write past it sends (SIG_IGN, or SIG_DFL as a shell's
// ulimit leaves it).
void limit_file_size(unsigned long long limit, void (*action)(int));

// A folder of its own for one test, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;

    const std::string &path() const { return path_; }
    std::string file(const std::string &name) const { return path_ + "/" + name; }
    void write(const std::string &name, const std::string &bytes) const;
    std::string read(const std::string &name) const;
    bool exists(const std::string &name) const;

private:
    std::string path_;
};

struct RunResult {
    std::string out;       // everything written to standard output
    bool exited = false;   // ended by exit, not by a signal or the timeout
    int exit_code = -1;
    int signal = 0;
    bool timed_out = false;
    long peak_rss_kib = 0;  // the program's peak resident memory, when measured
};

struct RunOptions {
    std::string dir;                    // working folder
    std::string input;                  // all of standard input, then its end
    std::vector<std::string> env;       // NAME=VALUE added to the environment
    int timeout_ms = 60000;
    std::function<void()> in_child;     // runs in the child before exec
    bool measure_memory = false;        // fills RunResult::peak_rss_kib
    std::vector<std::string> command;   // another program and its arguments
};

// The command that runs the program: runner words, then the program.  The
// program built for the tests pauses for no time (see pauses_counted).
std::vector<std::string> program_command();

// The same with the program that ships, whose pause takes its time: for the
// tests of the pause.  With WORDGUESS_PROGRAM, that program.
std::vector<std::string> shipped_program_command();

// True when the program run is the one built for the tests, which writes
// the length of each pause it would make on a line of the file named by
// WORDGUESS_TEST_PAUSES, and makes none.
bool pauses_counted();

// Runs the program in a new session (no controlling terminal) with pipes
// for standard input and output.
RunResult run_piped(const RunOptions &options);

// Runs the programs at the same time, each as run_piped does.
std::vector<RunResult> run_piped_together(const std::vector<RunOptions> &runs);

// Shorthand: standard input and the folder.
RunResult run_piped(const std::string &dir, const std::string &input);

// The program with pipes for standard input and output and no controlling
// terminal, as run_piped runs it, but driven step by step.
class PipeSession {
public:
    // Starts the program and sends options.input; options.timeout_ms is
    // not used (each call has its own).
    explicit PipeSession(const RunOptions &options);
    ~PipeSession();
    PipeSession(const PipeSession &) = delete;
    PipeSession &operator=(const PipeSession &) = delete;

    // As PtySession::expect.
    bool expect(const std::string &bytes, int timeout_ms = 10000);
    void send(const std::string &bytes);
    void close_input();

    // Ends its input and waits for it to end; false if it did not within
    // the time (it is killed then).
    bool wait_exit(int timeout_ms = 10000);

    // All of its output so far; the rest once it has ended.
    const RunResult &result() const { return result_; }

private:
    bool pump(int timeout_ms, bool sending);

    RunOptions options_;
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
    int report_ = -1;
    size_t consumed_ = 0;
    bool ended_ = false;
    RunResult result_;
};

// The program in a pseudo-terminal of its own.  Test programs that use it
// carry the CTest label terminal: a build run through WORDGUESS_RUNNER
// draws on a terminal in its own way, so they are left out there
// (ctest -LE terminal).
class PtySession {
public:
    // Starts the program in dir; env adds NAME=VALUE pairs.  The terminal
    // speaks CP949 (LANG=ko_KR.CP949, no LC_ALL or LC_CTYPE) unless env
    // names another locale, such as LANG=C.UTF-8.  in_child runs in the
    // program's process first, on the terminal (it may exec another
    // command, which then runs the program).  command, when given, is run
    // instead of program_command().
    explicit PtySession(const std::string &dir, const std::vector<std::string> &env = {},
                        const std::function<void()> &in_child = {},
                        const std::vector<std::string> &command = {});
    ~PtySession();
    PtySession(const PtySession &) = delete;
    PtySession &operator=(const PtySession &) = delete;

    // Waits until the output since the last expect holds bytes; true when
    // it came in time.  What came up to and including it is consumed.
    bool expect(const std::string &bytes, int timeout_ms = 10000);

    // Collects output for a while and returns what came (consumed too).
    std::string collect(int ms);

    void send(const std::string &bytes);

    // Waits until the program waits for a key press (Ctrl+C is a key: the
    // terminal's interrupt key is off); false if it did not within the time.
    // Consumes nothing.
    bool expect_key_wait(int timeout_ms = 10000);

    // Waits until the program has read every byte sent to it; false if
    // it did not within the time.  Consumes nothing.
    bool expect_input_taken(int timeout_ms = 10000);

    // Waits until the terminal holds at least bytes typed and not yet
    // read by the program; false if it did not within the time.
    bool expect_input_queued(int bytes, int timeout_ms = 10000);

    // Waits until the program (the terminal's first process) has stopped;
    // false if it did not within the time.
    bool expect_stopped(int timeout_ms = 10000);

    // Waits for the program to end; false if it did not within the time.
    bool wait_exit(int timeout_ms = 10000);
    int exit_code() const { return exit_code_; }
    int term_signal() const { return signal_; }

    // The terminal's settings now, as the program left or set them.
    struct termios terminal_settings() const;

    void kill_with(int signal_number);

    // The terminal's foreground process group, as its shell set it.
    pid_t foreground_group() const;

    // Gives the terminal a new size; the program is told by SIGWINCH.
    void resize(unsigned short rows, unsigned short columns);

    // Everything the program wrote so far.
    const std::string &transcript() const { return all_; }

private:
    void read_available(int timeout_ms);
    bool expect_unread(const std::function<bool(int)> &done, int timeout_ms);

    pid_t pid_ = -1;
    int master_ = -1;
    std::string all_;
    size_t consumed_ = 0;
    bool ended_ = false;
    int exit_code_ = -1;
    int signal_ = 0;
};

}  // namespace harness
