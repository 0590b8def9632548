// UI Automation's view of the focused element: is it a password field, or
// does its accessible name ask for a password or a PIN?
//
// The question crosses into the target's process, and a hung target answers
// it only when UI Automation gives up. So it is never asked on the window
// thread: a worker thread of its own asks it whenever the focus changes (a
// focus WinEvent, or another window or control with the focus at a stroke),
// and a stroke reads the answer kept for the element that has the focus now.
// Only the first stroke after a change waits, and only for a few
// milliseconds; until the answer comes the verdict is Unknown.
//
// MinGW's headers carry no UI Automation client interfaces, so the two this
// file needs are declared here by their slots in the vtables; only the slots
// that are called are named.
#include "platform/win32/win32.h"

#include <objbase.h>

#include "input/privacy.h"
#include "platform/platform.h"

namespace {

const CLSID CLSID_Automation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
const IID IID_Automation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
const IID IID_Automation2 = {0x34723aff, 0x0c9d, 0x49d0, {0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a}};

// Vtable slots, counted from the start (IUnknown's three come first).
constexpr int SLOT_RELEASE = 2;
constexpr int SLOT_GET_FOCUSED_ELEMENT = 8;        // IUIAutomation
constexpr int SLOT_PUT_CONNECTION_TIMEOUT = 61;    // IUIAutomation2
constexpr int SLOT_PUT_TRANSACTION_TIMEOUT = 63;   // IUIAutomation2
constexpr int SLOT_GET_CURRENT_NAME = 23;          // IUIAutomationElement
constexpr int SLOT_GET_CURRENT_IS_PASSWORD = 35;   // IUIAutomationElement

// The worker gives up on a hung target after this, and takes the next question.
constexpr DWORD UIA_TIMEOUT_MS = 250;
constexpr HRESULT UIA_E_TIMEOUT = static_cast<HRESULT>(0x80131505);

struct ComObject {
    void** vtable;
};

template <typename Fn> Fn slot(void* object, int index) {
    return reinterpret_cast<Fn>(static_cast<ComObject*>(object)->vtable[index]);
}

void release(void* object) {
    if (object) slot<ULONG(STDMETHODCALLTYPE*)(void*)>(object, SLOT_RELEASE)(object);
}

// What the window thread and the worker share; `lock` guards the three
// fields below it.
struct Shared {
    CRITICAL_SECTION lock;
    LONG asked = 0;        // the newest question's number
    LONG answeredFor = 0;  // the question the answer belongs to
    plat::ElementPrivacy answer = plat::ElementPrivacy::NotPassword;
    HANDLE question = nullptr; // auto-reset: a question is waiting
    HANDLE answered = nullptr; // auto-reset: an answer was stored
    volatile LONG unavailable = 0; // COM or UI Automation failed: never asked again
};
Shared shared;

// The window thread's own view.
bool started = false;
bool waitedForCurrent = false; // the current question already cost one wait
HWND lastForeground = nullptr;
HWND lastFocus = nullptr;
HWINEVENTHOOK focusHook = nullptr;

void* makeAutomation() {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return nullptr;
    void* automation = nullptr;
    if (FAILED(CoCreateInstance(CLSID_Automation, nullptr, CLSCTX_INPROC_SERVER, IID_Automation, &automation)))
        return nullptr;
    void* second = nullptr;
    auto query = slot<HRESULT(STDMETHODCALLTYPE*)(void*, REFIID, void**)>(automation, 0);
    if (automation && SUCCEEDED(query(automation, IID_Automation2, &second)) && second) {
        slot<HRESULT(STDMETHODCALLTYPE*)(void*, DWORD)>(second, SLOT_PUT_CONNECTION_TIMEOUT)(second, UIA_TIMEOUT_MS);
        slot<HRESULT(STDMETHODCALLTYPE*)(void*, DWORD)>(second, SLOT_PUT_TRANSACTION_TIMEOUT)(second, UIA_TIMEOUT_MS);
        release(second);
    }
    return automation;
}

// The element's accessible name asks for a password or a PIN, in a field
// that is not marked as a password field. The name is a BSTR, freed by
// oleaut32 (loaded with UI Automation; only ever from the system folder).
bool nameAsksForSecret(void* element) {
    wchar_t* name = nullptr;
    if (FAILED(slot<HRESULT(STDMETHODCALLTYPE*)(void*, wchar_t**)>(element, SLOT_GET_CURRENT_NAME)(element, &name)) ||
        !name)
        return false;
    const UINT32 bytes = reinterpret_cast<const UINT32*>(name)[-1]; // a BSTR's length prefix
    const bool secret = nameSaysSecret(reinterpret_cast<const char16_t*>(name), int(bytes / sizeof(wchar_t)));
    HMODULE oleaut = GetModuleHandleW(L"oleaut32.dll");
    if (!oleaut) oleaut = LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    using FreeString = void(WINAPI*)(wchar_t*);
    auto freeString = oleaut ? reinterpret_cast<FreeString>(
                                   reinterpret_cast<void (*)()>(GetProcAddress(oleaut, "SysFreeString")))
                             : nullptr;
    if (freeString) freeString(name);
    return secret;
}

// A target that timed out may be a password field; any other failure (no
// focused element, no provider) means there is no field to protect.
plat::ElementPrivacy askAutomation(void* uia) {
    void* element = nullptr;
    HRESULT hr = slot<HRESULT(STDMETHODCALLTYPE*)(void*, void**)>(uia, SLOT_GET_FOCUSED_ELEMENT)(uia, &element);
    if (hr == UIA_E_TIMEOUT) return plat::ElementPrivacy::Unknown;
    if (FAILED(hr) || !element) return plat::ElementPrivacy::NotPassword;
    BOOL password = FALSE;
    hr = slot<HRESULT(STDMETHODCALLTYPE*)(void*, BOOL*)>(element, SLOT_GET_CURRENT_IS_PASSWORD)(element, &password);
    if (SUCCEEDED(hr) && !password && nameAsksForSecret(element)) password = TRUE;
    release(element);
    if (hr == UIA_E_TIMEOUT) return plat::ElementPrivacy::Unknown;
    return SUCCEEDED(hr) && password ? plat::ElementPrivacy::Password : plat::ElementPrivacy::NotPassword;
}

DWORD WINAPI workerMain(void*) {
    void* uia = makeAutomation();
    if (!uia) {
        InterlockedExchange(&shared.unavailable, 1);
        SetEvent(shared.answered);
        return 0;
    }
    for (;;) {
        WaitForSingleObject(shared.question, INFINITE);
        EnterCriticalSection(&shared.lock);
        LONG number = shared.asked;
        LeaveCriticalSection(&shared.lock);
        plat::ElementPrivacy a = askAutomation(uia);
        EnterCriticalSection(&shared.lock);
        shared.answer = a;
        shared.answeredFor = number;
        LeaveCriticalSection(&shared.lock);
        SetEvent(shared.answered);
    }
}

void ask() {
    EnterCriticalSection(&shared.lock);
    ++shared.asked;
    LeaveCriticalSection(&shared.lock);
    waitedForCurrent = false;
    SetEvent(shared.question);
}

// Runs on the window thread, inside its message loop.
void CALLBACK focusEventProc(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) { ask(); }

bool start() {
    if (started) return shared.question != nullptr;
    started = true;
    InitializeCriticalSection(&shared.lock);
    shared.question = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    shared.answered = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE worker = shared.question && shared.answered ? CreateThread(nullptr, 0, workerMain, nullptr, 0, nullptr)
                                                       : nullptr;
    if (!worker) {
        shared.question = nullptr;
        return false;
    }
    CloseHandle(worker);
    focusHook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, focusEventProc, 0, 0,
                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    return true;
}

// The answer to the current question, if the worker has given it.
bool currentAnswer(plat::ElementPrivacy* out) {
    EnterCriticalSection(&shared.lock);
    bool have = shared.answeredFor == shared.asked;
    *out = shared.answer;
    LeaveCriticalSection(&shared.lock);
    return have;
}

} // namespace

namespace plat {

ElementPrivacy focusedElementPrivacy(uint32_t maxWaitMs) {
    if (!start()) return ElementPrivacy::NotPassword;
    if (shared.unavailable) return ElementPrivacy::NotPassword;

    // Another window or control with the focus is another element. Focus
    // moves inside one window (a browser's fields) come through the hook.
    HWND foreground = GetForegroundWindow();
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    HWND focus = GetGUIThreadInfo(GetWindowThreadProcessId(foreground, nullptr), &info) ? info.hwndFocus : nullptr;
    if (foreground != lastForeground || focus != lastFocus || shared.asked == 0) {
        lastForeground = foreground;
        lastFocus = focus;
        ask();
    }

    ElementPrivacy a;
    if (currentAnswer(&a)) return a;
    if (waitedForCurrent) return ElementPrivacy::Unknown;
    waitedForCurrent = true;
    // An answer to an older question also wakes the wait, so the time is
    // measured, not counted in waits.
    LARGE_INTEGER frequency, begin, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&begin);
    for (;;) {
        QueryPerformanceCounter(&now);
        LONGLONG spentMs = (now.QuadPart - begin.QuadPart) * 1000 / frequency.QuadPart;
        if (spentMs >= LONGLONG(maxWaitMs)) break;
        WaitForSingleObject(shared.answered, DWORD(maxWaitMs - spentMs));
        if (shared.unavailable) return ElementPrivacy::NotPassword;
        if (currentAnswer(&a)) return a;
    }
    return ElementPrivacy::Unknown;
}

} // namespace plat
