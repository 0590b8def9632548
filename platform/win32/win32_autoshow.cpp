// Auto-show's watch of the desktop: the focus moving in other programs (a
// WinEvent hook, out of context, so it runs on the window thread), and the
// hardware's pointer presses and key presses (low-level hooks on a thread of
// their own, as the switch key's: every input of the desktop waits for them).
//
// Of a key the hook keeps nothing but that one was pressed; the posted
// message carries nothing, and what it means is read from this file's own
// flag, so another program posting it can at most make the keyboard check
// whether to hide.
#include "platform/platform.h"

#include <atomic>

#include "platform/win32/win32.h"
#include "platform/win32/win32_presence.h"

#include <oleacc.h>

namespace {

// Touch and pen presses reach the mouse hook with this mark in their extra
// information; bit 7 tells touch from pen.
constexpr ULONG_PTR PEN_OR_TOUCH_SIGNATURE = 0xFF515700;
constexpr ULONG_PTR SIGNATURE_MASK = 0xFFFFFF00;
constexpr ULONG_PTR TOUCH_BIT = 0x80;

std::atomic<int> lastKind{int(plat::PointerKind::None)};
std::atomic<uint32_t> lastTick{0};
std::atomic<bool> keyPosted{false}; // a key's notice is on its way: one at a time
std::atomic<HWND> keyboardWindow{nullptr};

// oleacc and oleaut32 from the system folder only, as the accessibility
// server loads them: neither is among the system's known DLLs.
using FromEventFn = HRESULT(WINAPI*)(HWND, DWORD, DWORD, IAccessible**, VARIANT*);
using VariantClearFn = HRESULT(WINAPI*)(VARIANT*);
FromEventFn fromEvent = nullptr;
VariantClearFn variantClear = nullptr;

template <typename F> F procOf(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name))) : nullptr;
}

void loadAccessibility() {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    fromEvent = procOf<FromEventFn>(LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32),
                                    "AccessibleObjectFromEvent");
    variantClear = procOf<VariantClearFn>(LoadLibraryExW(L"oleaut32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32),
                                          "VariantClear");
}

void clearVariant(VARIANT* v) {
    if (variantClear) variantClear(v);
    else v->vt = VT_EMPTY;
}

HANDLE watchThread = nullptr;
DWORD watchThreadId = 0;
HWINEVENTHOOK focusHook = nullptr;

LRESULT CALLBACK mouseProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        switch (wParam) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            const MSLLHOOKSTRUCT* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
            plat::PointerKind kind = plat::PointerKind::Mouse;
            if ((m->dwExtraInfo & SIGNATURE_MASK) == PEN_OR_TOUCH_SIGNATURE)
                kind = (m->dwExtraInfo & TOUCH_BIT) ? plat::PointerKind::Touch : plat::PointerKind::Pen;
            if (!(m->flags & LLMHF_INJECTED) || kind != plat::PointerKind::Mouse) {
                lastTick.store(m->time);
                lastKind.store(int(kind));
            } else {
                // An injected click counts as a mouse's (a test's, or an assistive program's).
                lastTick.store(m->time);
                lastKind.store(int(plat::PointerKind::Mouse));
            }
            break;
        }
        default: break;
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK keyProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)) {
        const KBDLLHOOKSTRUCT* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        // The keyboard's own strokes are injected: only the hardware's count.
        if (!(k->flags & LLKHF_INJECTED) && !keyPosted.exchange(true))
            PostMessageW(keyboardWindow.load(), HARDWARE_KEY_MESSAGE, 0, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

DWORD WINAPI watchMain(void* ready) {
    HINSTANCE module = GetModuleHandleW(nullptr);
    HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, mouseProc, module, 0);
    HHOOK keys = SetWindowsHookExW(WH_KEYBOARD_LL, keyProc, module, 0);
    MSG msg;
    PeekMessageW(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // the queue exists before the start returns
    SetEvent(static_cast<HANDLE>(ready));
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    if (mouse) UnhookWindowsHookEx(mouse);
    if (keys) UnhookWindowsHookEx(keys);
    return 0;
}

bool isEditableRole(IAccessible* acc, VARIANT child) {
    VARIANT role, state;
    role.vt = VT_EMPTY;
    state.vt = VT_EMPTY;
    bool editable = false;
    if (SUCCEEDED(acc->get_accRole(child, &role)) && role.vt == VT_I4 && role.lVal == ROLE_SYSTEM_TEXT &&
        SUCCEEDED(acc->get_accState(child, &state)) && state.vt == VT_I4)
        editable = !(state.lVal & (STATE_SYSTEM_READONLY | STATE_SYSTEM_UNAVAILABLE));
    clearVariant(&role);
    clearVariant(&state);
    return editable;
}

// Without an accessible object: the edit classes of the system, not read-only.
bool isEditableClass(HWND window) {
    wchar_t name[64] = {};
    if (!GetClassNameW(window, name, 64)) return false;
    const bool edit = lstrcmpiW(name, L"Edit") == 0 || wcsncmp(name, L"RichEdit", 8) == 0 ||
                      wcsncmp(name, L"RICHEDIT", 8) == 0;
    return edit && !(GetWindowLongW(window, GWL_STYLE) & ES_READONLY);
}

void CALLBACK focusProc(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD thread, DWORD) {
    if (!window || !keyboardWindow.load()) return;
    plat::FocusFacts facts;
    IAccessible* acc = nullptr;
    VARIANT item;
    item.vt = VT_EMPTY;
    if (fromEvent && SUCCEEDED(fromEvent(window, DWORD(object), DWORD(child), &acc, &item)) && acc) {
        facts.editable = isEditableRole(acc, item);
        long x = 0, y = 0, w = 0, h = 0;
        if (SUCCEEDED(acc->accLocation(&x, &y, &w, &h, item)))
            facts.field = plat::Rect{int32_t(x), int32_t(y), int32_t(x + w), int32_t(y + h)};
        acc->Release();
    }
    clearVariant(&item);
    if (!facts.editable) facts.editable = isEditableClass(window);
    RECT r;
    if (plat::rectEmpty(facts.field) && GetWindowRect(window, &r))
        facts.field = plat::Rect{r.left, r.top, r.right, r.bottom};
    // The caret of the thread that owns the focus, on the screen.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (GetGUIThreadInfo(thread, &info) && info.hwndCaret && !IsRectEmpty(&info.rcCaret)) {
        POINT corners[2] = {{info.rcCaret.left, info.rcCaret.top}, {info.rcCaret.right, info.rcCaret.bottom}};
        MapWindowPoints(info.hwndCaret, nullptr, corners, 2);
        facts.caret = plat::Rect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
        facts.caretKnown = true;
    }
    onFocusEventFromWatch(facts);
}

} // namespace

void takeHardwareKeyNotice() {
    if (keyPosted.exchange(false)) onHardwareKeyFromWatch();
}

namespace plat {

bool startAutoShowWatch(Window w) {
    loadAccessibility();
    keyboardWindow.store(static_cast<HWND>(w));
    if (!focusHook)
        focusHook = SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, focusProc, 0, 0,
                                    WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
    if (!watchThread) {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (ready) {
            watchThread = CreateThread(nullptr, 0, watchMain, ready, 0, &watchThreadId);
            if (watchThread) WaitForSingleObject(ready, 5000);
            CloseHandle(ready);
        }
    }
    return focusHook != nullptr;
}

void stopAutoShowWatch() {
    if (focusHook) UnhookWinEvent(focusHook);
    focusHook = nullptr;
    if (watchThread) {
        PostThreadMessageW(watchThreadId, WM_QUIT, 0, 0);
        WaitForSingleObject(watchThread, 2000);
        CloseHandle(watchThread);
    }
    watchThread = nullptr;
    watchThreadId = 0;
    keyboardWindow.store(nullptr);
    keyPosted.store(false);
}

PointerKind lastPointerPress(uint32_t* tick) {
    *tick = lastTick.load();
    return PointerKind(lastKind.load());
}

} // namespace plat
