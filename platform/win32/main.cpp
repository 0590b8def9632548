// The Windows GUI entry point. Everything from start-up to the end of the
// message loop is runKeyboard's; only the instance handle is used.

#include "app/state.h"

#include "platform/win32/win32.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    // First, before anything can load a DLL: a DLL that a system component asks
    // for by bare name then comes from System32 only, never from the program's
    // own folder (a zip unpacked into Downloads may sit beside strangers' DLLs).
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    return runKeyboard(instance);
}
