// The handler only notes the signal: nothing else is safe in it.
#include "interrupt.h"

#include <csignal>
#include <cstring>

#include "dic_file.h"
#include "list_files.h"
#include "wordlist.h"

static volatile sig_atomic_t caught_signal;

static void on_signal(int signal_number)
{
    caught_signal = signal_number;
    dic_file_stop_waiting = 1;
}

void interrupt_catch()
{
    static const int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
    struct sigaction action = {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    for (int signal_number : SIGNALS)
        sigaddset(&action.sa_mask, signal_number);
    // No SA_RESTART: a wait for the lock or for input comes back to look.
    for (int signal_number : SIGNALS)
        sigaction(signal_number, &action, nullptr);
}

int interrupt_signal()
{
    return caught_signal;
}

static const char *signal_name(int signal_number)
{
    switch (signal_number) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "SIGQUIT";
    }
}

int interrupt_stop()
{
    int signal_number = caught_signal;
    complain("%s: stopped by %s; the list is as it was", DIC_FILE, signal_name(signal_number));
    return 128 + signal_number;
}
