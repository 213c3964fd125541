// For the Windows console tests: switches virtual-terminal processing on
// for its console, as a shell or a setting for every console may leave it,
// then runs wordguess.exe from its own folder in that console and ends
// with the program's exit status.  Nothing of it is installed.
#include <windows.h>

#include <cstring>
#include <cwchar>

// Exit statuses of its own, apart from the program's.
static const int CONSOLE_MODE_REFUSED = 120;
static const int PROGRAM_NOT_STARTED = 121;

static int fail(const char *what, int status)
{
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    DWORD put;
    WriteFile(err, what, (DWORD)strlen(what), &put, nullptr);
    return status;
}

int main()
{
    HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD mode = 0;
    if (!GetConsoleMode(out, &mode) ||
        !SetConsoleMode(out, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING) ||
        !GetConsoleMode(out, &mode) || !(mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return fail("vt_console: virtual-terminal processing not switched on\n", CONSOLE_MODE_REFUSED);
    CloseHandle(out);

    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    const wchar_t program[] = L"wordguess.exe";
    wchar_t *name = wcsrchr(path, L'\\');
    if (length == 0 || length == MAX_PATH || !name ||
        (size_t)(name + 1 - path) + sizeof program / sizeof program[0] > MAX_PATH)
        return fail("vt_console: no path to wordguess.exe\n", PROGRAM_NOT_STARTED);
    wcscpy(name + 1, program);

    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessW(path, nullptr, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process))
        return fail("vt_console: wordguess.exe not started\n", PROGRAM_NOT_STARTED);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = PROGRAM_NOT_STARTED;
    GetExitCodeProcess(process.hProcess, &status);
    return (int)status;
}
