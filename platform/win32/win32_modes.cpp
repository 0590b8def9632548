// What hover typing and switch scanning need of the system: the pointer's
// leaving of the window, and the switch key's low-level keyboard hook.
#include "platform/platform.h"

#include "platform/win32/win32_modes.h"

namespace {

HHOOK switchHook = nullptr;
HWND switchWindow = nullptr;
DWORD switchKey = 0;
bool switchHeld = false; // the key's auto-repeat is not another press
bool unhookAtRelease = false; // removed while the key was down: its release is taken first

// Shift, Ctrl and Alt arrive as their left or right key.
bool isSwitchKey(DWORD vk) {
    if (vk == switchKey || switchKey == DWORD(plat::ANY_KEY)) return true;
    switch (switchKey) {
    case VK_SHIFT: return vk == VK_LSHIFT || vk == VK_RSHIFT;
    case VK_CONTROL: return vk == VK_LCONTROL || vk == VK_RCONTROL;
    case VK_MENU: return vk == VK_LMENU || vk == VK_RMENU;
    default: return false;
    }
}

LRESULT CALLBACK switchKeyProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
        const KBDLLHOOKSTRUCT* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        // Injected keys pass: the keyboard's own strokes may carry the same key.
        if (isSwitchKey(k->vkCode) && !(k->flags & LLKHF_INJECTED)) {
            const bool up = (k->flags & LLKHF_UP) != 0;
            if (!up && !switchHeld) PostMessageW(switchWindow, SWITCH_KEY_MESSAGE, k->vkCode, 0);
            switchHeld = !up;
            if (up && unhookAtRelease) {
                unhookAtRelease = false;
                UnhookWindowsHookEx(switchHook);
                switchHook = nullptr;
            }
            return 1; // taken: no program sees the switch
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

namespace plat {

void trackMouseLeave(Window w) {
    TRACKMOUSEEVENT t = {};
    t.cbSize = sizeof t;
    t.dwFlags = TME_LEAVE;
    t.hwndTrack = static_cast<HWND>(w);
    TrackMouseEvent(&t);
}

Hook installSwitchKeyHook(Window w, int virtualKey) {
    if (switchHook) UnhookWindowsHookEx(switchHook);
    unhookAtRelease = false;
    switchWindow = static_cast<HWND>(w);
    switchKey = DWORD(virtualKey);
    switchHeld = false;
    switchHook = SetWindowsHookExW(WH_KEYBOARD_LL, switchKeyProc, GetModuleHandleW(nullptr), 0);
    return switchHook;
}

void removeSwitchKeyHook(Hook h) {
    if (!h) return;
    // A key chosen as the switch while scanning is off: the hook goes, but
    // the release of the key it took must not reach the application alone.
    if (static_cast<HHOOK>(h) == switchHook && switchHeld) {
        unhookAtRelease = true;
        return;
    }
    UnhookWindowsHookEx(static_cast<HHOOK>(h));
    if (static_cast<HHOOK>(h) == switchHook) switchHook = nullptr;
}

} // namespace plat
