/* A stand-in for a DLL that a system component loads by its bare name. Copied
 * beside a program under that name, it leaves "<its own path>.loaded" when a
 * process loads it and then refuses to stay, so a test can tell whether the
 * program's folder was searched without the program running foreign code. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID reserved) {
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 8];
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    if (n > 0 && n < MAX_PATH) {
        lstrcpyW(path + n, L".loaded");
        HANDLE f = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
    return FALSE;
}
