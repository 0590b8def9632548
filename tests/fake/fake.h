// The fake platform: records what the logic sends and answers with simulated
// state, so a test can state "Win down (extended), 30 ms, L down, L up, ...".
//
// Sections: [trace] key events and pauses, [windows] simulated top-level
// windows, [own window] timers, invalidations and the keyboard window,
// [registry], [data] resources and files, [clipboard] and memory blocks,
// [pictures], [drawing] the recording surface and GDI object accounting.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

struct RecordedLayout; // tests/fake/recorded_layouts.h

namespace fake {

// ---------------------------------------------------------------- [trace]

// Every key event and pause in order, as readable steps:
//   "down 5B ext", "up 4C", "sleep 30", "uni down 0061", "uni up 0061".
extern std::vector<std::string> trace;
extern std::vector<plat::KeyEvent> keyEvents;
// The steps joined with ", ".
std::string traceText();
// Only the key events (no pauses), joined with ", ".
std::string keyText();
// Characters sent as Unicode key-downs.
std::u16string unicodeText();
void clearTrace();

extern uint32_t tick;        // tickCount(); sleepMs advances it
extern bool capsLock;
// Each thread's keyboard layout (tests/fake/recorded_layouts.h); a thread
// without one has the US layout.
extern std::map<uint32_t, const ::RecordedLayout*> threadLayouts;

// -------------------------------------------------------------- [windows]

struct FakeWindow {
    std::u16string className;
    bool classReadable = true;
    uint32_t exStyle = 0;
    uint32_t style = 0;
    bool visible = true;
    bool iconic = false;
    bool alive = true;
    plat::Rect rect{0, 0, 400, 300};
    uint32_t thread = 0;
    uint32_t pid = 0;
    plat::ImagePath imageResult = plat::ImagePath::Ok;
    std::u16string imagePath;
    plat::Window focus = nullptr; // focused control inside its thread
    bool topmost = false;
};

extern std::map<plat::Window, FakeWindow> windows;
extern std::vector<plat::Window> zOrder; // topmost first
extern plat::Window foreground;
extern uint32_t ownThread;
extern std::vector<std::string> windowLog; // "attach 2->3", "detach ...", "setfg W5", "restore W5"
// Start-up landmarks in order: "dpi", "registry read", "resource 101", "register class",
// "create window", "alpha 245", "show", "enum windows", "loop", "registry write".
extern std::vector<std::string> callLog;
// What UI Automation says of the focused element: a password field.
extern bool focusedElementPassword;
extern bool focusedElementUnknown;  // the target has not answered in time
extern int passwordQueries;         // focusedElementPrivacy calls
extern uint32_t passwordQueryWaitMs; // the longest wait a query allowed

// A new top-level window at the top of the Z order.
plat::Window addWindow(const std::u16string& className, uint32_t thread = 2, uint32_t pid = 20);
// The name the logs use for a window: "W<n>", "null", or "own".
std::string nameOf(plat::Window w);

// ----------------------------------------------------------- [own window]

extern plat::Window ownWindow;          // the keyboard window once created
extern bool createFails;
extern plat::Rect ownRect;              // screen rectangle of the keyboard window
extern std::map<int, uint32_t> timers;  // armed timers: id -> period
extern std::vector<std::string> timerLog; // "set 4 400", "kill 4"
struct Invalidation { bool whole; plat::Rect rect; bool erase; };
extern std::vector<Invalidation> invalidations;
extern bool captured;
extern bool primaryButton;            // primaryButtonDown(); true unless a test lets go
extern void (*crashHandler)();        // what installCrashHandler registered
extern int cursorX, cursorY;
extern int alpha;
extern int quitCode;                    // -1 until postQuit
extern bool hookInstalled;
extern bool clipboardListener;
extern int mouseLeaveTracks;            // trackMouseLeave calls
extern int switchHookKey;               // the key the switch hook takes, 0 without one
extern plat::Window touchGesturesOff;   // the window disableTouchGestures was given
extern std::set<uint32_t> liftedContacts; // pointerInContact answers false for these
extern std::map<plat::Metric, int> metrics;
extern bool dpiAwareCalled;
// The screens: a monitor's rectangle, its work area and its DPI. The keyboard
// window's DPI is that of the monitor it overlaps most (or lies nearest to).
struct FakeMonitor { plat::Rect rect; plat::Rect work; int dpi = 96; };
extern std::vector<FakeMonitor> monitors; // one 1280 x 800 at 96 DPI after reset
extern int systemDpi;                     // windowDpi(nullptr)

// -------------------------------------------------------------- [presence]

extern bool ownHidden;                 // hideWindow hid the keyboard, showNoActivate shows it
extern bool trayIcon;                  // the icon is in the notification area
extern bool trayFails;                 // the shell has no notification area: adding fails
extern int trayAdds;                   // addTrayIcon calls
extern std::u16string trayTip;         // its tooltip
struct FakeMenuItem { int32_t id; std::u16string label; bool checked; };
extern std::vector<FakeMenuItem> trayMenuItems; // the last menu shown
extern int32_t trayMenuChoice;         // what the user picks from it, 0 nothing
extern int hotKeyMods, hotKeyVk;       // the registered hotkey, 0 0 without one
extern bool hotKeyTaken;               // another program holds every combination
extern bool appBar;                    // the keyboard holds an app bar
extern plat::Rect appBarRect;          // the space it holds; the monitor's work area ends above it
extern bool autoShowWatch;             // auto-show's watch of the desktop runs
extern plat::PointerKind lastPress;    // what lastPointerPress answers
extern uint32_t lastPressTick;

// -------------------------------------------------------------- [registry]

struct RegValue { uint32_t type; std::vector<uint8_t> data; };
extern bool regKeyExists;
extern bool regCreateFails;
extern std::map<std::u16string, RegValue> registry;
extern std::vector<std::u16string> regWriteOrder; // names in the order written
// Writes the key still takes before the process is killed; -1 without limit.
// The writes after it are dropped, as if the save stopped there.
extern int regWritesLeft;
void regSetDword(const std::u16string& name, uint32_t v);
void regSetString(const std::u16string& name, const std::u16string& s, bool withNul = true);
void regSetRaw(const std::u16string& name, uint32_t type, const std::vector<uint8_t>& bytes);
bool regDword(const std::u16string& name, uint32_t* v);
bool regString(const std::u16string& name, std::u16string* s);

// ------------------------------------------------------------------ [data]

extern std::map<int, std::vector<uint8_t>> resources;
extern std::map<std::u16string, std::vector<uint8_t>> files;
extern std::u16string exePath;       // what modulePath answers
extern int64_t fileSizeOverride;     // >= 0: what fileSize answers (simulates short reads)
extern std::vector<std::u16string> openedFiles;
extern int openFileCount;            // files open right now
extern std::u16string localAppData;  // what localAppDataFolder answers; empty: none
extern std::set<std::u16string> folders; // folders created
extern bool writeFails;              // writeNewFile fails
extern bool moveFails;               // moveFile fails
extern std::set<std::u16string> unreadableFiles; // there, but another program holds them: openFile fails
// Files held by holdFile: path -> the process holding it. Tests that play two
// keyboards switch `process`; a file held by another process is not given.
extern std::map<std::u16string, int> heldFiles;
extern int process;
extern bool otherKeyboardRunning;    // claimKeyboardInstance answers false
extern int showRequests;             // ...after asking the running one to show itself
// "write PATH", "move FROM TO" or "replace FROM TO", in order.
extern std::vector<std::u16string> fileLog;

// ------------------------------------------------------------- [clipboard]

struct Block { std::vector<uint8_t> bytes; int locks = 0; };
extern std::map<plat::Memory, Block> blocks;      // live global memory blocks
extern std::map<uint32_t, plat::Memory> clipboard; // format -> block (owned by the clipboard)
extern std::map<uint32_t, plat::Bitmap> clipboardBitmaps; // CF_BITMAP handles
extern std::map<std::u16string, uint32_t> registeredFormats;
extern bool clipboardBusy;      // another program holds it: opening fails
extern int clipboardBusyOpens;  // opens that fail before it is let go
extern bool clipboardOpen;
extern int clipboardOpens;
extern uint32_t clipboardSequence; // counts changes, as the system does
plat::Memory makeBlock(const void* data, size_t size);
void setClipboardText(const std::u16string& text);
void setClipboardBlock(uint32_t format, const std::vector<uint8_t>& bytes);
void clearClipboard();

// -------------------------------------------------------------- [pictures]

struct FakeBitmap { int width; int height; };
extern std::map<plat::Bitmap, FakeBitmap> bitmaps; // live bitmaps
// CF_BITMAPs built from the clipboard's CF_DIB on request, as the system does:
// at the size the DIB's header claims, whatever the block holds. The
// clipboard owns them and frees them when it is emptied.
extern std::vector<FakeBitmap> bitmapsFromDib;
extern std::set<plat::Bitmap> clipboardOwnedBitmaps; // those, until the clipboard is emptied
extern bool scaleFails;
// The pixels of the bitmaps made by createPictureBitmap, 0x00RRGGBB top-down.
extern std::map<plat::Bitmap, std::vector<uint32_t>> bitmapPixels;
extern int backgroundRuns; // runInBackground calls; the fake runs the work at once
extern std::map<uint32_t, int> clipboardReads; // clipboardData calls by format
plat::Bitmap makeBitmap(int width, int height);

// --------------------------------------------------------------- [drawing]

struct DrawOp {
    std::string op;       // "fill", "round", "text", "shaped", "bitmap", "color"
    plat::Rect rect{};
    plat::Color color = 0; // brush colour of fills, text colour of texts
    std::u16string text;
    plat::Gdi font = nullptr;
    uint32_t format = 0;
    int corner = 0;
    bool inColor = false;  // a shaped text asked for in the font's own colours
};
extern std::vector<DrawOp> drawOps;
extern std::map<plat::Gdi, std::string> gdiLive; // live objects: "brush", "pen", "font"
extern std::map<plat::Gdi, plat::Color> brushColors;
extern std::map<plat::Gdi, int> fontHeights;
extern std::map<plat::Gdi, std::u16string> fontFaces; // faces asked for by createFaceFont
// The faces the system has (empty: every face asked for); another is substituted.
extern std::set<std::u16string> fontFacesPresent;
// The 'cmap' table fontTable answers for a face; none: no table. With none
// given at all, every face has a glyph for every character.
extern std::map<std::u16string, std::vector<uint8_t>> fontCmaps;
extern int gdiCreated, gdiDeleted, gdiBadDeletes;
extern int paintsOpen;
// The text draw operations, in order.
std::vector<DrawOp> texts();

// Windows' high-contrast mode and the system colours, as highContrastOn answers.
extern bool highContrast;
extern plat::SystemColors systemColors;
// notifyAccessTreeChanged calls: assistive technology told the keys changed.
extern int accessTreeChanges;

// Back to a clean machine: empty registry, no windows, time 0.
void reset();

} // namespace fake
