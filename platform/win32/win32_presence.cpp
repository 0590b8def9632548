// The notification-area icon, its menu, the hotkey and hiding the window.
#include "platform/platform.h"

#include "platform/win32/win32.h"
#include "platform/win32/win32_presence.h"

#include <shellapi.h>

namespace {

constexpr UINT TRAY_ICON_ID = 1;
constexpr int HOTKEY_ID = 1;

HWND hwnd(plat::Window w) { return static_cast<HWND>(w); }

// The classic callback (no NOTIFYICON_VERSION_4): each click comes once, as
// its own mouse message, on every shell.
NOTIFYICONDATAW iconData(HWND window, const char16_t* tip) {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uID = TRAY_ICON_ID;
    if (tip) {
        data.uFlags = NIF_TIP;
        lstrcpynW(data.szTip, wide(tip), int(sizeof data.szTip / sizeof data.szTip[0]));
    }
    return data;
}

} // namespace

UINT taskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

namespace plat {

bool addTrayIcon(Window w, const char16_t* tip) {
    NOTIFYICONDATAW data = iconData(hwnd(w), tip);
    data.uFlags |= NIF_MESSAGE | NIF_ICON;
    data.uCallbackMessage = TRAY_MESSAGE;
    data.hIcon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    // After a shell restart the old icon may still be known: replace it.
    BOOL ok = Shell_NotifyIconW(NIM_ADD, &data) || Shell_NotifyIconW(NIM_MODIFY, &data);
    if (data.hIcon) DestroyIcon(data.hIcon); // the shell keeps its own copy
    return ok != FALSE;
}

void setTrayTip(Window w, const char16_t* tip) {
    NOTIFYICONDATAW data = iconData(hwnd(w), tip);
    Shell_NotifyIconW(NIM_MODIFY, &data);
}

void removeTrayIcon(Window w) {
    NOTIFYICONDATAW data = iconData(hwnd(w), nullptr);
    Shell_NotifyIconW(NIM_DELETE, &data);
}

int32_t trayMenu(Window w, const MenuItem* items, int count) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return 0;
    for (int i = 0; i < count; ++i)
        AppendMenuW(menu, MF_STRING | (items[i].checked ? MF_CHECKED : MF_UNCHECKED), UINT_PTR(items[i].id),
                    wide(items[i].label));
    POINT at = {};
    GetCursorPos(&at);
    // The menu closes on a click elsewhere only while its owner is in front.
    SetForegroundWindow(hwnd(w));
    int chosen = TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN, at.x,
                                  at.y, hwnd(w), nullptr);
    PostMessageW(hwnd(w), WM_NULL, 0, 0);
    DestroyMenu(menu);
    return chosen;
}

void hideWindow(Window w) { ShowWindow(hwnd(w), SW_HIDE); }

bool registerHotKey(Window w, uint32_t modifiers, int virtualKey) {
    UINT mods = MOD_NOREPEAT;
    if (modifiers & 1) mods |= MOD_SHIFT;
    if (modifiers & 2) mods |= MOD_CONTROL;
    if (modifiers & 4) mods |= MOD_ALT;
    if (modifiers & 8) mods |= MOD_WIN;
    return RegisterHotKey(hwnd(w), HOTKEY_ID, mods, UINT(virtualKey)) != FALSE;
}

void unregisterHotKey(Window w) { UnregisterHotKey(hwnd(w), HOTKEY_ID); }

// ---------------------------------------------------------------- app bar

static HWND barWindow = nullptr; // registered with the shell as a bar
static RECT barRect = {};        // the space it holds

static APPBARDATA barData(HWND window) {
    APPBARDATA data = {};
    data.cbSize = sizeof data;
    data.hWnd = window;
    data.uCallbackMessage = APPBAR_MESSAGE;
    data.uEdge = ABE_BOTTOM;
    return data;
}

bool appBarStrip(Window w, Rect* strip) {
    HWND window = hwnd(w);
    if (barWindow != window) {
        APPBARDATA data = barData(window);
        if (!SHAppBarMessage(ABM_NEW, &data)) return false;
        barWindow = window;
        barRect = RECT{};
    }
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info)) return false;
    // What the shell leaves free along the bottom of the whole monitor...
    APPBARDATA data = barData(window);
    data.rc = info.rcMonitor;
    SHAppBarMessage(ABM_QUERYPOS, &data);
    // ...and never beyond the work area, with this bar's own space counted
    // free where the shell took it from the work area: a shell that leaves the
    // rectangle as it was still keeps its taskbar clear.
    RECT work = info.rcWork;
    if (barRect.top == work.bottom && barRect.bottom > work.bottom) work.bottom = barRect.bottom;
    *strip = Rect{data.rc.left > work.left ? data.rc.left : work.left, work.top,
                  data.rc.right < work.right ? data.rc.right : work.right,
                  data.rc.bottom < work.bottom ? data.rc.bottom : work.bottom};
    return true;
}

bool reserveAppBar(Window w, const Rect& want, Rect* granted) {
    HWND window = hwnd(w);
    if (barWindow != window) return false;
    const LONG height = want.bottom - want.top;
    APPBARDATA data = barData(window);
    data.rc = RECT{want.left, want.top, want.right, want.bottom};
    SHAppBarMessage(ABM_QUERYPOS, &data);
    data.rc.top = data.rc.bottom - height;
    SHAppBarMessage(ABM_SETPOS, &data);
    barRect = data.rc;
    *granted = Rect{data.rc.left, data.rc.top, data.rc.right, data.rc.bottom};
    return true;
}

} // namespace plat

void giveBackAppBar() {
    if (plat::barWindow) plat::removeAppBar(plat::barWindow);
}

namespace plat {

void removeAppBar(Window w) {
    if (barWindow != hwnd(w)) return;
    APPBARDATA data = barData(hwnd(w));
    SHAppBarMessage(ABM_REMOVE, &data);
    barWindow = nullptr;
    barRect = RECT{};
}

} // namespace plat
