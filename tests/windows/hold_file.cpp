// Holds a file open without sharing, as another program (an editor, a virus
// scanner, a second copy of the game's tools) may: the file tests' other
// process. Usage: hold_file <file> <ready event> <release event>. It opens
// the file with share mode 0, signals the ready event, and closes the file
// when the release event is signalled (or after a minute, so that a failed
// test never leaves it behind). Exit status: 0, or 1 when the file does not
// open, 2 on a wrong command line.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

int main() {
    int argc = 0;
    wchar_t** argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv == nullptr || argc != 4) return 2;
    const HANDLE ready = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, argv[2]);
    const HANDLE release = ::OpenEventW(SYNCHRONIZE, FALSE, argv[3]);
    if (ready == nullptr || release == nullptr) return 2;
    const HANDLE file = ::CreateFileW(argv[1], GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    ::SetEvent(ready);
    ::WaitForSingleObject(release, 60 * 1000);
    ::CloseHandle(file);
    return 0;
}
