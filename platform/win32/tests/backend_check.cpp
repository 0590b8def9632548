// Checks of the Win32 backend against the real system, run under Wine by
// run.sh. The app's handlers are replaced by recorders, so the window
// procedure's translation can be seen message by message.

#include "platform/platform.h"

#include "app/access.h"
#include "app/appearance.h"
#include "app/metrics.h"
#include "app/modes.h"
#include "app/presence.h"
#include "app/window.h"
#include "input/target.h"
#include "surface/access.h"

#include "platform/win32/win32.h"
#include "platform/win32/win32_colortext.h"
#include "platform/win32/win32_modes.h"

#include <tpcshrd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>

// ------------------------------------------------------------ harness

static int failures = 0;
// Counts conditions, not groups, so main can print how many of them passed as checks minus
// failures.
static int checks = 0;

// Prints the failed condition and carries on, so one run reports several failures. Callers
// therefore need their own early return where a failed step, such as a null window, would make the
// following ones pointless.
static void check(bool ok, const char* what, int line) {
    ++checks;
    if (!ok) {
        ++failures;
        std::printf("FAIL line %d: %s\n", line, what);
    }
}
// Evaluates the condition once, so calls with effects, such as opening the clipboard, may stand
// inside it. The text printed on failure is the condition as written, and the line is that of the
// use.
#define CHECK(cond) check((cond), #cond, __LINE__)

// ------------------------------------------------------------ recorded handlers

struct Call {
    // Null until a handler has run since the last reset. It points at a string literal, so nothing
    // is owned.
    const char* name = nullptr;
    int a = 0, b = 0;
    // Handlers run since the last reset. The other members hold just the latest call, so this
    // count is what reveals an extra one.
    int count = 0;
};
// Reset with Call{} before a message whose handlers are to be counted; otherwise the count runs on
// from earlier messages.
static Call last;
// Set by onCreate while the window is still being created. The paint and timer handlers get no
// window argument and use this one.
static plat::Window createdWith = nullptr;
// Kept apart from last because creation runs several handlers, and last remembers only the final
// one.
static int sizeCalls = 0;
// The timer id that ends the message loop. -1 matches none of the ids used here, so timers are
// then merely recorded.
static int quitOnTimer = -1;

// Overwrites the name and arguments but adds to the count: two handlers run by one message leave
// the second one's name and a count of 2.
static void record(const char* name, int a = 0, int b = 0) {
    last.name = name;
    last.a = a;
    last.b = b;
    ++last.count;
}
// Requires exactly one handler since the reset. Arguments left out must have been recorded as 0,
// so lastWas("destroy") also rejects a call that carried numbers. The name is tested for null
// before strcmp reads it.
static bool lastWas(const char* name, int a = 0, int b = 0) {
    return last.count == 1 && last.name && std::strcmp(last.name, name) == 0 && last.a == a && last.b == b;
}

// checkDrawing has a local bitmap that is also called target, which hides the second of these
// globals there.
PointerState pointer;
TargetState target;

void onCreate(plat::Window w) { createdWith = w; record("create"); }
void onDestroy() { record("destroy"); }
void onSize(int width, int height) { ++sizeCalls; record("size", width, height); }
void onPaint() {
    // Validates the update region too, as the real handler must.
    plat::Surface s = plat::beginPaint(createdWith);
    plat::endPaint(createdWith, s);
    record("paint", s != nullptr);
}
void onTimer(int id) {
    record("timer", id);
    if (id == quitOnTimer) {
        plat::killTimer(createdWith, id);
        plat::postQuit(7);
    }
}
void onMouseDown(int x, int y) { record("down", x, y); }
void onMouseMove(int x, int y) { record("move", x, y); }
void onMouseUp(int x, int y) { record("up", x, y); }
void onClipboardUpdate() { record("clipboard"); }
void onShowRequest() { record("show"); }
void onEndSession(bool ending, bool closeApp) { record("endsession", ending, closeApp); }
void onCaptureLost() { record("capturelost"); }
void onDpiChanged(int dpi, const plat::Rect& r) { record("dpichanged", dpi, r.right - r.left); }
void onDisplayChange() { record("displaychange"); }
void onMouseLeave() { record("leave"); }
void onSwitchKey(int32_t key) { record("switchkey", key); }
void onTrayEvent(TrayEvent e) { record("tray", int(e)); }
void onTaskbarCreated() { record("taskbarcreated"); }
void onHotKey() { record("hotkey"); }
void showKeyboard() {}
void onFocusEvent(const plat::FocusFacts&) {}
void onHardwareKey() {}
void stopPresence() {}
void onSystemColorsChanged() { record("syscolors"); }
void onAccessTree(AccessTree* out) { out->count = 0; }
void onAccessInvoke(int32_t key, int32_t button) { record("accessinvoke", key, button); }
void noteAccessTreeChange() {}
void onContactDown(uint32_t id, int x, int y, int, int) { record("contactdown", int(id), x + y); }
void onContactMove(uint32_t id, int x, int y, int, int) { record("contactmove", int(id), x + y); }
void onContactUp(uint32_t id, int x, int y) { record("contactup", int(id), x + y); }
void onContactCancel(uint32_t id) { record("contactcancel", int(id)); }
void cancelContacts() { record("cancelcontacts"); }
void foregroundEventProc(plat::Hook, uint32_t, plat::Window, int32_t, int32_t, uint32_t, uint32_t) {}
bool nameSaysSecret(const char16_t*, int) { return false; }

// ------------------------------------------------------------ own window

static bool countWindows(plat::Window, void* context) {
    // The context is the address of checkWindow's counter. Counting before answering false means
    // that a total of exactly 1 shows the enumeration started and then obeyed the stop.
    ++*static_cast<int*>(context);
    return false; // stop at the first
}

// Carries the window looked for in, and the answer out, through the callback's untyped context. It
// can live on the caller's stack because the enumeration is over when the call returns.
struct WindowSearch {
    plat::Window wanted;
    bool found;
};
static bool findWindow(plat::Window w, void* context) {
    WindowSearch* f = static_cast<WindowSearch*>(context);
    if (w == f->wanted) f->found = true;
    // Asks for the next window only while the wanted one has not come up.
    return !f->found;
}

static void checkWindow() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    plat::registerKeyboardClass(instance);
    plat::Window w = plat::createKeyboardWindow(instance, 10, 20, 300, 200);
    CHECK(w != nullptr);
    if (!w) return;
    // Creation and the first size arrive inside the creating call.
    CHECK(createdWith == w);
    CHECK(sizeCalls >= 1 && last.a == 300 && last.b == 200);

    char16_t name[64] = {};
    CHECK(plat::windowClassName(w, name, 64) && std::wcscmp(wide(name), L"Quillpane") == 0);
    wchar_t title[64] = {};
    GetWindowTextW(static_cast<HWND>(w), title, 64); // WM_GETTEXT: left to DefWindowProcW
    CHECK(std::wcscmp(title, L"Quillpane") == 0);
    uint32_t ex = plat::windowExStyle(w);
    CHECK((ex & (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE)) ==
          (WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE));
    CHECK((plat::windowStyle(w) & WS_POPUP) != 0);

    // Message translation: coordinates are signed 16-bit, sizes unsigned.
    struct Row {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT result;
        const char* handler; // null: no handler may run
        int a, b;
    };
    const Row rows[] = {
        // message            wParam  lParam                        result  handler       a      b
        // The size the window has, whatever the message says.
        {WM_SIZE,             0,      MAKELPARAM(40000, 50000),     0,      "size",       300,   200},
        {WM_MOUSEMOVE,        0,      MAKELPARAM(0xFFFB, 0xFFF9),   0,      "move",       -5,    -7},
        {WM_LBUTTONDOWN,      0,      MAKELPARAM(3, 0xFFFF),        0,      "down",       3,     -1},
        {WM_LBUTTONUP,        0,      MAKELPARAM(0x7FFF, 0x8000),   0,      "up",         32767, -32768},
        {WM_TIMER,            6,      0,                            0,      "timer",      6,     0},
        {WM_ENDSESSION,       1,      0,                            0,      "endsession", 1,     0},
        {WM_ENDSESSION,       0,      0,                            0,      "endsession", 0,     0},
        {WM_ENDSESSION,       1,      ENDSESSION_CLOSEAPP,          0,      "endsession", 1,     1},
        {WM_CAPTURECHANGED,   0,      0,                            0,      "capturelost", 0,    0},
        {WM_CLIPBOARDUPDATE,  0,      0,                            0,      "clipboard",  0,     0},
        {WM_MOUSEACTIVATE,    0,      0,                            MA_NOACTIVATE, nullptr, 0,   0},
        {WM_POINTERACTIVATE,  0,      0,                            PA_NOACTIVATE, nullptr, 0,   0},
        {WM_POINTERCAPTURECHANGED, 5, 0,                            0,      "contactcancel", 5,  0},
        // A pointer the system does not know is no touch or pen contact.
        {WM_POINTERDOWN,      0x7777, MAKELPARAM(20, 30),           0,      nullptr,      0,     0},
        {WM_TABLET_QUERYSYSTEMGESTURESTATUS, 0, 0,
         TABLET_DISABLE_PRESSANDHOLD | TABLET_DISABLE_PENTAPFEEDBACK | TABLET_DISABLE_PENBARRELFEEDBACK |
             TABLET_DISABLE_FLICKS,                                         nullptr,      0,     0},
        {WM_NCACTIVATE,       1,      0,                            1,      nullptr,      0,     0},
        // Anyone's switch message: the keys come only from the hook's own queue.
        {SWITCH_KEY_MESSAGE,  0xFFFFFFFF, 0,                        0,      nullptr,      0,     0},
        {SWITCH_KEY_MESSAGE,  0x78,   0,                            0,      nullptr,      0,     0},
        {BACKGROUND_DONE_MESSAGE, 0,  0x1234,                       0,      nullptr,      0,     0},
    };
    for (const Row& r : rows) {
        last = Call{};
        LRESULT result = SendMessageW(static_cast<HWND>(w), r.message, r.wParam, r.lParam);
        bool ok = result == r.result && (r.handler ? lastWas(r.handler, r.a, r.b) : last.count == 0);
        if (!ok) std::printf("  message 0x%04X: result %lld, handler %s\n", r.message, (long long)result,
                             last.name ? last.name : "(none)");
        CHECK(ok);
    }

    // A mouse message the system made from a touch is dropped where pointer
    // messages exist (the contact came as those); any other extra info is a mouse's.
    const bool pointerMessages = GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetPointerType") != nullptr;
    for (LPARAM extra : {LPARAM(0xFF515701), LPARAM(0x12345678), LPARAM(0)}) {
        SetMessageExtraInfo(extra);
        last = Call{};
        SendMessageW(static_cast<HWND>(w), WM_LBUTTONDOWN, 0, MAKELPARAM(4, 5));
        bool dropped = pointerMessages && extra == LPARAM(0xFF515701);
        if (dropped ? last.count != 0 : !lastWas("down", 4, 5)) std::printf("  extra info 0x%llX\n", (long long)extra);
        CHECK(dropped ? last.count == 0 : lastWas("down", 4, 5));
    }
    SetMessageExtraInfo(0);
    last = Call{};
    SendMessageW(static_cast<HWND>(w), WM_CANCELMODE, 0, 0);
    CHECK(last.count == 2 && last.name && std::strcmp(last.name, "cancelcontacts") == 0); // the mouse's press, then the contacts'

    // Press-and-hold and flicks off: the property the tablet service reads.
    plat::disableTouchGestures(w);
    CHECK(reinterpret_cast<ULONG_PTR>(GetPropW(static_cast<HWND>(w), L"MicrosoftTabletPenServiceProperty")) ==
          (TABLET_DISABLE_PRESSANDHOLD | TABLET_DISABLE_PENTAPFEEDBACK | TABLET_DISABLE_PENBARRELFEEDBACK |
           TABLET_DISABLE_FLICKS));
    CHECK(plat::pointerInContact(0x7777)); // the system cannot say: the press's own up ends it

    // The paint handler fills every pixel, so nothing may erase first: a DC
    // handed to WM_ERASEBKGND keeps its white instead of the class brush.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP white = CreateBitmap(4, 4, 1, 32, nullptr);
    HGDIOBJ oldBitmap = SelectObject(dc, white);
    PatBlt(dc, 0, 0, 4, 4, WHITENESS);
    last = Call{};
    CHECK(SendMessageW(static_cast<HWND>(w), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 1);
    CHECK(last.count == 0 && GetPixel(dc, 1, 1) == 0xFFFFFF);
    SelectObject(dc, oldBitmap);
    DeleteObject(white);
    DeleteDC(dc);

    plat::invalidateRect(w, nullptr, false);
    last = Call{};
    plat::updateWindow(w);
    CHECK(lastWas("paint", 1));
    plat::Rect part = {5, 5, 20, 20};
    plat::invalidateRect(w, &part, false);
    last = Call{};
    plat::updateWindow(w);
    CHECK(lastWas("paint", 1));

    // Resizing keeps the corner; moving keeps the size.
    plat::Rect r = {};
    plat::moveWindowTo(w, 30, 40);
    plat::resizeWindowTo(w, 250, 120);
    CHECK(plat::windowRect(w, &r) && r.left == 30 && r.top == 40 && r.right == 280 && r.bottom == 160);
    CHECK(plat::clientRect(w, &r) && r.left == 0 && r.top == 0 && r.right == 250 && r.bottom == 120);
    plat::moveWindowTo(w, 50, 60);
    CHECK(plat::windowRect(w, &r) && r.left == 50 && r.top == 60 && r.right == 300 && r.bottom == 180);

    // A window timer is delivered through the loop, which returns the quit code.
    quitOnTimer = 4;
    plat::setTimer(w, 4, 10);
    CHECK(plat::runMessageLoop() == 7);
    CHECK(last.name && std::strcmp(last.name, "timer") == 0 && last.a == 4);
    quitOnTimer = -1;

    int seen = 0;
    plat::enumTopLevelWindows(countWindows, &seen);
    CHECK(seen == 1);
    WindowSearch find = {w, false};
    plat::enumTopLevelWindows(findWindow, &find);
    CHECK(find.found);

    uint32_t pid = 0;
    CHECK(plat::windowThreadProcess(w, &pid) == GetCurrentThreadId() && pid == GetCurrentProcessId());

    plat::Hook hook = plat::installForegroundHook();
    CHECK(hook != nullptr);
    if (hook) plat::removeForegroundHook(hook);

    last = Call{};
    plat::destroyWindow(w);
    CHECK(lastWas("destroy"));
    CHECK(!plat::isWindow(w));
    // Queries on a window that has gone fail quietly.
    CHECK(!plat::windowClassName(w, name, 64));
    CHECK(!plat::windowRect(w, &r));
    CHECK(plat::focusedControlOf(w) == nullptr);
    CHECK(plat::windowThreadProcess(w, &pid) == 0);
}

// ------------------------------------------------------------ input

static void checkInput() {
    // The record reaches the system as a key press: the asynchronous state of
    // an unused key follows its down and up events.
    const uint16_t F20 = VK_F20;
    plat::sendKeyEvent(plat::KeyEvent{F20, 0, 0});
    // The top bit means the key is down now; the low bit is ignored. Both states are stored and
    // checked only after the release, so a failure cannot leave the key held.
    bool downSeen = (GetAsyncKeyState(F20) & 0x8000) != 0;
    plat::sendKeyEvent(plat::KeyEvent{F20, 0, plat::KEY_UP});
    bool upSeen = (GetAsyncKeyState(F20) & 0x8000) == 0;
    CHECK(downSeen && upSeen);

    // The layout's answers for this thread (the suite's display has the US
    // layout): letters shift with Caps Lock, digits and symbols do not.
    const plat::LayoutKey a = plat::layoutKey(0, u'a');
    // 0x41 is the virtual key of A with no shift state above it.
    CHECK(a.scan == 0x41 && !a.dead && a.capsLockShifts);
    // The same key with bit 0 of the upper byte set: 0x100 for Shift plus 0x41.
    CHECK(plat::layoutKey(0, u'A').scan == 0x141);
    const plat::LayoutKey one = plat::layoutKey(0, u'1');
    CHECK(one.scan == 0x31 && !one.capsLockShifts);
    // Shift and the 1 key: 0x100 + 0x31.
    CHECK(plat::layoutKey(0, u'!').scan == 0x131);
    // The US layout has no stroke for this letter, so the answer is -1 and not a key.
    CHECK(plat::layoutKey(0, u'\u00E9').scan == -1);
}

// ------------------------------------------------------------ processes

static void checkProcessImage() {
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);

    char16_t buf[260];
    CHECK(plat::processImagePath(GetCurrentProcessId(), buf, 260) == plat::ImagePath::Ok);
    // Compared without regard to case, since Windows paths may differ in case and still name the
    // same file.
    CHECK(_wcsicmp(wide(buf), exe) == 0);
    // A buffer too small for the path.
    CHECK(plat::processImagePath(GetCurrentProcessId(), buf, 4) == plat::ImagePath::QueryFailed);
    // No such process (ids are multiples of 4).
    CHECK(plat::processImagePath(0x7FFFFFF1u, buf, 260) == plat::ImagePath::OpenFailed);
}

// ------------------------------------------------------------ registry

static void checkRegistry() {
    const char16_t* dwordName = u"BackendCheckDword";
    const char16_t* textName = u"BackendCheckText";
    // This is the program's real settings key of the current user, so the two test values are
    // deleted again at the end.
    plat::RegKey w = plat::openSettingsKey(true);
    CHECK(w != nullptr);
    if (!w) return;
    // Uses the upper bits too, so a value cut short or widened on the way would not compare equal.
    uint32_t v = 0xFFFFFFFBu;
    plat::setValue(w, dwordName, plat::REGTYPE_DWORD, &v, 4);
    const char16_t text[] = u"Ctrl+\u00e9";
    // The size is in bytes and includes the terminator: six characters and the NUL make 7 units,
    // 14 bytes.
    plat::setValue(w, textName, plat::REGTYPE_SZ, text, sizeof(text));
    plat::closeSettingsKey(w);

    // Opened afresh for reading, so the values have to come back through the registry and not from
    // the handle that wrote them.
    plat::RegKey r = plat::openSettingsKey(false);
    CHECK(r != nullptr);
    // size goes in as the buffer's capacity and comes out as the data's length, so it is set again
    // before each query.
    uint32_t type = 0, got = 0, size = 4;
    CHECK(plat::queryValue(r, dwordName, &type, &got, &size) && type == plat::REGTYPE_DWORD && got == v &&
          size == 4);
    char16_t back[16] = {};
    // The capacity is 32 bytes; the query must bring it down to the 14 that were stored.
    size = sizeof(back);
    CHECK(plat::queryValue(r, textName, &type, back, &size) && type == plat::REGTYPE_SZ &&
          size == sizeof(text) && std::memcmp(back, text, sizeof(text)) == 0);
    size = 4; // too small for the string
    CHECK(!plat::queryValue(r, textName, &type, back, &size));
    // The failed query may have changed size, so it is set back to fit a DWORD. Only the absent
    // name can then cause the failure.
    size = 4;
    CHECK(!plat::queryValue(r, u"BackendCheckAbsent", &type, &got, &size));
    plat::closeSettingsKey(r);

    // Leave the key as it was.
    HKEY key = nullptr;
    RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\Quillpane", 0, KEY_SET_VALUE, &key);
    RegDeleteValueW(key, wide(dwordName));
    RegDeleteValueW(key, wide(textName));
    RegCloseKey(key);
}

// ------------------------------------------------------------ data

static void checkData() {
    char16_t path[MAX_PATH] = {};
    int n = plat::modulePath(path, MAX_PATH);
    CHECK(n > 4 && n == (int)std::wcslen(wide(path)) && _wcsicmp(wide(path) + n - 4, L".exe") == 0);

    const uint8_t* data = nullptr;
    uint32_t size = 0;
    CHECK(!plat::findResource(101, &data, &size)); // this program carries no resources

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wcscat(temp, L"backend_check.bin");
    const unsigned char bytes[] = {0x00, 0x1A, 0x0D, 0x0A, 0xFF}; // NUL, ^Z and CRLF survive binary mode
    FILE* out = _wfopen(temp, L"wb");
    CHECK(out != nullptr);
    if (!out) return;
    std::fwrite(bytes, 1, sizeof(bytes), out);
    std::fclose(out);

    plat::File* f = plat::openFile(reinterpret_cast<const char16_t*>(temp));
    CHECK(f != nullptr);
    if (f) {
        CHECK(plat::fileSize(f) == (int64_t)sizeof(bytes));
        unsigned char in[16] = {};
        CHECK(plat::readFile(f, in, sizeof(in)) == sizeof(bytes) && std::memcmp(in, bytes, sizeof(bytes)) == 0);
        plat::closeFile(f);
    }
    DeleteFileW(temp);
    plat::FileOpen how = plat::FileOpen::Ok;
    CHECK(plat::openFile(reinterpret_cast<const char16_t*>(temp), &how) == nullptr);
    CHECK(how == plat::FileOpen::Absent);

    // Held for this process alone: made when absent, not readable by anyone
    // else (nor held twice), its bytes replaced; then readable again.
    const char16_t* held16 = reinterpret_cast<const char16_t*>(temp);
    plat::File* held = plat::holdFile(held16, 0);
    CHECK(held != nullptr);
    if (held) {
        CHECK(plat::fileSize(held) == 0);
        CHECK(plat::replaceHeldFile(held, bytes, sizeof(bytes)));
        CHECK(plat::replaceHeldFile(held, bytes, 2)); // shorter: the rest goes
        CHECK(plat::openFile(held16, &how) == nullptr && how == plat::FileOpen::Unreadable);
        const DWORD start = GetTickCount();
        CHECK(plat::holdFile(held16, 50) == nullptr);
        CHECK(GetTickCount() - start >= 40); // it waited before giving up
        plat::closeFile(held);
    }
    f = plat::openFile(held16, &how);
    CHECK(f != nullptr && how == plat::FileOpen::Ok);
    if (f) {
        CHECK(plat::fileSize(f) == 2);
        plat::closeFile(f);
    }
    CHECK(plat::deleteFile(held16) && !plat::fileExists(held16) && !plat::deleteFile(held16));
    CHECK(plat::systemTimeMs() > 13000000000000ull); // after 2012, in ms since 1601
}

// ------------------------------------------------------------ clipboard

static void checkClipboard() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    // Relies on the class registered by checkWindow. A real owner is needed because emptying a
    // clipboard opened with a null window leaves it without an owner, and setting data then fails.
    plat::Window owner = plat::createKeyboardWindow(instance, 0, 0, 10, 10);
    CHECK(owner != nullptr);

    // The star lies outside the common 8-bit code pages, so a detour through one would damage it.
    // With the terminator the block is 12 units, 24 bytes.
    const char16_t text[] = u"clip \u2605 text";
    CHECK(plat::openClipboard(owner));
    plat::emptyClipboard();
    plat::Memory block = plat::allocMemory(sizeof(text));
    // The system may round a block up, so its size is tested as at least the size requested.
    CHECK(block != nullptr && plat::memorySize(block) >= sizeof(text));
    std::memcpy(plat::lockMemory(block), text, sizeof(text));
    // The block must be unlocked before it is handed over. From a successful setClipboardData on
    // it belongs to the clipboard and is not freed here.
    plat::unlockMemory(block);
    CHECK(plat::setClipboardData(plat::CLIPFMT_UNICODETEXT, block));
    plat::closeClipboard();

    // Opened a second time, so the text is read as a later user of the clipboard would find it.
    CHECK(plat::openClipboard(owner));
    CHECK(plat::clipboardHas(plat::CLIPFMT_UNICODETEXT));
    CHECK(!plat::clipboardHas(plat::CLIPFMT_DIB));
    plat::Memory got = plat::clipboardData(plat::CLIPFMT_UNICODETEXT);
    CHECK(got != nullptr);
    if (got) {
        const void* p = plat::lockMemory(got);
        CHECK(p && std::memcmp(p, text, sizeof(text)) == 0);
        // This block is the clipboard's: it is unlocked while the clipboard is still open and not
        // freed.
        plat::unlockMemory(got);
    }
    plat::closeClipboard();

    uint32_t png = plat::registerClipboardFormat(u"PNG");
    // Registered formats lie from 0xC000 up, and registering a name again must give the same
    // number.
    CHECK(png >= 0xC000 && png == plat::registerClipboardFormat(u"PNG"));

    // A block that was never handed over is ours to free.
    plat::Memory spare = plat::allocMemory(16);
    CHECK(spare != nullptr);
    plat::freeMemory(spare);
    plat::destroyWindow(owner);
}

// ------------------------------------------------------------ pictures and drawing

const uint32_t RED = 0x00FF0000, GREEN = 0x0000FF00, BLUE = 0x000000FF, WHITE = 0x00FFFFFF; // DIB pixels, BGRA

// A 40-byte header with the pixels straight after it, as in a clipboard DIB. At 32 bits with
// BI_RGB no colour table comes between them.
struct PackedDib {
    BITMAPINFOHEADER header;
    uint32_t pixels[4];
};

// Red and green over blue and white, stored top-down or bottom-up.
static PackedDib quadrants(bool topDown) {
    PackedDib d = {};
    d.header.biSize = 40;
    d.header.biWidth = 2;
    // A negative height marks rows stored from the top down, a positive one rows stored from the
    // bottom up.
    d.header.biHeight = topDown ? -2 : 2;
    d.header.biPlanes = 1;
    d.header.biBitCount = 32;
    d.header.biCompression = BI_RGB;
    const uint32_t top[2] = {RED, GREEN}, bottom[2] = {BLUE, WHITE};
    // Each row is two pixels, 8 bytes, and needs no padding. Bottom-up, blue and white therefore
    // come first in memory although they are the lower row.
    std::memcpy(d.pixels + 0, topDown ? top : bottom, 8);
    std::memcpy(d.pixels + 2, topDown ? bottom : top, 8);
    return d;
}

// Drops the top byte, which carries no colour in these pixels and may hold anything after a GDI
// call.
static uint32_t rgbOf(uint32_t pixel) { return pixel & 0x00FFFFFF; }

// Rows of a bitmap as a bottom-up DIB, and the pixel at (x, y) counted from the top.
static uint32_t pixelAt(plat::Bitmap b, int w, int h, int x, int y) {
    static uint8_t buf[40 + 64 * 64 * 4];
    // The buffer holds at most 64 by 64 pixels, so larger sizes are refused. The marker has its
    // top byte set and so cannot equal a colour that went through rgbOf.
    if (w > 64 || h > 64 || !plat::bitmapToDib(b, w, h, buf)) return 0xDEADBEEF;
    const uint32_t* rows = reinterpret_cast<const uint32_t*>(buf + 40);
    // Turns the row around: with h = 2, y = 0 reads row 1, which starts at index 2.
    return rgbOf(rows[(h - 1 - y) * w + x]);
}

static void checkPictures() {
    for (bool topDown : {true, false}) {
        PackedDib d = quadrants(topDown);
        plat::Bitmap b = plat::dibToBitmap(&d.header, d.pixels, 2, 2);
        CHECK(b != nullptr);
        if (!b) continue;
        int w = 0, h = 0;
        CHECK(plat::bitmapSize(b, &w, &h) && w == 2 && h == 2);
        // Either source orientation is stored upright.
        CHECK(pixelAt(b, 2, 2, 0, 0) == RED && pixelAt(b, 2, 2, 1, 0) == GREEN);
        CHECK(pixelAt(b, 2, 2, 0, 1) == BLUE && pixelAt(b, 2, 2, 1, 1) == WHITE);

        // Exactly the header and 2 x 2 x 4 = 16 bytes of pixels.
        uint8_t out[40 + 16] = {};
        CHECK(plat::bitmapToDib(b, 2, 2, out));
        BITMAPINFOHEADER hdr;
        // Copied out because a byte array need not be aligned for the header's members.
        std::memcpy(&hdr, out, 40);
        CHECK(hdr.biSize == 40 && hdr.biWidth == 2 && hdr.biHeight == 2 && hdr.biBitCount == 32 &&
              hdr.biCompression == BI_RGB && hdr.biSizeImage == 16);
        uint32_t first;
        std::memcpy(&first, out + 40, 4);
        CHECK(rgbOf(first) == BLUE); // bottom-up: the bottom row comes first

        // Each source pixel grows to a block 4 wide and 3 high. b is deleted separately below
        // because scaling leaves its source alone.
        plat::Bitmap big = plat::scaleBitmap(b, 2, 2, 8, 6);
        CHECK(big != nullptr && plat::bitmapSize(big, &w, &h) && w == 8 && h == 6);
        if (big) {
            // Corners keep their quadrant's colour whatever the smoothing does inside.
            uint32_t tl = pixelAt(big, 8, 6, 0, 0), br = pixelAt(big, 8, 6, 7, 5);
            // The corner came from the red pixel: red above half, green and blue below it.
            CHECK((tl & 0xFF0000) > 0x800000 && (tl & 0x00FF00) < 0x008000 && (tl & 0xFF) < 0x80);
            CHECK((br & 0xFF0000) > 0x800000 && (br & 0x00FF00) > 0x008000 && (br & 0xFF) > 0x80);
            plat::deleteBitmap(big);
        }
        plat::deleteBitmap(b);
    }

    // Other GDI objects are no bitmaps, though GetObjectW answers for them too.
    int w = 0, h = 0;
    plat::Gdi brush = plat::createSolidBrush(0x123456);
    plat::Gdi font = plat::createFont(-12);
    CHECK(!plat::bitmapSize(brush, &w, &h));
    CHECK(!plat::bitmapSize(font, &w, &h));
    CHECK(!plat::bitmapSize(nullptr, &w, &h));
    plat::deleteObject(brush);
    plat::deleteObject(font);
    PackedDib d = quadrants(true);
    CHECK(plat::dibToBitmap(&d.header, d.pixels, 0, 2) == nullptr); // no section of width 0
}

static void checkDrawing() {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    // Borrows the 32-bit top-down header and changes only the size; the four pixels that came with
    // it are not used.
    info.bmiHeader = quadrants(true).header;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    void* bits = nullptr;
    // Drawing goes to memory in 32-bit colour, so pixels read back are not rounded to a display's
    // format.
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    plat::Surface s = dc;

    // GetPixel answers COLORREFs, 0x00BBGGRR, like the colours given.
    plat::Gdi brush = plat::createSolidBrush(0x00332211);
    plat::fillRect(s, plat::Rect{0, 0, 16, 16}, brush);
    // The fill took the brush as an argument and did not select it, so it can be deleted at once.
    plat::deleteObject(brush);
    // GDI may hold drawing calls back in a batch; flushing completes them before pixels are read.
    GdiFlush();
    CHECK(rgbOf(GetPixel(dc, 3, 3)) == 0x332211 && GetPixel(dc, 15, 15) == 0x332211);

    // A rounded face with no pen and the key's brush: the centre takes the brush, corners stay.
    plat::Gdi face = plat::createSolidBrush(0x000000FF);
    plat::Gdi pen = plat::createNullPen();
    // The objects that were selected before are kept and put back, since a brush or pen must not
    // be deleted while the DC still uses it.
    plat::Gdi oldBrush = plat::selectObject(s, face);
    plat::Gdi oldPen = plat::selectObject(s, pen);
    plat::roundRect(s, plat::Rect{0, 0, 16, 16}, 8);
    plat::selectObject(s, oldBrush);
    plat::selectObject(s, oldPen);
    plat::deleteObject(face);
    plat::deleteObject(pen);
    GdiFlush();
    CHECK(GetPixel(dc, 8, 8) == 0x0000FF && GetPixel(dc, 0, 0) == 0x332211);

    // A 2x2 picture stretched into the lower right quarter.
    PackedDib d = quadrants(true);
    plat::Bitmap picture = plat::dibToBitmap(&d.header, d.pixels, 2, 2);
    // The destination is 8 by 8, so each source pixel covers 4 by 4: (8, 8) lies in the red one
    // and (15, 15) in the white one.
    plat::drawBitmap(s, picture, 2, 2, plat::Rect{8, 8, 16, 16});
    GdiFlush();
    COLORREF tl = GetPixel(dc, 8, 8), br = GetPixel(dc, 15, 15);
    CHECK(GetRValue(tl) > 0x80 && GetGValue(tl) < 0x80 && GetBValue(tl) < 0x80);
    CHECK(GetRValue(br) > 0x80 && GetGValue(br) > 0x80 && GetBValue(br) > 0x80);
    CHECK(GetPixel(dc, 4, 4) == 0x0000FF); // outside the destination: untouched
    plat::deleteBitmap(picture);

    // Text, NUL-terminated and counted, lands inside its rectangle only.
    plat::Gdi font = plat::createFont(-12);
    CHECK(font != nullptr);
    plat::Gdi oldFont = plat::selectObject(s, font);
    plat::setTransparentBackground(s);
    plat::setTextColor(s, 0x00FFFFFF);
    plat::Gdi wipe = plat::createSolidBrush(0);
    // Black everywhere first, so any pixel that is not 0 afterwards belongs to the text.
    plat::fillRect(s, plat::Rect{0, 0, 16, 16}, wipe);
    plat::drawText(s, u"W", -1, plat::Rect{0, 0, 16, 16}, plat::TEXT_CENTER | plat::TEXT_VCENTER |
                                                               plat::TEXT_SINGLELINE);
    GdiFlush();
    int lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) lit += GetPixel(dc, x, y) != 0;
    // How many pixels light up depends on the font and its smoothing, so only their presence is
    // tested.
    CHECK(lit > 0);
    // The W has to be wiped off, or its pixels would be counted as drawn by the empty text.
    plat::fillRect(s, plat::Rect{0, 0, 16, 16}, wipe);
    plat::drawText(s, u"WWWW", 0, plat::Rect{0, 0, 16, 16}, plat::TEXT_SINGLELINE); // zero units: nothing
    GdiFlush();
    lit = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) lit += GetPixel(dc, x, y) != 0;
    CHECK(lit == 0);
    plat::deleteObject(wipe);
    plat::selectObject(s, oldFont);
    plat::deleteObject(font);

    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

// The lit pixels of a paint over a plain background: their bounds, and
// whether any of them has a hue of its own, which a blend of the text colour
// over a grey background never has.
struct Ink {
    int count = 0;
    RECT bounds = {1 << 20, 1 << 20, -1, -1};
    bool hued = false;
};

static Ink inkOf(const uint32_t* pixels, int size, uint32_t background) {
    Ink ink;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const uint32_t p = rgbOf(pixels[y * size + x]);
            if (p == background) continue;
            ++ink.count;
            ink.bounds = RECT{std::min(ink.bounds.left, LONG(x)), std::min(ink.bounds.top, LONG(y)),
                              std::max(ink.bounds.right, LONG(x + 1)), std::max(ink.bounds.bottom, LONG(y + 1))};
            const int r = p >> 16 & 0xFF, g = p >> 8 & 0xFF, b = p & 0xFF;
            if (std::max({r, g, b}) - std::min({r, g, b}) > 0x40) ink.hued = true;
        }
    return ink;
}

static bool closeTo(const RECT& a, const RECT& b, int slack) {
    return std::abs(a.left - b.left) <= slack && std::abs(a.top - b.top) <= slack &&
           std::abs(a.right - b.right) <= slack && std::abs(a.bottom - b.bottom) <= slack;
}

// An emoji through DirectWrite lands where, and as large as, Uniscribe puts
// it, over the face painted before it; a font without colour glyphs is left
// to Uniscribe; a colour font, where the system has one, paints in colour.
static void checkColorText() {
    constexpr int SIZE = 64;
    constexpr uint32_t FACE = 0x00332211; // COLORREF; the same grey-blue as a DIB pixel read back
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info = {};
    info.bmiHeader = quadrants(true).header;
    info.bmiHeader.biWidth = SIZE;
    info.bmiHeader.biHeight = -SIZE;
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    const uint32_t* pixels = static_cast<const uint32_t*>(bits);
    plat::Surface s = dc;
    plat::Gdi face = plat::createSolidBrush(FACE);
    const plat::Rect key{4, 4, 60, 60};
    const RECT keyRect{4, 4, 60, 60};
    const wchar_t GRIN[] = L"\U0001F600";
    // A DIB pixel is 0x00RRGGBB: the face's COLORREF turned round.
    const uint32_t facePixel = 0x00112233;
    auto wipe = [&] {
        plat::fillRect(s, plat::Rect{0, 0, SIZE, SIZE}, face);
        GdiFlush();
    };
    plat::setTransparentBackground(s);
    plat::setTextColor(s, 0x00FFFFFF);

    // Whichever emoji face this system has; Wine's have no colour glyphs.
    plat::Gdi font = nullptr;
    for (const char16_t* name : {u"Segoe UI Emoji", u"Symbola", u"Noto Emoji"}) {
        font = plat::createFaceFont(-26, name);
        char16_t got[64] = {};
        if (font && plat::fontFaceName(font, got, 64) && std::wcscmp(wide(got), wide(name)) == 0) break;
        if (font) plat::deleteObject(font);
        font = nullptr;
    }
    CHECK(font != nullptr);
    if (font) {
        plat::Gdi oldFont = plat::selectObject(s, font);
        wipe();
        plat::drawShapedText(s, u"\U0001F600", 2, key, false);
        GdiFlush();
        const Ink shaped = inkOf(pixels, SIZE, facePixel);
        CHECK(shaped.count > 20 && !shaped.hued);

        wipe();
        const bool painted = drawColorText(dc, GRIN, 2, keyRect, true);
        GdiFlush();
        const Ink written = inkOf(pixels, SIZE, facePixel);
        CHECK(painted);
        // The face shows round the glyph; the box is the one Uniscribe's would be.
        CHECK(painted && rgbOf(pixels[0]) == facePixel && rgbOf(pixels[SIZE * SIZE - 1]) == facePixel);
        CHECK(painted && written.count > 20 && closeTo(written.bounds, shaped.bounds, 2));
        std::printf("emoji face: Uniscribe %ld,%ld-%ld,%ld, DirectWrite %ld,%ld-%ld,%ld (%s)\n", shaped.bounds.left,
                    shaped.bounds.top, shaped.bounds.right, shaped.bounds.bottom, written.bounds.left,
                    written.bounds.top, written.bounds.right, written.bounds.bottom,
                    written.hued ? "in colour" : "in the text colour");

        // Nothing is painted for an empty text, and a font with no colour
        // glyphs is declined unless asked for whatever the font.
        wipe();
        CHECK(!drawColorText(dc, GRIN, 0, keyRect, true));
        GdiFlush();
        CHECK(inkOf(pixels, SIZE, facePixel).count == 0);
        if (!written.hued) {
            CHECK(!drawColorText(dc, GRIN, 2, keyRect));
            GdiFlush();
            CHECK(inkOf(pixels, SIZE, facePixel).count == 0);
            plat::drawShapedText(s, u"\U0001F600", 2, key, true); // Uniscribe's, then
            GdiFlush();
            const Ink fallback = inkOf(pixels, SIZE, facePixel);
            CHECK(fallback.count == shaped.count && closeTo(fallback.bounds, shaped.bounds, 0));
        }
        plat::selectObject(s, oldFont);
        plat::deleteObject(font);
    }

    // Where the system has a colour emoji font, the emoji comes out in colour.
    plat::Gdi colorFont = plat::createFaceFont(-26, u"Segoe UI Emoji");
    char16_t got[64] = {};
    if (colorFont && plat::fontFaceName(colorFont, got, 64) && std::wcscmp(wide(got), L"Segoe UI Emoji") == 0) {
        plat::Gdi oldFont = plat::selectObject(s, colorFont);
        wipe();
        plat::drawShapedText(s, u"\U0001F600", 2, key, true);
        GdiFlush();
        CHECK(inkOf(pixels, SIZE, facePixel).hued);
        wipe();
        plat::drawShapedText(s, u"\U0001F600", 2, key, false); // high contrast: the text colour alone
        GdiFlush();
        CHECK(!inkOf(pixels, SIZE, facePixel).hued);
        plat::selectObject(s, oldFont);
    }
    if (colorFont) plat::deleteObject(colorFont);

    plat::deleteObject(face);
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

// ------------------------------------------------------------ threads

static HANDLE workThread = nullptr;
static void noteWorkThread(void* context) {
    workThread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
    *static_cast<int*>(context) += 1;
}
static void workDone(void* context) {
    *static_cast<int*>(context) += 10;
    plat::postQuit(3);
}

static void checkThreads() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    plat::Window w = plat::createKeyboardWindow(instance, 10, 20, 300, 200);
    CHECK(w != nullptr);
    if (!w) return;
    // The switch key's hook comes and goes on its own thread.
    plat::Hook h = plat::installSwitchKeyHook(w, VK_F9);
    CHECK(h != nullptr);
    plat::removeSwitchKeyHook(h);
    CHECK(plat::installSwitchKeyHook(w, plat::ANY_KEY) != nullptr);
    plat::removeSwitchKeyHook(h);
    int32_t key = 0;
    CHECK(!takeSwitchPress(&key)); // nothing was pressed

    // Work runs away from the window's thread; its end runs on it, in the loop.
    int steps = 0;
    CHECK(plat::runInBackground(w, noteWorkThread, workDone, &steps));
    CHECK(plat::runMessageLoop() == 3);
    CHECK(steps == 11);
    CHECK(workThread != nullptr && WaitForSingleObject(workThread, 5000) == WAIT_OBJECT_0);
    if (workThread) CloseHandle(workThread);
    plat::destroyWindow(w);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

// ------------------------------------------------------------ main

// ------------------------------------------------------------ one keyboard

// The first claim holds the session's mutex; a later one finds the running
// keyboard's window, has it show itself (it answers), and is refused. A
// message to it carrying anything is ignored.
static void checkSingleInstance() {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    plat::registerKeyboardClass(instance);
    CHECK(plat::claimKeyboardInstance());
    plat::Window w = plat::createKeyboardWindow(instance, 0, 0, 10, 10);
    CHECK(w != nullptr);
    last = Call{};
    CHECK(SendMessageW(static_cast<HWND>(w), WM_APP + 0x120, 1, 0) == 0);
    CHECK(last.count == 0);
    CHECK(!plat::claimKeyboardInstance());
    CHECK(lastWas("show"));
    DestroyWindow(static_cast<HWND>(w));
}

int main() {
    plat::makeProcessDpiAware();
    CHECK(IsProcessDPIAware());

    checkWindow();
    checkInput();
    checkProcessImage();
    checkRegistry();
    checkData();
    checkClipboard();
    checkPictures();
    checkDrawing();
    checkColorText();
    checkThreads();
    checkSingleInstance();

    std::printf("backend checks: %d of %d passed\n", checks - failures, checks);
    return failures == 0 ? 0 : 1;
}
