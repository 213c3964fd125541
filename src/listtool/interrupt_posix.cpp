// The signals are only recorded (signal_policy); the command looks where
// it can stop.
#include "interrupt.h"

#include <csignal>

#include "list_files.h"
#include "signal_policy.h"
#include "wordlist.h"

void interrupt_catch()
{
    signal_record_endings();
}

int interrupt_signal()
{
    return signal_recorded();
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
    int signal_number = signal_recorded();
    // The line goes after what standard output holds, which it writes.
    complain("%s: stopped by %s; the list is as it was", DIC_FILE, signal_name(signal_number));
    signal_take_default(signal_number);
    return 128 + signal_number;  // not reached: the signal ends the program
}
