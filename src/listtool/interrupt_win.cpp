// The console's control events arrive on a thread of their own: it notes
// the event; for a closing console it then waits, so that the program puts
// the list back before the system ends it.
#include "interrupt.h"

#include <csignal>

#include <windows.h>

#include "dic_file.h"
#include "list_files.h"
#include "wordlist.h"

static volatile LONG caught_signal;

static BOOL WINAPI on_control(DWORD event)
{
    LONG signal_number = event == CTRL_C_EVENT       ? SIGINT
                         : event == CTRL_BREAK_EVENT ? SIGBREAK
                                                     : SIGTERM;
    InterlockedCompareExchange(&caught_signal, signal_number, 0);
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        Sleep(INFINITE);  // the program ends meanwhile
    return TRUE;
}

void interrupt_catch()
{
    SetConsoleCtrlHandler(on_control, TRUE);
}

int interrupt_signal()
{
    return (int)caught_signal;
}

int interrupt_stop()
{
    int signal_number = (int)caught_signal;
    const char *name = signal_number == SIGINT ? "Ctrl+C" : signal_number == SIGBREAK ? "Ctrl+Break"
                                                                                      : "closing";
    complain("%s: stopped by %s; the list is as it was", DIC_FILE, name);
    return 128 + signal_number;
}
