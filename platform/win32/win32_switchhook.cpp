// The switch key's low-level keyboard hook, on a thread of its own.
//
// Windows calls a low-level hook on the thread that installed it, and every
// physical key of the desktop waits for its answer: a hook on the window
// thread delays them all whenever that thread is busy, and one that keeps
// them waiting too long is removed without a word. So the hook lives on a
// thread that does nothing else: it decides swallow or pass from the switch
// state alone and posts what it took to the keyboard window.
//
// The posted message carries nothing: any program can post it. The keys
// themselves wait in a queue that only the hook fills (takeSwitchPress).
//
// Windows cannot be asked whether a hook is still in place, so after a
// session unlock and every CHECK_PERIOD_MS the thread installs a new one
// before it lets the old one go: a hook that was removed is replaced
// within the period, and a live one has no gap.
#include "platform/platform.h"

#include <atomic>

#include "platform/win32/win32_modes.h"

namespace {

constexpr DWORD CHECK_PERIOD_MS = 5000;
constexpr UINT CHECK_TIMER = 1;
constexpr UINT UPDATE_MESSAGE = WM_APP + 1; // the wanted key changed
constexpr DWORD UPDATE_WAIT_MS = 2000;      // the thread does nothing else: it answers at once
constexpr UINT WTS_SESSION_UNLOCK_CODE = 0x8;
constexpr UINT SESSION_CHANGE_MESSAGE = 0x02B1; // WM_WTSSESSION_CHANGE
constexpr int QUEUE_SIZE = 16;                  // presses waiting for the window thread

// The switch state, written by the window thread and read by the hook.
std::atomic<int32_t> wantedKey{0};   // 0: none, plat::ANY_KEY: a switch is being chosen
std::atomic<HWND> keyboardWindow{nullptr};

// The presses the hook took, for the window thread: one writer (the hook),
// one reader (the window thread).
std::atomic<uint32_t> queueHead{0}, queueTail{0};
std::atomic<int32_t> queue[QUEUE_SIZE];

// The hook thread's own.
HANDLE hookThread = nullptr;
HWND control = nullptr;    // message-only window of the hook thread
HHOOK hook = nullptr;
DWORD heldKey = 0;         // a key whose press was taken: its repeats and release are taken too
bool heldForChoice = false; // that key is the one being chosen: it is handed over at its release
LONG lostHooks = 0;        // hooks found gone at a check

// Shift, Ctrl and Alt arrive as their left or right key.
bool isSwitchKey(DWORD vk, DWORD key) {
    if (vk == key) return true;
    switch (key) {
    case VK_SHIFT: return vk == VK_LSHIFT || vk == VK_RSHIFT;
    case VK_CONTROL: return vk == VK_LCONTROL || vk == VK_RCONTROL;
    case VK_MENU: return vk == VK_LMENU || vk == VK_RMENU;
    default: return false;
    }
}

void handOver(DWORD vk) {
    const uint32_t tail = queueTail.load(std::memory_order_relaxed);
    if (tail - queueHead.load(std::memory_order_acquire) >= QUEUE_SIZE) return; // the window is far behind
    queue[tail % QUEUE_SIZE].store(int32_t(vk), std::memory_order_relaxed);
    queueTail.store(tail + 1, std::memory_order_release);
    PostMessageW(keyboardWindow.load(), SWITCH_KEY_MESSAGE, 0, 0);
}

void unhookNow() {
    if (hook) UnhookWindowsHookEx(hook);
    hook = nullptr;
    KillTimer(control, CHECK_TIMER);
}

// True: the key is taken and no program sees it.
bool takeKey(DWORD vk, bool up) {
    if (heldKey && vk == heldKey) {
        if (up) {
            heldKey = 0;
            // Chosen at its release, so it presses nothing; a choice that ended meanwhile takes nothing.
            if (heldForChoice && wantedKey.load() == plat::ANY_KEY) handOver(vk);
            if (wantedKey.load() == 0) unhookNow();
        }
        return true;
    }
    const int32_t key = wantedKey.load();
    if (key == plat::ANY_KEY) {
        // While a switch is chosen every key is taken; the first one down is the choice.
        if (!up && !heldKey) {
            heldKey = vk;
            heldForChoice = true;
        }
        return true;
    }
    if (key == 0 || !isSwitchKey(vk, DWORD(key))) return false;
    // A release whose press came before the hook passes, so no program is left with the key down.
    if (up) return false;
    if (!heldKey) {
        heldKey = vk;
        heldForChoice = false;
        handOver(vk);
    }
    return true;
}

LRESULT CALLBACK switchKeyProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const KBDLLHOOKSTRUCT* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        // Injected keys pass: the keyboard's own strokes may carry the same key.
        if (!(k->flags & LLKHF_INJECTED) && takeKey(k->vkCode, (k->flags & LLKHF_UP) != 0)) return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

HHOOK newHook() { return SetWindowsHookExW(WH_KEYBOARD_LL, switchKeyProc, GetModuleHandleW(nullptr), 0); }

// The new hook first, then the old one: a removed one is replaced, a live one has no gap.
void checkHook() {
    if (!hook) return;
    HHOOK fresh = newHook();
    if (!fresh) return;
    if (!UnhookWindowsHookEx(hook)) InterlockedIncrement(&lostHooks);
    hook = fresh;
}

// On the hook thread: the hook follows the wanted key. A key whose press was
// taken keeps it until its release.
LRESULT update() {
    const int32_t key = wantedKey.load();
    if (key == 0) {
        if (!heldKey) unhookNow();
        return 0;
    }
    if (!hook) {
        hook = newHook();
        if (hook) SetTimer(control, CHECK_TIMER, CHECK_PERIOD_MS, nullptr);
    }
    return hook ? 1 : 0;
}

LRESULT CALLBACK controlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case UPDATE_MESSAGE: return update();
    case WM_TIMER:
        if (wParam == CHECK_TIMER) checkHook();
        return 0;
    case SESSION_CHANGE_MESSAGE:
        if (wParam == WTS_SESSION_UNLOCK_CODE) checkHook();
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Session changes come to a window that asks for them; wtsapi32 only from the system folder.
void askForSessionChanges(HWND window) {
    HMODULE wts = LoadLibraryExW(L"wtsapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!wts) return;
    using Register = BOOL(WINAPI*)(HWND, DWORD);
    auto registerFor = reinterpret_cast<Register>(
        reinterpret_cast<void (*)()>(GetProcAddress(wts, "WTSRegisterSessionNotification")));
    const DWORD NOTIFY_FOR_THIS_SESSION = 0;
    if (registerFor) registerFor(window, NOTIFY_FOR_THIS_SESSION);
    // Kept loaded: the registration lives as long as the window.
}

DWORD WINAPI hookThreadMain(void* ready) {
    WNDCLASSW wc = {};
    wc.lpfnWndProc = controlProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuillpaneSwitchHook";
    RegisterClassW(&wc);
    control = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
    if (control) askForSessionChanges(control);
    SetEvent(static_cast<HANDLE>(ready));
    if (!control) return 0;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    return 0;
}

bool startThread() {
    if (hookThread) return control != nullptr;
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!ready) return false;
    hookThread = CreateThread(nullptr, 0, hookThreadMain, ready, 0, nullptr);
    if (hookThread) WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
    return hookThread && control;
}

// The hook thread's answer to a change of the wanted key.
bool sendUpdate() {
    DWORD_PTR installed = 0;
    if (!SendMessageTimeoutW(control, UPDATE_MESSAGE, 0, 0, SMTO_NORMAL, UPDATE_WAIT_MS, &installed)) return false;
    return installed != 0;
}

// A handle for the seam: the hook itself changes at every check.
plat::Hook const HOOK_TOKEN = reinterpret_cast<plat::Hook>(static_cast<uintptr_t>(1));

} // namespace

bool takeSwitchPress(int32_t* virtualKey) {
    const uint32_t head = queueHead.load(std::memory_order_relaxed);
    if (head == queueTail.load(std::memory_order_acquire)) return false;
    *virtualKey = queue[head % QUEUE_SIZE].load(std::memory_order_relaxed);
    queueHead.store(head + 1, std::memory_order_release);
    return true;
}

long switchHooksFoundGone() { return InterlockedCompareExchange(&lostHooks, 0, 0); }

namespace plat {

Hook installSwitchKeyHook(Window w, int virtualKey) {
    if (virtualKey == 0 || !startThread()) return nullptr;
    keyboardWindow.store(static_cast<HWND>(w));
    wantedKey.store(virtualKey);
    if (sendUpdate()) return HOOK_TOKEN;
    wantedKey.store(0);
    sendUpdate();
    return nullptr;
}

void removeSwitchKeyHook(Hook h) {
    if (!h || !control) return;
    wantedKey.store(0);
    sendUpdate();
}

} // namespace plat
