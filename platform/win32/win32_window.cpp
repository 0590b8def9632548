// The keyboard's own window: class, creation, the window procedure, the message
// loop, timers, capture and the foreground hook.
//
// The window procedure only translates messages into the handlers of
// app/window.h; what each message does lives there.

#include "platform/platform.h"

// The project headers come before <windows.h>: input/target.h declares its own
// EVENT_SYSTEM_FOREGROUND, which winuser.h defines as a macro.
#include "app/access.h"
#include "app/appearance.h"
#include "app/metrics.h"
#include "app/modes.h"
#include "app/presence.h"
#include "app/window.h"
#include "input/target.h"
#ifdef QP_TEST_HOOKS
#include "app/testhooks.h"
#endif

#include "platform/win32/win32.h"
#include "platform/win32/win32_access.h"
#include "platform/win32/win32_instance.h"
#include "platform/win32/win32_modes.h"
#include "platform/win32/win32_pointer.h"
#include "platform/win32/win32_presence.h"

#include <shellapi.h>
#include <windowsx.h>

static_assert(MOUSEACTIVATE_NOACTIVATE == MA_NOACTIVATE);

namespace {

const wchar_t KEYBOARD_CLASS[] = L"Quillpane";
const COLORREF BACKGROUND_COLOR = 0x1E1E1E;
const DWORD KEYBOARD_EXSTYLE =
    WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_COMPOSITED | WS_EX_NOACTIVATE;
static_assert(KEYBOARD_EXSTYLE == 0x0A080088);

HWND hwnd(plat::Window w) { return static_cast<HWND>(w); }

LRESULT CALLBACK keyboardWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A touch or pen contact came as pointer messages; its mouse copy is dropped.
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && isPromotedMouseMessage()) return 0;
    switch (message) {
    case WM_CREATE:
        onCreate(window);
        return 0;
    case WM_DESTROY:
        removeTouchGestureProperty(window);
        stopPresence(); // the icon, the hotkey and a docked bar's space go first
        onDestroy();
        return 0;
    case WM_SIZE: { // the size the window has, not what a message from anyone says
        RECT client = {};
        if (GetClientRect(window, &client)) onSize(client.right - client.left, client.bottom - client.top);
        return 0;
    }
    case WM_PAINT:
        onPaint();
        noteAccessTreeChange();
        return 0;
    case WM_GETOBJECT: {
        LRESULT answer = 0;
        if (answerAccessibleObject(window, wParam, lParam, &answer)) return answer;
        break;
    }
    case ACCESS_INVOKE_MESSAGE:
        onAccessInvoke(static_cast<int32_t>(wParam), static_cast<int32_t>(lParam));
        return 0;
    case WM_SYSCOLORCHANGE: // high contrast comes and goes with it and WM_SETTINGCHANGE
        onSystemColorsChanged();
        break;
    case WM_ERASEBKGND: // the paint handler fills every pixel itself
    case WM_NCACTIVATE:
        return 1;
    case WM_ENDSESSION:
        onEndSession(wParam != 0, (lParam & ENDSESSION_CLOSEAPP) != 0);
        if (wParam != 0) giveBackAppBar(); // the session ends: the process may end without WM_DESTROY
        return 0;
    case WM_CANCELMODE: // a menu, a dialog or another desktop takes the mouse
        onCaptureLost();
        cancelContacts();
        break; // DefWindowProc lets the capture go
    case WM_CAPTURECHANGED:
        onCaptureLost();
        return 0;
    case WM_MOUSEACTIVATE: // a click must leave the application under it active
        return MA_NOACTIVATE;
    case WM_POINTERACTIVATE: // and so must a touch
        return PA_NOACTIVATE;
    case WM_POINTERDOWN:
    case WM_POINTERUPDATE:
    case WM_POINTERUP:
    case WM_POINTERCAPTURECHANGED:
        if (handlePointerMessage(window, message, wParam, lParam)) return 0;
        break;
    case WM_TABLET_QUERYSYSTEMGESTURESTATUS: // asked by older tablet services instead of the property
        return tabletGestureFlags();
    case WM_TIMER:
        onTimer(static_cast<int>(wParam));
        return 0;
    case WM_MOUSEMOVE:
        onMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONDOWN:
        onMouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_LBUTTONUP:
        onMouseUp(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
#ifdef QP_TEST_HOOKS
        ++testMouseUpCount;
#endif
        return 0;
    case WM_CLIPBOARDUPDATE:
        onClipboardUpdate();
        return 0;
    case WM_MOUSELEAVE:
        onMouseLeave();
        return 0;
    case BACKGROUND_DONE_MESSAGE:
        runFinishedBackgroundWork();
        return 0;
    case SHOW_KEYBOARD_MESSAGE: // from a second start; it carries nothing
        if (wParam != 0 || lParam != 0) return 0;
        showKeyboard(); // hidden to the icon: shown as from it, its timers and modes back
        onShowRequest();
        return SHOW_KEYBOARD_ANSWER;
    case SWITCH_KEY_MESSAGE: { // its parameters are anyone's: the keys come from the hook's queue
        int32_t key = 0;
        while (takeSwitchPress(&key)) onSwitchKey(key);
        return 0;
    }
    case WM_DPICHANGED: {
        const RECT* r = reinterpret_cast<const RECT*>(lParam);
        onDpiChanged(HIWORD(wParam), plat::Rect{r->left, r->top, r->right, r->bottom});
        return 0;
    }
    case WM_DISPLAYCHANGE:
        onDisplayChange();
        return 0;
    case WM_SETTINGCHANGE: // the taskbar moved or grew: the work area changed
        if (wParam == SPI_SETWORKAREA) onDisplayChange();
        onSystemColorsChanged();
        break;
    case TRAY_MESSAGE: // the icon's own mouse messages, in lParam
        if (LOWORD(lParam) == WM_LBUTTONUP) onTrayEvent(TrayEvent::Click);
        else if (LOWORD(lParam) == WM_RBUTTONUP) onTrayEvent(TrayEvent::Menu);
        return 0;
    case WM_HOTKEY: // the one hotkey the window holds; a posted copy of another id is no press of it
        if (wParam == 1 && !injectedJustNow()) onHotKey();
        return 0;
    case HARDWARE_KEY_MESSAGE:
        takeHardwareKeyNotice();
        return 0;
    case APPBAR_MESSAGE:
        if (wParam == ABN_POSCHANGED) onDisplayChange();
        return 0;
    }
    if (message == taskbarCreatedMessage() && message != 0) {
        onTaskbarCreated();
        return 0;
    }
#ifdef QP_TEST_HOOKS
    // Only test builds answer this: the end-to-end suite drives the injection
    // operations through it. Release builds carry no such entry.
    static_assert(TEST_HOOK_MESSAGE == WM_APP + 0x100);
    if (message == TEST_HOOK_MESSAGE) return onTestHook(wParam, lParam);
#endif
    return DefWindowProcW(window, message, wParam, lParam);
}

void CALLBACK foregroundHookProc(HWINEVENTHOOK hook, DWORD event, HWND window, LONG objectId, LONG childId,
                                 DWORD thread, DWORD time) {
    foregroundEventProc(hook, event, window, objectId, childId, thread, time);
}

} // namespace

void onFocusEventFromWatch(const plat::FocusFacts& facts) { onFocusEvent(facts); }
void onHardwareKeyFromWatch() { onHardwareKey(); }

namespace plat {

// ----------------------------------------------------------- [own window]

// A function of a system DLL, or null where this Windows has none.
template <typename F> static F systemProc(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (!module) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

void makeProcessDpiAware() {
    // The manifest asks for per-monitor awareness (v2 where the system has it);
    // these calls cover a start without it, each newer one first.
    using SetContext = BOOL(WINAPI*)(HANDLE);
    if (auto set = systemProc<SetContext>(L"user32.dll", "SetProcessDpiAwarenessContext")) {
        if (set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)) return;
    }
    // Only the system directory is searched: a shcore.dll planted beside the
    // executable must never be loaded.
    HMODULE shcore = LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!shcore) {
        SetProcessDPIAware();
        return;
    }
    using SetAwareness = HRESULT(WINAPI*)(int);
    FARPROC proc = GetProcAddress(shcore, "SetProcessDpiAwareness");
    if (proc) {
        const int PROCESS_PER_MONITOR_DPI_AWARE = 2;
        reinterpret_cast<SetAwareness>(reinterpret_cast<void (*)()>(proc))(PROCESS_PER_MONITOR_DPI_AWARE);
    }
    FreeLibrary(shcore);
}

int windowDpi(Window w) {
    // Windows 10 1607 and later answer per window; older ones have one DPI for the session.
    using ForWindow = UINT(WINAPI*)(HWND);
    using ForSystem = UINT(WINAPI*)();
    UINT dpi = 0;
    if (w) {
        if (auto forWindow = systemProc<ForWindow>(L"user32.dll", "GetDpiForWindow")) dpi = forWindow(hwnd(w));
    } else if (auto forSystem = systemProc<ForSystem>(L"user32.dll", "GetDpiForSystem")) {
        dpi = forSystem();
    }
    if (dpi == 0) {
        HDC screen = GetDC(nullptr);
        if (screen) {
            dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSX));
            ReleaseDC(nullptr, screen);
        }
    }
    return dpi > 0 ? static_cast<int>(dpi) : 96;
}

bool nearestWorkArea(const Rect& r, Rect* work) {
    RECT rc = {r.left, r.top, r.right, r.bottom};
    HMONITOR monitor = MonitorFromRect(&rc, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info = {};
    info.cbSize = sizeof(info);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
    *work = Rect{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    return true;
}

void registerKeyboardClass(Instance instance) {
    HINSTANCE module = static_cast<HINSTANCE>(instance);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof(wc);
    wc.style = 0;
    wc.lpfnWndProc = keyboardWindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = module;
    wc.hIcon = LoadIconW(module, MAKEINTRESOURCEW(1));
    wc.hIconSm = LoadIconW(module, MAKEINTRESOURCEW(1));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = CreateSolidBrush(BACKGROUND_COLOR);
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = KEYBOARD_CLASS;
    RegisterClassExW(&wc);
}

Window createKeyboardWindow(Instance instance, int x, int y, int width, int height) {
    return CreateWindowExW(KEYBOARD_EXSTYLE, KEYBOARD_CLASS, L"Quillpane", WS_POPUP | WS_VISIBLE, x, y, width,
                           height, nullptr, nullptr, static_cast<HINSTANCE>(instance), nullptr);
}

void setLayeredAlpha(Window w, uint8_t alpha) { SetLayeredWindowAttributes(hwnd(w), 0, alpha, LWA_ALPHA); }

bool clientRect(Window w, Rect* r) {
    RECT rc = {};
    if (!GetClientRect(hwnd(w), &rc)) return false;
    *r = Rect{rc.left, rc.top, rc.right, rc.bottom};
    return true;
}

void showNoActivate(Window w) { ShowWindow(hwnd(w), SW_SHOWNOACTIVATE); }

void updateWindow(Window w) { UpdateWindow(hwnd(w)); }

void resizeWindowTo(Window w, int width, int height) {
    SetWindowPos(hwnd(w), HWND_TOPMOST, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void moveWindowTo(Window w, int x, int y) {
    SetWindowPos(hwnd(w), HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void setWindowBounds(Window w, const Rect& r) {
    SetWindowPos(hwnd(w), HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void destroyWindow(Window w) { DestroyWindow(hwnd(w)); }

int runMessageLoop() {
    MSG msg = {};
    // GetMessageW answers -1 on an error; ending there beats spinning on it.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

void postQuit(int code) { PostQuitMessage(code); }

void setTimer(Window w, int id, uint32_t ms) { SetTimer(hwnd(w), static_cast<UINT_PTR>(id), ms, nullptr); }

void killTimer(Window w, int id) { KillTimer(hwnd(w), static_cast<UINT_PTR>(id)); }

void setCapture(Window w) { SetCapture(hwnd(w)); }

void releaseCapture() { ReleaseCapture(); }

bool primaryButtonDown() {
    int button = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    return (GetAsyncKeyState(button) & 0x8000) != 0;
}

static void (*crashCallback)() = nullptr;

static LONG WINAPI crashFilter(EXCEPTION_POINTERS*) {
    void (*run)() = crashCallback;
    crashCallback = nullptr; // a fault inside the callback must not loop here
    if (run) run();
    giveBackAppBar(); // a docked bar's space must not stay reserved for a process that is gone
    return EXCEPTION_CONTINUE_SEARCH;
}

void installCrashHandler(void (*onCrash)()) {
    crashCallback = onCrash;
    SetUnhandledExceptionFilter(crashFilter);
}

void cursorPos(int* x, int* y) {
    POINT p = {};
    GetCursorPos(&p);
    *x = p.x;
    *y = p.y;
}

void invalidateRect(Window w, const Rect* r, bool erase) {
    if (!r) {
        InvalidateRect(hwnd(w), nullptr, erase ? TRUE : FALSE);
        return;
    }
    RECT rc = {r->left, r->top, r->right, r->bottom};
    InvalidateRect(hwnd(w), &rc, erase ? TRUE : FALSE);
}

Hook installForegroundHook() {
    return SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_FOREGROUND, nullptr, foregroundHookProc, 0, 0,
                           WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

void removeForegroundHook(Hook h) { UnhookWinEvent(static_cast<HWINEVENTHOOK>(h)); }

void addClipboardListener(Window w) { AddClipboardFormatListener(hwnd(w)); }

} // namespace plat
