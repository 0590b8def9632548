// One keyboard per user session (platform.h, claimKeyboardInstance): a named
// mutex in the session's own namespace, held for the life of the process,
// and a message to the running keyboard's window from a second start.

#include "platform/platform.h"

#include "platform/win32/win32.h"
#include "platform/win32/win32_instance.h"

#include <sddl.h>

namespace {

const wchar_t KEYBOARD_CLASS[] = L"Quillpane";
// A second start waits this long for the first keyboard's window to appear
// (it is starting) or for the first to end (it is closing).
const DWORD FIND_RUNNING_MS = 10000;

HANDLE instanceMutex = nullptr; // held until the process ends

// "Local\" keeps sessions apart; the user's SID keeps apart another user
// started in the same session.
void mutexName(wchar_t* out, int cap) {
    lstrcpynW(out, L"Local\\Quillpane.Keyboard.", cap);
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    alignas(TOKEN_USER) BYTE buffer[256];
    DWORD size = 0;
    if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
        LPWSTR sid = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
            if (lstrlenW(out) + lstrlenW(sid) < cap) lstrcatW(out, sid);
            LocalFree(sid);
        }
    }
    CloseHandle(token);
}

} // namespace

namespace plat {

bool claimKeyboardInstance() {
    wchar_t name[160];
    mutexName(name, 160);
    instanceMutex = CreateMutexW(nullptr, TRUE, name);
    // Without the mutex there is no rule to keep: a keyboard beats none.
    if (!instanceMutex || GetLastError() != ERROR_ALREADY_EXISTS) return true;
    const DWORD start = GetTickCount();
    for (;;) {
        // Sent, not posted: the window of a keyboard that is ending (or was
        // killed) can still be found for a moment, and only a living one answers.
        HWND running = FindWindowW(KEYBOARD_CLASS, nullptr);
        DWORD_PTR answer = 0;
        if (running && SendMessageTimeoutW(running, SHOW_KEYBOARD_MESSAGE, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer) &&
            answer == SHOW_KEYBOARD_ANSWER)
            break;
        const DWORD wait = WaitForSingleObject(instanceMutex, 50);
        if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) return true; // the other one ended
        if (GetTickCount() - start >= FIND_RUNNING_MS) break;
    }
    CloseHandle(instanceMutex);
    instanceMutex = nullptr;
    return false;
}

} // namespace plat
