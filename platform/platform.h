// The seam between the keyboard's logic and the operating system.
//
// Every call the logic makes to Windows goes through one of these verbs. The
// product links platform/win32/ (the real user32, gdi32, advapi32 and kernel32
// calls); the unit tests, fuzzers, tools and benchmarks link tests/fake/, which
// records what is sent and answers with simulated state. Nothing outside
// platform/win32/ includes <windows.h>.
//
// Sections:
//   [types]      handles, rectangles, key events, constants
//   [time]       tick count and sleeping
//   [input]      synthesized key events and keyboard state
//   [windows]    queries and changes of top-level windows
//   [own window] the keyboard window: class, creation, timers, capture, paint
//   [presence]   the notification-area icon, its menu, the hotkey, hiding
//   [registry]   the one settings key under HKEY_CURRENT_USER
//   [data]       built-in resources, the executable's path, files
//   [clipboard]  formats, global memory blocks, listener
//   [background] work that may take long, away from the window's thread
//   [pictures]   bitmaps for the clipboard history
//   [drawing]    the painting surface and its GDI objects
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

// ---------------------------------------------------------------- [types]

using Window = void*;   // HWND
using Bitmap = void*;   // HBITMAP
using Gdi = void*;      // HBRUSH, HPEN, HFONT or HBITMAP, for select and delete
using Surface = void*;  // HDC of a paint
using Memory = void*;   // HGLOBAL
using RegKey = void*;   // HKEY
using Hook = void*;     // HWINEVENTHOOK
using Instance = void*; // HINSTANCE
struct File;            // an open data file

struct Rect {
    int32_t left, top, right, bottom;
};

inline bool rectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }
inline bool pointInRect(const Rect& r, int x, int y) {
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
inline void setRectEmpty(Rect& r) { r = Rect{0, 0, 0, 0}; }

// One keyboard INPUT record. vk 0 with KEY_UNICODE carries a UTF-16 unit in scan.
struct KeyEvent {
    uint16_t vk;
    uint16_t scan;
    uint32_t flags;
};
constexpr uint32_t KEY_EXTENDED = 0x1;
constexpr uint32_t KEY_UP = 0x2;
constexpr uint32_t KEY_UNICODE = 0x4;

// Window styles the logic tests.
constexpr uint32_t EXSTYLE_TOPMOST = 0x00000008;
constexpr uint32_t EXSTYLE_TOOLWINDOW = 0x00000080;
constexpr uint32_t EXSTYLE_NOACTIVATE = 0x08000000;
constexpr uint32_t STYLE_ES_PASSWORD = 0x0020;

// Registry value types.
constexpr uint32_t REGTYPE_SZ = 1;
constexpr uint32_t REGTYPE_DWORD = 4;

// Clipboard formats.
constexpr uint32_t CLIPFMT_BITMAP = 2;
constexpr uint32_t CLIPFMT_DIB = 8;
constexpr uint32_t CLIPFMT_UNICODETEXT = 13;

// Text formats of drawText.
constexpr uint32_t TEXT_CENTER = 0x01;
constexpr uint32_t TEXT_VCENTER = 0x04;
constexpr uint32_t TEXT_SINGLELINE = 0x20;
constexpr uint32_t TEXT_END_ELLIPSIS = 0x8000; // a line too long for its rectangle ends in "..."

// COLORREF, 0x00BBGGRR.
using Color = uint32_t;

// Digitizer: SM_DIGITIZER's bits (touch and pen, integrated or external).
enum class Metric { ScreenWidth, ScreenHeight, VirtualLeft, VirtualTop, VirtualWidth, VirtualHeight, Digitizer };

// The result of asking for another process's image path.
enum class ImagePath { OpenFailed, QueryFailed, Ok };

// ----------------------------------------------------------------- [time]

uint32_t tickCount();
void sleepMs(uint32_t ms);
// The wall clock in milliseconds since 1601 (UTC): one time for every process
// of the machine, and it goes on across restarts.
uint64_t systemTimeMs();

// ---------------------------------------------------------------- [input]

// Sends one event with its own SendInput call.
void sendKeyEvent(const KeyEvent& e);
// Bit 0 of the Caps Lock key state: the toggle is on.
bool capsLockOn();
// How the keyboard layout of a thread (0: this one) types a character.
struct LayoutKey {
    // VkKeyScanExW's answer: the virtual key in the low byte, the shift state
    // above it (1 Shift, 2 Ctrl, 4 Alt; AltGr is Ctrl+Alt); -1 when no key types it.
    int16_t scan = -1;
    bool dead = false;           // the stroke is a dead key: it types nothing by itself
    bool capsLockShifts = false; // Caps Lock turns the key's Shift over (letters, and more on some layouts)
};
LayoutKey layoutKey(uint32_t thread, char16_t c);

// -------------------------------------------------------------- [windows]

Window foregroundWindow();
bool isWindow(Window w);
bool isWindowVisible(Window w);
bool isIconic(Window w);
// Class name into buf (cap units with the NUL); false when it cannot be read.
bool windowClassName(Window w, char16_t* buf, int cap);
uint32_t windowExStyle(Window w);
uint32_t windowStyle(Window w);
bool windowRect(Window w, Rect* r);
// Thread id of the window's creator (0 when unknown); *pid gets its process id.
uint32_t windowThreadProcess(Window w, uint32_t* pid);
// Win32 path of a process's image, into a zero-filled buf of cap units.
ImagePath processImagePath(uint32_t pid, char16_t* buf, int cap);
void restoreWindow(Window w);
uint32_t currentThreadId();
bool attachThreadInput(uint32_t from, uint32_t to, bool attach);
bool setForegroundWindow(Window w);
// Top-level windows in Z order; the callback returns false to stop.
void enumTopLevelWindows(bool (*callback)(Window w, void* context), void* context);
// Places a window above (or back among) the non-topmost ones, without moving,
// sizing or activating it.
void setWindowTopmost(Window w, bool topmost);
// The window with the keyboard focus inside the given window's thread.
Window focusedControlOf(Window w);
int systemMetric(Metric m);
// UI Automation's verdict on the element with the keyboard focus. It is asked
// away from the window thread when the focus changes and kept for that element,
// so a stroke waits at most maxWaitMs for it, and only for the first answer
// after a change; a target that has not answered by then is Unknown.
// NotPassword also when UI Automation is not available at all.
enum class ElementPrivacy { NotPassword, Password, Unknown };
ElementPrivacy focusedElementPrivacy(uint32_t maxWaitMs);

// ----------------------------------------------------------- [own window]

// Process-wide DPI awareness (per monitor where the system offers it), loaded
// only from the system directory.
void makeProcessDpiAware();
// The DPI of the display the window is on; with a null window, the system's.
// 96 when the system cannot say.
int windowDpi(Window w);
// The work area (the screen less the taskbar) of the monitor nearest to r;
// false when there is none to ask.
bool nearestWorkArea(const Rect& r, Rect* work);
// One keyboard per user session: true for the first start. A later start
// asks the running keyboard to show itself and gets false.
bool claimKeyboardInstance();
// Registers the class "Quillpane" with icon group 1 and the dark background.
void registerKeyboardClass(Instance instance);
// Creates the keyboard window; the window procedure runs WM_CREATE and WM_SIZE
// inside this call. Null on failure.
Window createKeyboardWindow(Instance instance, int x, int y, int width, int height);
void setLayeredAlpha(Window w, uint8_t alpha);
bool clientRect(Window w, Rect* r);
void showNoActivate(Window w);
void updateWindow(Window w);
// Resizes keeping the top-left corner, keeps topmost, never activates.
void resizeWindowTo(Window w, int width, int height);
void moveWindowTo(Window w, int x, int y);
// Moves and sizes in one step; keeps topmost, never activates.
void setWindowBounds(Window w, const Rect& r);
void destroyWindow(Window w);
// Runs the message loop until the quit message; returns its code.
int runMessageLoop();
void postQuit(int code);
void setTimer(Window w, int id, uint32_t ms);
void killTimer(Window w, int id);
void setCapture(Window w);
void releaseCapture();
// The primary (left, or right when swapped) mouse button is held down now.
bool primaryButtonDown();
// Runs onCrash from an unhandled exception before the process ends, so held
// keys can be let go; the exception then takes its usual course.
void installCrashHandler(void (*onCrash)());
void cursorPos(int* x, int* y);
// Null rect: the whole client area.
void invalidateRect(Window w, const Rect* r, bool erase);
// The out-of-context foreground-change hook for other processes.
Hook installForegroundHook();
void removeForegroundHook(Hook h);
void addClipboardListener(Window w);
// Tells assistive technology that the keys it sees have changed.
void notifyAccessTreeChanged(Window w);
// One WM_MOUSELEAVE when the pointer next leaves the window.
void trackMouseLeave(Window w);
// A low-level keyboard hook that takes every press and release of one key of
// the physical keyboard (the scan's switch), so no program sees it; each
// press reaches the window's onSwitchKey. Keys that programs inject pass.
// With ANY_KEY it takes whichever key comes, and passes its virtual key.
constexpr int ANY_KEY = -1;
Hook installSwitchKeyHook(Window w, int virtualKey);
void removeSwitchKeyHook(Hook h);
// Press-and-hold, flicks and the touch and pen feedback off for the window.
void disableTouchGestures(Window w);
// The touch or pen contact is still on the screen; true when the system cannot say.
bool pointerInContact(uint32_t id);

// ------------------------------------------------------------- [presence]

// The keyboard's icon in the notification area (icon group 1, the tip as its
// tooltip). Its clicks reach onTrayEvent; a restarted shell, onTaskbarCreated.
// False when the shell has no notification area now.
bool addTrayIcon(Window w, const char16_t* tip);
void setTrayTip(Window w, const char16_t* tip);
void removeTrayIcon(Window w);
// The icon's menu at the pointer; the chosen item's id, 0 when none was chosen.
struct MenuItem {
    int32_t id;
    const char16_t* label;
    bool checked;
};
int32_t trayMenu(Window w, const MenuItem* items, int count);
// Hides without activating anything; showNoActivate shows it again.
void hideWindow(Window w);
// A system-wide hotkey for the window (one at a time): modifiers 1 Shift,
// 2 Ctrl, 4 Alt, 8 Win, as the shortcut slots have them; its presses reach
// onHotKey. False when another program holds the combination.
bool registerHotKey(Window w, uint32_t modifiers, int virtualKey);
void unregisterHotKey(Window w);
// Docking as an app bar along the bottom of the window's monitor: the strip
// the shell leaves free there (the monitor less the taskbar and other bars,
// this window's own bar counted as free), the rectangle it grants for want
// (other windows, maximised ones too, then keep out of it), and giving the
// space back. Changes of the other bars reach onDisplayChange.
bool appBarStrip(Window w, Rect* strip);
bool reserveAppBar(Window w, const Rect& want, Rect* granted);
void removeAppBar(Window w);
// Auto-show's watch of the desktop, while it is on: each move of the focus in
// other programs reaches onFocusEvent with what is known of the element, and
// each press of a key of the hardware keyboard reaches onHardwareKey, which
// is told nothing of the key. lastPointerPress says which pointer pressed
// last, anywhere, and when (tick count).
enum class PointerKind { None, Mouse, Touch, Pen };
struct FocusFacts {
    bool editable = false;   // takes text: an edit role (MSAA) that is not read-only
    bool caretKnown = false;
    Rect caret{};            // the caret or selection on the screen, when known
    Rect field{};            // the element on the screen
};
bool startAutoShowWatch(Window w);
void stopAutoShowWatch();
PointerKind lastPointerPress(uint32_t* tick);

// ------------------------------------------------------------- [registry]

// HKEY_CURRENT_USER\Software\Quillpane, opened for reading or created for writing.
RegKey openSettingsKey(bool forWriting);
void closeSettingsKey(RegKey key);
// Like RegQueryValueExW: false when absent or when the data does not fit *size.
bool queryValue(RegKey key, const char16_t* name, uint32_t* type, void* data, uint32_t* size);
void setValue(RegKey key, const char16_t* name, uint32_t type, const void* data, uint32_t size);

// ----------------------------------------------------------------- [data]

// An RT_RCDATA resource of the executable; false when missing or empty.
bool findResource(int id, const uint8_t** data, uint32_t* size);
// Full path of the executable; its length in units, 0 on failure.
int modulePath(char16_t* buf, int cap);
// Why a file did not open: there is none (nor its folder), or it is there and
// cannot be read now (another program holds it, access is refused, the disk fails).
enum class FileOpen { Ok, Absent, Unreadable };
File* openFile(const char16_t* path, FileOpen* result = nullptr);
// Size in bytes, -1 when unknown.
int64_t fileSize(File* f);
size_t readFile(File* f, void* buf, size_t size);
void closeFile(File* f);
// The user's local application data folder as the system names it (never
// taken from the environment); its length in units, 0 when there is none.
int localAppDataFolder(char16_t* buf, int cap);
// True when the folder exists afterwards.
bool createFolder(const char16_t* path);
// A file of exactly these bytes, replacing one of that name, flushed to the
// disk before it returns; false on any failure.
bool writeNewFile(const char16_t* path, const void* data, size_t size);
// Renames a file, over an existing one only when replace is set, written
// through to the disk (MoveFileExW); false on failure.
bool moveFile(const char16_t* from, const char16_t* to, bool replace);
bool fileExists(const char16_t* path);
bool deleteFile(const char16_t* path);
// Holds a file for this process alone (made empty when absent) to read and
// replace its bytes; null while another process holds it, after trying for
// up to waitMs. closeFile lets it go.
File* holdFile(const char16_t* path, uint32_t waitMs);
// The held file's bytes become these, flushed to the disk.
bool replaceHeldFile(File* f, const void* data, size_t size);

// ------------------------------------------------------------ [clipboard]

bool openClipboard(Window owner);
void closeClipboard();
void emptyClipboard();
bool clipboardHas(uint32_t format);
// Counts every change of the clipboard's contents; 0 when unknown.
uint32_t clipboardSequenceNumber();
// 0 when the format is not registered.
uint32_t registerClipboardFormat(const char16_t* name);
Memory clipboardData(uint32_t format);
// The clipboard owns the block once this returns true.
bool setClipboardData(uint32_t format, Memory block);
Memory allocMemory(size_t size);
void freeMemory(Memory m);
void* lockMemory(Memory m);
void unlockMemory(Memory m);
size_t memorySize(Memory m);

// ----------------------------------------------------------- [background]

// Runs work(context) on a thread of its own, then done(context) on the
// thread of window w between its messages, so no message waits for the work.
// False when no thread could be started: nothing has run.
bool runInBackground(Window w, void (*work)(void* context), void (*done)(void* context), void* context);

// ------------------------------------------------------------- [pictures]

// Width and height of a bitmap; false when it is not one.
bool bitmapSize(Bitmap b, int* width, int* height);
// A new 32-bit top-down DIB section of width x height with the source stretched
// into it (HALFTONE). Null on failure; the source is left alone.
Bitmap scaleBitmap(Bitmap source, int sourceWidth, int sourceHeight, int width, int height);
// A new 32-bit top-down DIB section of width x height with a packed DIB's
// pixels stretched into it (HALFTONE) from the DIB's own size. info is the
// BITMAPINFO part of the block, pixels its pixel rows.
Bitmap dibToBitmap(const void* info, const void* pixels, int width, int height);
// A new 32-bit top-down DIB section of width x height; *pixels gets its rows
// (width x height units of 0x00RRGGBB) to fill. Null on failure.
Bitmap createPictureBitmap(int width, int height, uint32_t** pixels);
// The bitmap's rows as bottom-up 32-bit pixels behind a 40-byte header at out.
bool bitmapToDib(Bitmap b, int width, int height, void* out);
void deleteBitmap(Bitmap b);

// -------------------------------------------------------------- [drawing]

Surface beginPaint(Window w);
void endPaint(Window w, Surface s);
Gdi createSolidBrush(Color c);
Gdi createNullPen();
// "Segoe UI", normal weight, default charset, character height in pixels.
Gdi createFont(int height);
Gdi selectObject(Surface s, Gdi object);
void deleteObject(Gdi object);
void fillRect(Surface s, const Rect& r, Gdi brush);
void roundRect(Surface s, const Rect& r, int corner);
void setTransparentBackground(Surface s);
void setTextColor(Surface s, Color c);
void drawText(Surface s, const char16_t* text, int length, const Rect& r, uint32_t format);
// Draws a bitmap stretched (HALFTONE) into dest through a memory DC of its own.
void drawBitmap(Surface s, Bitmap b, int sourceWidth, int sourceHeight, const Rect& dest);
// A font of the named face, normal weight, character height in pixels (the emoji's).
Gdi createFaceFont(int height, const char16_t* face);
// The face the system gave a font (another one when it has no face of that
// name), into buf of cap units; false when it cannot say.
bool fontFaceName(Gdi font, char16_t* buf, int cap);
// One of the font's OpenType tables, tag as its four letters big-endian
// ('cmap' is 0x636D6170): its size in bytes, 0 when it has none. With a null
// buf only the size; otherwise at most size bytes are copied.
uint32_t fontTable(Gdi font, uint32_t tag, void* buf, uint32_t size);
// Text shaped as the selected font joins it (surrogate pairs, joiners, skin
// tones, flags), centred in r on one line. With inColor, in the font's own
// colours where the system can paint them; otherwise, and wherever it
// cannot, in the text colour.
void drawShapedText(Surface s, const char16_t* text, int length, const Rect& r, bool inColor);

// Windows' high-contrast mode and the system colours it paints in.
struct SystemColors {
    Color window, windowText, highlight, highlightText, buttonFace, buttonText, grayText, hotLight;
};
// Whether the mode is on; *colors gets the system's colours either way.
bool highContrastOn(SystemColors* colors);

} // namespace plat
