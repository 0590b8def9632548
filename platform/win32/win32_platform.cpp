// The seam's system services: time, synthesized input, window queries, the
// settings key, built-in data and files, and the clipboard.
//
// Sections, in the order of platform/platform.h:
//   [time] [input] [windows] [registry] [data] [clipboard]
// The keyboard's own window lives in win32_window.cpp, bitmaps and painting in
// win32_draw.cpp.

#include "platform/platform.h"

#include <new>

#include "platform/win32/win32.h"
#include "platform/win32/win32_presence.h"

#include <shlobj.h>

// The seam's constants are the Windows values, so they pass through unchanged.
static_assert(plat::KEY_EXTENDED == KEYEVENTF_EXTENDEDKEY);
static_assert(plat::KEY_UP == KEYEVENTF_KEYUP);
static_assert(plat::KEY_UNICODE == KEYEVENTF_UNICODE);
static_assert(plat::EXSTYLE_TOPMOST == WS_EX_TOPMOST);
static_assert(plat::EXSTYLE_TOOLWINDOW == WS_EX_TOOLWINDOW);
static_assert(plat::EXSTYLE_NOACTIVATE == WS_EX_NOACTIVATE);
static_assert(plat::STYLE_ES_PASSWORD == ES_PASSWORD);
static_assert(plat::REGTYPE_SZ == REG_SZ);
static_assert(plat::REGTYPE_DWORD == REG_DWORD);
static_assert(plat::CLIPFMT_BITMAP == CF_BITMAP);
static_assert(plat::CLIPFMT_DIB == CF_DIB);
static_assert(plat::CLIPFMT_UNICODETEXT == CF_UNICODETEXT);

// When the keyboard last sent a key of its own (win32_presence.h).
static DWORD lastInjectionTick = 0;

bool injectedJustNow() { return GetTickCount() - lastInjectionTick < INJECTION_HOTKEY_MS; }

namespace plat {

struct File {
    HANDLE handle;
};

// ----------------------------------------------------------------- [time]

uint32_t tickCount() { return GetTickCount(); }

void sleepMs(uint32_t ms) { Sleep(ms); }

uint64_t systemTimeMs() {
    FILETIME t = {};
    GetSystemTimeAsFileTime(&t);
    return (uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 10000;
}

// ---------------------------------------------------------------- [input]

void sendKeyEvent(const KeyEvent& e) {
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = e.vk;
    in.ki.wScan = e.scan;
    in.ki.dwFlags = e.flags;
    in.ki.time = 0;
    in.ki.dwExtraInfo = 0;
    SendInput(1, &in, sizeof(INPUT));
    lastInjectionTick = GetTickCount();
}

// The low bit is the toggle (the lock itself); the high bit would only say that the key is held
// down.
bool capsLockOn() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }

// What a key types in a given key state under a layout: the first unit, 0 for
// nothing, -1 for a dead key. Flag 4 leaves this thread's dead-key state alone.
static int translateKey(UINT key, const BYTE* state, HKL layout) {
    WCHAR out[4] = {};
    UINT scan = MapVirtualKeyExW(key, MAPVK_VK_TO_VSC, layout);
    int n = ToUnicodeEx(key, scan, state, out, 4, 4, layout);
    // A negative count is a dead key. When a key types several units, only the first is reported,
    // which is enough for the comparisons in layoutKey.
    return n < 0 ? -1 : n == 0 ? 0 : int(out[0]);
}

// Finds the key and shift state that type `c` in the layout of the given thread, then asks
// translateKey how that key behaves. Layouts belong to threads, so the target's thread matters
// here, not the caller's.
LayoutKey layoutKey(uint32_t thread, char16_t c) {
    LayoutKey k;
    HKL layout = GetKeyboardLayout(thread);
    k.scan = VkKeyScanExW(wchar_t(c), layout);
    // This must come before the split below: -1 would otherwise read as key 0xFF with every shift
    // bit set.
    if (k.scan == -1) return k;
    // The low byte is the virtual key, the next one the shift bits. On a US layout 'A' gives
    // 0x0141: key 0x41 with bit 1, Shift. A character on AltGr has bits 2 and 4, so Ctrl and Alt
    // are both set in the state.
    const UINT key = UINT(k.scan) & 0xFF;
    const UINT shifts = (UINT(k.scan) >> 8) & 0xFF;
    BYTE state[256] = {};
    // In a key state array 0x80 means held down, while the 1 used for Caps Lock below means
    // toggled on.
    if (shifts & 1) state[VK_SHIFT] = 0x80;
    if (shifts & 2) state[VK_CONTROL] = 0x80;
    if (shifts & 4) state[VK_MENU] = 0x80;
    // VkKeyScanExW names a dead key for the character the dead key stands for.
    k.dead = translateKey(key, state, layout) < 0;
    BYTE plain[256] = {};
    BYTE caps[256] = {};
    caps[VK_CAPITAL] = 1;
    // Caps Lock is tested on the bare key, without the shifts `c` needs. On a US layout the A key
    // gives 'a', then 'A', so Caps Lock shifts it; the 1 key gives '1' both times, so it does not.
    // A key that types nothing (0) or is dead (-1) counts as not shifted.
    const int without = translateKey(key, plain, layout);
    k.capsLockShifts = without > 0 && translateKey(key, caps, layout) != without;
    return k;
}

// -------------------------------------------------------------- [windows]

static HWND hwnd(Window w) { return static_cast<HWND>(w); }

Window foregroundWindow() { return GetForegroundWindow(); }

bool isWindow(Window w) { return IsWindow(hwnd(w)) != FALSE; }

bool isWindowVisible(Window w) { return IsWindowVisible(hwnd(w)) != FALSE; }

bool isIconic(Window w) { return IsIconic(hwnd(w)) != FALSE; }

bool windowClassName(Window w, char16_t* buf, int cap) {
    return GetClassNameW(hwnd(w), wide(buf), cap) > 0;
}

// 0 comes back both for a window without extended styles and for a failed call.
uint32_t windowExStyle(Window w) { return static_cast<uint32_t>(GetWindowLongW(hwnd(w), GWL_EXSTYLE)); }

uint32_t windowStyle(Window w) { return static_cast<uint32_t>(GetWindowLongW(hwnd(w), GWL_STYLE)); }

bool windowRect(Window w, Rect* r) {
    RECT rc = {};
    if (!GetWindowRect(hwnd(w), &rc)) return false;
    *r = Rect{rc.left, rc.top, rc.right, rc.bottom};
    return true;
}

// For a window that no longer exists both the thread and *pid are 0. `pid` may be null.
uint32_t windowThreadProcess(Window w, uint32_t* pid) {
    DWORD process = 0;
    DWORD thread = GetWindowThreadProcessId(hwnd(w), &process);
    if (pid) *pid = process;
    return thread;
}

// The buffer is cleared first, so it holds an empty string if the process cannot be opened. The
// two failures are told apart: no access to the process, or no path from it.
ImagePath processImagePath(uint32_t pid, char16_t* buf, int cap) {
    for (int i = 0; i < cap; ++i) buf[i] = 0;
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return ImagePath::OpenFailed;
    // In: the room in the buffer, in characters. Out: the length of the path.
    DWORD size = static_cast<DWORD>(cap);
    BOOL ok = QueryFullProcessImageNameW(process, 0, wide(buf), &size);
    CloseHandle(process);
    return ok ? ImagePath::Ok : ImagePath::QueryFailed;
}

void restoreWindow(Window w) { ShowWindow(hwnd(w), SW_RESTORE); }

uint32_t currentThreadId() { return GetCurrentThreadId(); }

// Each attach needs a matching detach; while attached, the two threads share their input state,
// focus included.
bool attachThreadInput(uint32_t from, uint32_t to, bool attach) {
    return AttachThreadInput(from, to, attach ? TRUE : FALSE) != FALSE;
}

// The system may refuse the change of foreground, so the result has to be looked at.
bool setForegroundWindow(Window w) { return SetForegroundWindow(hwnd(w)) != FALSE; }

// EnumWindows passes on a single LPARAM, so the callback and its context travel together behind
// one pointer.
struct EnumRequest {
    bool (*callback)(Window w, void* context);
    void* context;
};

static BOOL CALLBACK enumWindowsProc(HWND w, LPARAM param) {
    const EnumRequest* request = reinterpret_cast<const EnumRequest*>(param);
    return request->callback(w, request->context) ? TRUE : FALSE;
}

void enumTopLevelWindows(bool (*callback)(Window w, void* context), void* context) {
    // May live on the stack, since EnumWindows returns only after the last callback. A callback
    // that returns false ends the walk early.
    EnumRequest request = {callback, context};
    EnumWindows(enumWindowsProc, reinterpret_cast<LPARAM>(&request));
}

void setWindowTopmost(Window w, bool topmost) {
    // The zeros for position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the
    // z-order changes, and the window is not activated.
    SetWindowPos(hwnd(w), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

Window focusedControlOf(Window w) {
    DWORD thread = GetWindowThreadProcessId(hwnd(w), nullptr);
    // Thread 0 would ask about the foreground thread instead.
    if (thread == 0) return nullptr;
    GUITHREADINFO info = {};
    // GetGUIThreadInfo fails unless the size is filled in.
    info.cbSize = sizeof(info);
    if (!GetGUIThreadInfo(thread, &info)) return nullptr;
    return info.hwndFocus;
}

int systemMetric(Metric m) {
    switch (m) {
    case Metric::ScreenWidth: return GetSystemMetrics(SM_CXSCREEN);
    case Metric::ScreenHeight: return GetSystemMetrics(SM_CYSCREEN);
    case Metric::VirtualLeft: return GetSystemMetrics(SM_XVIRTUALSCREEN);
    case Metric::VirtualTop: return GetSystemMetrics(SM_YVIRTUALSCREEN);
    case Metric::VirtualWidth: return GetSystemMetrics(SM_CXVIRTUALSCREEN);
    case Metric::VirtualHeight: return GetSystemMetrics(SM_CYVIRTUALSCREEN);
    case Metric::Digitizer: return GetSystemMetrics(SM_DIGITIZER);
    }
    return 0;
}

// ------------------------------------------------------------- [registry]

static const wchar_t SETTINGS_KEY[] = L"Software\\Quillpane";

// Writing creates the key if needed; reading never does, so a first run gets null. Each handle
// carries one right only: one opened for writing cannot serve queryValue, nor one for reading
// setValue.
RegKey openSettingsKey(bool forWriting) {
    HKEY key = nullptr;
    LSTATUS status;
    if (forWriting) {
        status = RegCreateKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 KEY_SET_VALUE, nullptr, &key, nullptr);
    } else {
        status = RegOpenKeyExW(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_QUERY_VALUE, &key);
    }
    return status == ERROR_SUCCESS ? key : nullptr;
}

void closeSettingsKey(RegKey key) {
    if (key) RegCloseKey(static_cast<HKEY>(key));
}

// `size` must not be null: it brings the buffer's size in bytes and takes back the value's. If the
// buffer is too small the result is false, but *size then tells the bytes needed.
bool queryValue(RegKey key, const char16_t* name, uint32_t* type, void* data, uint32_t* size) {
    DWORD valueType = 0;
    DWORD dataSize = *size;
    LSTATUS status = RegQueryValueExW(static_cast<HKEY>(key), wide(name), nullptr, &valueType,
                                      static_cast<BYTE*>(data), &dataSize);
    if (type) *type = valueType;
    *size = dataSize;
    return status == ERROR_SUCCESS;
}

void setValue(RegKey key, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
    RegSetValueExW(static_cast<HKEY>(key), wide(name), 0, type, static_cast<const BYTE*>(data), size);
}

// ----------------------------------------------------------------- [data]

bool findResource(int id, const uint8_t** data, uint32_t* size) {
    HMODULE module = GetModuleHandleW(nullptr);
    HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
    if (!info) return false;
    DWORD bytes = SizeofResource(module, info);
    if (bytes == 0) return false;
    HGLOBAL loaded = LoadResource(module, info);
    if (!loaded) return false;
    const void* locked = LockResource(loaded);
    if (!locked) return false;
    *data = static_cast<const uint8_t*>(locked);
    *size = bytes;
    return true;
}

// Returns the length without the terminator, or 0 on failure. A result equal to `cap` means the
// path was cut short.
int modulePath(char16_t* buf, int cap) {
    return static_cast<int>(GetModuleFileNameW(nullptr, wide(buf), static_cast<DWORD>(cap)));
}

static File* fileOf(HANDLE h) {
    File* f = new (std::nothrow) File{h};
    if (!f) CloseHandle(h);
    return f;
}

// Others may read beside it, never write: a file being written would read torn.
File* openFile(const char16_t* path, FileOpen* result) {
    HANDLE h = CreateFileW(wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (result)
            *result = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileOpen::Absent
                                                                                    : FileOpen::Unreadable;
        return nullptr;
    }
    File* f = fileOf(h);
    if (result) *result = f ? FileOpen::Ok : FileOpen::Unreadable;
    return f;
}

int64_t fileSize(File* f) {
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(f->handle, &size)) return -1;
    return size.QuadPart;
}

size_t readFile(File* f, void* buf, size_t size) {
    size_t done = 0;
    while (done < size) {
        const DWORD chunk = size - done > 0x10000000 ? 0x10000000 : DWORD(size - done);
        DWORD got = 0;
        if (!ReadFile(f->handle, static_cast<char*>(buf) + done, chunk, &got, nullptr) || got == 0) break;
        done += got;
    }
    return done;
}

void closeFile(File* f) {
    CloseHandle(f->handle);
    delete f;
}

File* holdFile(const char16_t* path, uint32_t waitMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        HANDLE h = CreateFileW(wide(path), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE) return fileOf(h);
        if (GetLastError() != ERROR_SHARING_VIOLATION || GetTickCount() - start >= waitMs) return nullptr;
        Sleep(10);
    }
}

bool replaceHeldFile(File* f, const void* data, size_t size) {
    if (size > MAXDWORD) return false;
    LARGE_INTEGER zero = {};
    DWORD written = 0;
    return SetFilePointerEx(f->handle, zero, nullptr, FILE_BEGIN) &&
           WriteFile(f->handle, data, DWORD(size), &written, nullptr) && written == size && SetEndOfFile(f->handle) &&
           FlushFileBuffers(f->handle);
}

bool deleteFile(const char16_t* path) { return DeleteFileW(wide(path)) != FALSE; }

int localAppDataFolder(char16_t* buf, int cap) {
    wchar_t path[MAX_PATH];
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path))) return 0;
    int n = lstrlenW(path);
    // The terminator needs room too: a path of 30 units fits only if `cap` is at least 31. The
    // loop's `<=` copies it.
    if (n <= 0 || n >= cap) return 0;
    for (int i = 0; i <= n; ++i) buf[i] = char16_t(path[i]);
    return n;
}

bool createFolder(const char16_t* path) {
    // Makes one level only; a missing parent folder is a failure.
    return CreateDirectoryW(wide(path), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// CREATE_ALWAYS empties a file already at that path. After a failed write a partial file can
// remain there.
bool writeNewFile(const char16_t* path, const void* data, size_t size) {
    // WriteFile takes a 32-bit count, so a larger size would be cut by the cast.
    if (size > MAXDWORD) return false;
    HANDLE h = CreateFileW(wide(path), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    // Success means that every byte was written and flushed to the disk, not just handed to the
    // system's cache.
    bool ok = WriteFile(h, data, DWORD(size), &written, nullptr) && written == size && FlushFileBuffers(h);
    CloseHandle(h);
    return ok;
}

// Without `replace` an existing target makes the move fail. Copying is not allowed by the flags,
// so a file cannot move to another volume.
bool moveFile(const char16_t* from, const char16_t* to, bool replace) {
    DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    return MoveFileExW(wide(from), wide(to), flags) != FALSE;
}

// True for a folder as well.
bool fileExists(const char16_t* path) { return GetFileAttributesW(wide(path)) != INVALID_FILE_ATTRIBUTES; }

// ------------------------------------------------------------ [clipboard]

bool openClipboard(Window owner) { return OpenClipboard(hwnd(owner)) != FALSE; }

void closeClipboard() { CloseClipboard(); }

// Needs the clipboard open, and makes the window given to openClipboard its owner.
void emptyClipboard() { EmptyClipboard(); }

bool clipboardHas(uint32_t format) { return IsClipboardFormatAvailable(format) != FALSE; }

// Changes whenever the clipboard's contents do, and can be read without opening it.
uint32_t clipboardSequenceNumber() { return GetClipboardSequenceNumber(); }

uint32_t registerClipboardFormat(const char16_t* name) { return RegisterClipboardFormatW(wide(name)); }

// The block belongs to the clipboard: the caller must not free it, and should copy what it needs
// before closeClipboard.
Memory clipboardData(uint32_t format) { return GetClipboardData(format); }

// On success the system owns the block and the caller must not free it; on failure it is still the
// caller's to free.
bool setClipboardData(uint32_t format, Memory block) {
    return SetClipboardData(format, static_cast<HANDLE>(block)) != nullptr;
}

// The clipboard requires movable memory. Its handle is no pointer, so the contents are reached
// through lockMemory, with one unlockMemory for each lock.
Memory allocMemory(size_t size) { return GlobalAlloc(GMEM_MOVEABLE, size); }

void freeMemory(Memory m) { GlobalFree(static_cast<HGLOBAL>(m)); }

void* lockMemory(Memory m) { return GlobalLock(static_cast<HGLOBAL>(m)); }

void unlockMemory(Memory m) { GlobalUnlock(static_cast<HGLOBAL>(m)); }

// May be more than was asked of allocMemory, since the system can round a block up.
size_t memorySize(Memory m) { return GlobalSize(static_cast<HGLOBAL>(m)); }

} // namespace plat
