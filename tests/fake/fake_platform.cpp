// The fake platform's implementation of every seam verb.
#include "tests/fake/fake.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/presence.h"
#include "app/window.h"
#include "input/target.h"
#include "tests/fake/recorded_layouts.h"

namespace fake {

// ---------------------------------------------------------------- [state]

std::vector<std::string> trace;
std::vector<plat::KeyEvent> keyEvents;
// Simulated milliseconds. Of the platform verbs below only sleepMs moves it, so time stands still
// between sleeps, and a test may set it by hand.
uint32_t tick = 0;
bool capsLock = false;
std::map<uint32_t, const RecordedLayout*> threadLayouts;

std::map<plat::Window, FakeWindow> windows;
std::vector<plat::Window> zOrder;
plat::Window foreground = nullptr;
uint32_t ownThread = 1;
std::vector<std::string> windowLog;
std::vector<std::string> callLog;
bool focusedElementPassword = false;
bool focusedElementUnknown = false;
int passwordQueries = 0;
uint32_t passwordQueryWaitMs = 0;
// One counter feeds windows, memory blocks, bitmaps and GDI objects alike, so a handle of one kind
// cannot equal one of another kind, and a mix-up finds nothing in the wrong map. reset() leaves it
// running: a handle kept from before a reset stays unknown afterwards, and the W numbers in the
// logs depend on what ran earlier.
static uintptr_t nextHandle = 0x100;

plat::Window ownWindow = nullptr;
bool createFails = false;
plat::Rect ownRect{};
std::map<int, uint32_t> timers;
std::vector<std::string> timerLog;
std::vector<Invalidation> invalidations;
bool captured = false;
bool primaryButton = true;
void (*crashHandler)() = nullptr;
int cursorX = 0, cursorY = 0;
int alpha = -1;
int quitCode = -1;
bool hookInstalled = false;
bool clipboardListener = false;
std::map<plat::Metric, int> metrics;
int mouseLeaveTracks = 0;
int switchHookKey = 0;
plat::Window touchGesturesOff = nullptr;
std::set<uint32_t> liftedContacts;
bool dpiAwareCalled = false;
std::vector<FakeMonitor> monitors;
bool ownHidden = false;
bool trayIcon = false;
bool trayFails = false;
int trayAdds = 0;
std::u16string trayTip;
std::vector<FakeMenuItem> trayMenuItems;
int32_t trayMenuChoice = 0;
int hotKeyMods = 0, hotKeyVk = 0;
bool hotKeyTaken = false;
bool appBar = false;
bool autoShowWatch = false;
plat::PointerKind lastPress = plat::PointerKind::None;
uint32_t lastPressTick = 0;
plat::Rect appBarRect{};
static int appBarMonitor = -1; // its monitor, whose work area it took the bottom of
// Meaningful only while appBar is true: reserveAppBar fills it on the first reservation and
// removeAppBar gives it back to the monitor. That is why reset() need not touch it.
static int32_t appBarWorkBottom = 0; // that work area's bottom before
int systemDpi = 96;

bool regKeyExists = false;
bool regCreateFails = false;
std::map<std::u16string, RegValue> registry;
std::vector<std::u16string> regWriteOrder;
int regWritesLeft = -1;

std::map<int, std::vector<uint8_t>> resources;
std::map<std::u16string, std::vector<uint8_t>> files;
std::u16string exePath;
int64_t fileSizeOverride = -1;
std::vector<std::u16string> openedFiles;
int openFileCount = 0;
std::u16string localAppData;
std::set<std::u16string> unreadableFiles;
std::map<std::u16string, int> heldFiles;
int process = 0;
bool otherKeyboardRunning = false;
int showRequests = 0;
std::set<std::u16string> folders;
bool writeFails = false;
bool moveFails = false;
std::vector<std::u16string> fileLog;

std::map<plat::Memory, Block> blocks;
std::map<uint32_t, plat::Memory> clipboard;
std::map<uint32_t, plat::Bitmap> clipboardBitmaps;
std::map<std::u16string, uint32_t> registeredFormats;
bool clipboardBusy = false;
int clipboardBusyOpens = 0;
bool clipboardOpen = false;
int clipboardOpens = 0;
uint32_t clipboardSequence = 0;

std::map<plat::Bitmap, FakeBitmap> bitmaps;
std::vector<FakeBitmap> bitmapsFromDib;
std::set<plat::Bitmap> clipboardOwnedBitmaps;
bool scaleFails = false;
std::map<plat::Bitmap, std::vector<uint32_t>> bitmapPixels;
int backgroundRuns = 0;
std::map<uint32_t, int> clipboardReads;

std::vector<DrawOp> drawOps;
std::map<plat::Gdi, std::string> gdiLive;
std::map<plat::Gdi, plat::Color> brushColors;
std::map<plat::Gdi, int> fontHeights;
std::map<plat::Gdi, std::u16string> fontFaces;
std::set<std::u16string> fontFacesPresent;
std::map<std::u16string, std::vector<uint8_t>> fontCmaps;
int gdiCreated = 0, gdiDeleted = 0, gdiBadDeletes = 0;
bool highContrast = false;
plat::SystemColors systemColors = {};
int accessTreeChanges = 0;
int paintsOpen = 0;
// One selection for all surfaces, since the drawing verbs ignore which surface they are given.
// drawText and drawShapedText stamp it into their DrawOp.
static plat::Gdi selectedFont = nullptr;
// Kept as a colour and not as a handle, so roundRect can still report it after the brush is
// deleted.
static plat::Color lastBrushColor = 0;

// The result is a number dressed as a pointer: a key for the maps, not to be dereferenced.
// Counting from 0x100 keeps it clear of the fixed values 0x55, 0x5C, 0x77 and 0x99 handed out
// below for the registry key, the hooks and the surface.
static void* newHandle() { return reinterpret_cast<void*>(nextHandle++); }

// Pads with zeros up to the given width but does not cut wider values: 0x61 with 4 digits gives
// "0061", 0x123 with 2 digits gives "123".
static std::string hex(unsigned v, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

// ---------------------------------------------------------------- [trace]

std::string traceText() {
    std::string s;
    for (const auto& t : trace) s += (s.empty() ? "" : ", ") + t;
    return s;
}

// Filters the readable trace, not keyEvents: a step counts as a pause when its text starts with
// "sleep", so the wording used in sleepMs must keep that prefix.
std::string keyText() {
    std::string s;
    for (const auto& t : trace)
        if (t.rfind("sleep", 0) != 0) s += (s.empty() ? "" : ", ") + t;
    return s;
}

// Works from the raw events, since the trace holds only hex text. Skipping the key-ups makes a
// press and release count as one character. Each event gives one UTF-16 unit, so a surrogate pair
// shows up only if it was sent as two events.
std::u16string unicodeText() {
    std::u16string s;
    for (const auto& e : keyEvents)
        if ((e.flags & plat::KEY_UNICODE) && !(e.flags & plat::KEY_UP)) s += char16_t(e.scan);
    return s;
}

// Both lists describe the same events and must be emptied together. The clock and the Caps Lock
// state carry on, so a test can clear the trace in the middle of a scenario.
void clearTrace() {
    trace.clear();
    keyEvents.clear();
}

// -------------------------------------------------------------- [windows]

plat::Window addWindow(const std::u16string& className, uint32_t thread, uint32_t pid) {
    plat::Window w = newHandle();
    FakeWindow fw;
    fw.className = className;
    fw.thread = thread;
    fw.pid = pid;
    windows[w] = fw;
    // The front of the list is the top of the Z order. The new window does not become the
    // foreground one; a test sets that itself.
    zOrder.insert(zOrder.begin(), w);
    return w;
}

// Null is tested first because ownWindow is also null until the keyboard window exists; the other
// way round, a null handle would be called "own". The number is the handle in decimal, so handle
// 0x100 is logged as "W256".
std::string nameOf(plat::Window w) {
    if (!w) return "null";
    if (w == ownWindow) return "own";
    return "W" + std::to_string(reinterpret_cast<uintptr_t>(w));
}

// A window with alive set to false stays in the map but is answered as if it did not exist, which
// lets a test kill a window while the logic still holds its handle. createKeyboardWindow does not
// enter the keyboard window here, so verbs that must know it compare with ownWindow first.
static FakeWindow* find(plat::Window w) {
    auto it = windows.find(w);
    return it == windows.end() || !it->second.alive ? nullptr : &it->second;
}

// ------------------------------------------------------------ [registry]

void regSetRaw(const std::u16string& name, uint32_t type, const std::vector<uint8_t>& bytes) {
    // A stored value implies an existing key; without this openSettingsKey would answer null for
    // reading and the value would stay out of reach.
    regKeyExists = true;
    registry[name] = RegValue{type, bytes};
}

void regSetDword(const std::u16string& name, uint32_t v) {
    std::vector<uint8_t> b(4);
    std::memcpy(b.data(), &v, 4);
    regSetRaw(name, plat::REGTYPE_DWORD, b);
}

void regSetString(const std::u16string& name, const std::u16string& s, bool withNul) {
    // Sizes are in bytes, two for each character: "ab" takes 6 bytes with its terminator and 4
    // without. Leaving it out builds the unterminated string that a registry value may hold.
    std::vector<uint8_t> b((s.size() + (withNul ? 1 : 0)) * 2, 0);
    if (!s.empty()) std::memcpy(b.data(), s.data(), s.size() * 2);
    regSetRaw(name, plat::REGTYPE_SZ, b);
}

// Type and length must both match; otherwise the answer is false and *v keeps its old content.
bool regDword(const std::u16string& name, uint32_t* v) {
    auto it = registry.find(name);
    if (it == registry.end() || it->second.type != plat::REGTYPE_DWORD || it->second.data.size() != 4)
        return false;
    std::memcpy(v, it->second.data.data(), 4);
    return true;
}

bool regString(const std::u16string& name, std::u16string* s) {
    auto it = registry.find(name);
    if (it == registry.end() || it->second.type != plat::REGTYPE_SZ) return false;
    s->clear();
    const auto& d = it->second.data;
    // Joins byte pairs, low byte first, and stops at the first zero character or at the end of the
    // data. "ab" therefore reads the same from 6 terminated bytes or from 4 unterminated ones, and
    // a stray odd byte at the end is ignored.
    for (size_t i = 0; i + 1 < d.size(); i += 2) {
        char16_t c = char16_t(d[i] | (d[i + 1] << 8));
        if (!c) break;
        *s += c;
    }
    return true;
}

// ------------------------------------------------------------- [clipboard]

plat::Memory makeBlock(const void* data, size_t size) {
    // The bytes are copied, so the caller's buffer may go away. With null data the block is
    // zero-filled at the given size, which is what allocMemory relies on. The block stays live
    // until freeMemory, or until the clipboard that took it over drops it.
    plat::Memory m = newHandle();
    Block b;
    b.bytes.assign(size, 0);
    if (data && size) std::memcpy(b.bytes.data(), data, size);
    blocks[m] = b;
    return m;
}

// Counts as a change even if the clipboard was already empty. Registered format ids are left
// alone, as they belong to the session and not to the content.
void clearClipboard() {
    ++clipboardSequence;
    // The clipboard owns its blocks, so they die with it: lockMemory answers null for a handle
    // kept past this point.
    for (auto& [fmt, m] : clipboard) blocks.erase(m);
    clipboard.clear();
    clipboardBitmaps.clear();
    // Only the bitmaps that bitmapFromDib made are destroyed. One that a test placed in
    // clipboardBitmaps loses its entry there but stays in the live bitmaps.
    for (plat::Bitmap b : clipboardOwnedBitmaps) bitmaps.erase(b);
    clipboardOwnedBitmaps.clear();
}

// Stands for a change made by another program, so unlike setClipboardData it does not ask for an
// open clipboard. Other formats stay in place; a test that wants only this one calls
// clearClipboard first.
void setClipboardBlock(uint32_t format, const std::vector<uint8_t>& bytes) {
    ++clipboardSequence;
    auto old = clipboard.find(format);
    // Without this the replaced block would stay in the live blocks and look like a leak.
    if (old != clipboard.end()) blocks.erase(old->second);
    clipboard[format] = makeBlock(bytes.data(), bytes.size());
}

void setClipboardText(const std::u16string& text) {
    // One extra character, already zero, is the terminator: "hi" becomes a 6-byte block.
    std::vector<uint8_t> b((text.size() + 1) * 2, 0);
    std::memcpy(b.data(), text.data(), text.size() * 2);
    setClipboardBlock(plat::CLIPFMT_UNICODETEXT, b);
}

// -------------------------------------------------------------- [pictures]

plat::Bitmap makeBitmap(int width, int height) {
    plat::Bitmap b = newHandle();
    bitmaps[b] = FakeBitmap{width, height};
    return b;
}

// --------------------------------------------------------------- [drawing]

std::vector<DrawOp> texts() {
    // Ops recorded by drawShapedText are named "shaped" and are not returned here.
    std::vector<DrawOp> out;
    for (const auto& op : drawOps)
        if (op.op == "text") out.push_back(op);
    return out;
}

// ------------------------------------------------------------------ [reset]

void reset() {
    // Needed before the first test as well as between tests: metrics, monitors, exePath and
    // localAppData are empty until this has run. Anything new in the state above needs its line
    // here, or it leaks from one test into the next.
    clearTrace();
    tick = 0;
    capsLock = false;
    threadLayouts.clear();
    windows.clear();
    zOrder.clear();
    foreground = nullptr;
    ownThread = 1;
    windowLog.clear();
    callLog.clear();
    focusedElementPassword = false;
    focusedElementUnknown = false;
    passwordQueries = 0;
    passwordQueryWaitMs = 0;
    ownWindow = nullptr;
    createFails = false;
    ownRect = {};
    timers.clear();
    timerLog.clear();
    invalidations.clear();
    captured = false;
    primaryButton = true;
    crashHandler = nullptr;
    cursorX = cursorY = 0;
    alpha = -1;
    quitCode = -1;
    hookInstalled = false;
    clipboardListener = false;
    mouseLeaveTracks = 0;
    switchHookKey = 0;
    // These describe the same screen as the single monitor set below, but nothing links the two. A
    // test that changes monitors must change the metrics too if the code under test reads both.
    metrics = {{plat::Metric::ScreenWidth, 1280},   {plat::Metric::ScreenHeight, 800},
               {plat::Metric::VirtualLeft, 0},      {plat::Metric::VirtualTop, 0},
               {plat::Metric::VirtualWidth, 1280},  {plat::Metric::VirtualHeight, 800}};
    dpiAwareCalled = false;
    ownHidden = false;
    trayIcon = false;
    trayFails = false;
    trayAdds = 0;
    trayTip.clear();
    trayMenuItems.clear();
    trayMenuChoice = 0;
    hotKeyMods = hotKeyVk = 0;
    hotKeyTaken = false;
    appBar = false;
    autoShowWatch = false;
    lastPress = plat::PointerKind::None;
    lastPressTick = 0;
    appBarRect = {};
    appBarMonitor = -1;
    // The work area equals the whole screen, so there is no taskbar to allow for until a test adds
    // one or reserveAppBar lowers the bottom edge.
    monitors = {FakeMonitor{plat::Rect{0, 0, 1280, 800}, plat::Rect{0, 0, 1280, 800}, 96}};
    systemDpi = 96;
    regKeyExists = false;
    regCreateFails = false;
    registry.clear();
    regWriteOrder.clear();
    regWritesLeft = -1;
    resources.clear();
    files.clear();
    touchGesturesOff = nullptr;
    liftedContacts.clear();
    exePath = u"C:\\Program Files\\Quillpane\\Quillpane.exe";
    fileSizeOverride = -1;
    openedFiles.clear();
    openFileCount = 0;
    localAppData = u"C:\\Users\\user\\AppData\\Local";
    folders.clear();
    writeFails = false;
    moveFails = false;
    unreadableFiles.clear();
    heldFiles.clear();
    process = 0;
    otherKeyboardRunning = false;
    showRequests = 0;
    fileLog.clear();
    blocks.clear();
    clipboard.clear();
    clipboardBitmaps.clear();
    registeredFormats.clear();
    clipboardBusy = false;
    clipboardBusyOpens = 0;
    clipboardOpen = false;
    clipboardOpens = 0;
    clipboardSequence = 0;
    bitmaps.clear();
    bitmapPixels.clear();
    backgroundRuns = 0;
    clipboardReads.clear();
    bitmapsFromDib.clear();
    clipboardOwnedBitmaps.clear();
    scaleFails = false;
    drawOps.clear();
    gdiLive.clear();
    brushColors.clear();
    fontHeights.clear();
    fontFaces.clear();
    fontFacesPresent.clear();
    fontCmaps.clear();
    gdiCreated = gdiDeleted = gdiBadDeletes = 0;
    paintsOpen = 0;
    selectedFont = nullptr;
    lastBrushColor = 0;
    highContrast = false;
    systemColors = {};
    accessTreeChanges = 0;
}

} // namespace fake

// =================================================================== plat

namespace plat {
using namespace fake;

uint32_t tickCount() { return tick; }

// A day in 2027, stepped with the tick count.
uint64_t systemTimeMs() { return 13250000000000ull + tick; }
// Returns at once. A pause of 30 moves tickCount and systemTimeMs on by 30, but no timer fires
// from it.
void sleepMs(uint32_t ms) {
    trace.push_back("sleep " + std::to_string(ms));
    tick += ms;
}

// Each event is kept twice: raw, for tests that check its fields, and as a readable step. An
// extended press of key 0x5B reads "down 5B ext", a Unicode press of 0x61 reads "uni down 0061".
void sendKeyEvent(const KeyEvent& e) {
    keyEvents.push_back(e);
    const char* dir = (e.flags & KEY_UP) ? "up " : "down ";
    if (e.flags & KEY_UNICODE)
        trace.push_back(std::string("uni ") + dir + hex(e.scan, 4));
    else
        trace.push_back(dir + hex(e.vk, 2) + ((e.flags & KEY_EXTENDED) ? " ext" : ""));
    // Only the press toggles, so a press and its release flip the state once, and a second press
    // flips it back.
    if (e.vk == 0x14 && !(e.flags & KEY_UP)) capsLock = !capsLock;
}

bool capsLockOn() { return capsLock; }

// Thread 0 means the caller's own thread, as in the Windows call for a thread's layout. The lookup
// uses find and not the index operator, so asking about a thread does not give it an entry.
LayoutKey layoutKey(uint32_t thread, char16_t c) {
    auto it = threadLayouts.find(thread ? thread : ownThread);
    return recordedLayoutKey(it == threadLayouts.end() ? usLayout : *it->second, c);
}

Window foregroundWindow() { return foreground; }
// The null test comes first because ownWindow is null before creation and after destruction, and
// null would otherwise pass as the keyboard window.
bool isWindow(Window w) { return w && (w == ownWindow || find(w)); }
bool isWindowVisible(Window w) { auto* f = find(w); return (w == ownWindow && !ownHidden) || (f && f->visible); }
bool isIconic(Window w) { auto* f = find(w); return f && f->iconic; }

// The capacity includes the terminator and must be at least 1. A longer name is cut: "Notepad"
// with capacity 4 gives "Not" and still true. An empty name gives false, as does a window whose
// class cannot be read, which leaves the buffer untouched.
bool windowClassName(Window w, char16_t* buf, int cap) {
    std::u16string name;
    if (w && w == ownWindow) name = u"Quillpane";
    else {
        auto* f = find(w);
        if (!f || !f->classReadable) return false;
        name = f->className;
    }
    int n = 0;
    for (; n < cap - 1 && n < int(name.size()); ++n) buf[n] = name[n];
    buf[n] = 0;
    return n > 0;
}

uint32_t windowExStyle(Window w) {
    if (w && w == ownWindow) return 0x0A080088;
    auto* f = find(w);
    // The topmost flag is merged in at this point, so what setWindowTopmost did shows in the style
    // without altering the exStyle a test has set.
    return f ? f->exStyle | (f->topmost ? EXSTYLE_TOPMOST : 0) : 0;
}
uint32_t windowStyle(Window w) { auto* f = find(w); return f ? f->style : 0; }

bool windowRect(Window w, Rect* r) {
    if (w && w == ownWindow) { *r = ownRect; return true; }
    auto* f = find(w);
    if (!f) return false;
    *r = f->rect;
    return true;
}

uint32_t windowThreadProcess(Window w, uint32_t* pid) {
    // The keyboard counts as process 10, apart from the default 20 of addWindow, so code that
    // compares processes can tell its own window from a foreign one.
    if (w && w == ownWindow) { if (pid) *pid = 10; return ownThread; }
    auto* f = find(w);
    if (!f) { if (pid) *pid = 0; return 0; }
    if (pid) *pid = f->pid;
    return f->thread;
}

// A process has no record of its own; the first live window carrying the pid speaks for it.
// Windows that share a pid should therefore agree on imagePath and imageResult, else the one with
// the lowest handle wins. A pid without a live window answers OpenFailed.
ImagePath processImagePath(uint32_t pid, char16_t* buf, int cap) {
    for (auto& [h, f] : windows) {
        if (f.pid != pid || !f.alive) continue;
        if (f.imageResult != ImagePath::Ok) return f.imageResult;
        int n = 0;
        for (; n < cap - 1 && n < int(f.imagePath.size()); ++n) buf[n] = f.imagePath[n];
        buf[n] = 0;
        return ImagePath::Ok;
    }
    return ImagePath::OpenFailed;
}

void restoreWindow(Window w) {
    windowLog.push_back("restore " + nameOf(w));
    if (auto* f = find(w)) f->iconic = false;
}

uint32_t currentThreadId() { return ownThread; }

// Only logged, with no effect on focus or foreground. Tests read windowLog to see that an attach
// such as "attach 2->3" is followed by its detach.
bool attachThreadInput(uint32_t from, uint32_t to, bool attach) {
    windowLog.push_back(std::string(attach ? "attach " : "detach ") + std::to_string(from) + "->" +
                        std::to_string(to));
    return true;
}

bool setForegroundWindow(Window w) {
    // Logged before the check, so a failed attempt is visible too. The verb fails for dead windows
    // and for the keyboard window, which find does not know, and it leaves the Z order as it was.
    windowLog.push_back("setfg " + nameOf(w));
    if (!find(w)) return false;
    foreground = w;
    return true;
}

void enumTopLevelWindows(bool (*callback)(Window, void*), void* context) {
    callLog.push_back("enum windows");
    // Walks a copy because the callback may call code that adds windows, and inserting into zOrder
    // would invalidate the iteration.
    std::vector<Window> order = zOrder;
    for (Window w : order) {
        // Checked at each step and not beforehand, so a window that an earlier callback killed is
        // skipped. The keyboard window is not listed in zOrder and so is not visited.
        if (!find(w)) continue;
        if (!callback(w, context)) return;
    }
}

// Sets a flag that windowExStyle reports; the order in zOrder does not change. For the keyboard
// window only the log entry remains.
void setWindowTopmost(Window w, bool topmost) {
    windowLog.push_back(std::string(topmost ? "topmost " : "notopmost ") + nameOf(w));
    if (auto* f = find(w)) f->topmost = topmost;
}

Window focusedControlOf(Window w) { auto* f = find(w); return f ? f->focus : nullptr; }

ElementPrivacy focusedElementPrivacy(uint32_t maxWaitMs) {
    // Every query counts, also one that ends in Unknown. The wait is only noted as a maximum and
    // the clock does not move; Unknown takes precedence over the password flag.
    ++fake::passwordQueries;
    if (maxWaitMs > fake::passwordQueryWaitMs) fake::passwordQueryWaitMs = maxWaitMs;
    if (fake::focusedElementUnknown) return ElementPrivacy::Unknown;
    return fake::focusedElementPassword ? ElementPrivacy::Password : ElementPrivacy::NotPassword;
}

// A metric without an entry reads as 0.
int systemMetric(Metric m) { return metrics[m]; }

void makeProcessDpiAware() { dpiAwareCalled = true; callLog.push_back("dpi"); }

// The monitor a rectangle overlaps most, else the one nearest to it, as
// MONITOR_DEFAULTTONEAREST picks; null without monitors.
static const fake::FakeMonitor* nearestMonitor(const Rect& r) {
    const fake::FakeMonitor* best = nullptr;
    long long bestOverlap = 0, bestDistance = -1;
    for (const fake::FakeMonitor& m : fake::monitors) {
        // Held in 64 bits so that the area below cannot overflow when the sides are multiplied.
        long long w = std::min(r.right, m.rect.right) - std::max(r.left, m.rect.left);
        long long h = std::min(r.bottom, m.rect.bottom) - std::max(r.top, m.rect.top);
        // Both sides must be positive on their own: for a monitor lying diagonally away both are
        // negative and their product would look like a real overlap. With screens at 0 to 1280 and
        // 1280 to 2560, a window from 1200 to 1500 and 100 high covers 8000 and 22000 pixels, so
        // the second is taken. A tie goes to the earlier monitor.
        if (w > 0 && h > 0 && w * h > bestOverlap) {
            bestOverlap = w * h;
            best = &m;
        }
    }
    if (best) return best;
    for (const fake::FakeMonitor& m : fake::monitors) {
        // The gap along an axis is 0 where the ranges meet or overlap. A window from 1300 to 1400
        // beside a screen ending at 1280 has a gap of 20, hence a squared distance of 400. Squares
        // are enough for comparing, so no root is taken.
        long long dx = std::max({0, m.rect.left - r.right, r.left - m.rect.right});
        long long dy = std::max({0, m.rect.top - r.bottom, r.top - m.rect.bottom});
        // The start value -1 means that nothing was measured yet, so the first monitor is accepted
        // at any distance and the result is null only for an empty list.
        if (bestDistance < 0 || dx * dx + dy * dy < bestDistance) {
            bestDistance = dx * dx + dy * dy;
            best = &m;
        }
    }
    return best;
}

// Turns the pointer into a position in the list. The app bar keeps this number between calls, as a
// pointer would dangle if a test changed the monitors vector; -1 stands for no monitor.
static int monitorIndexOf(const Rect& r) {
    const fake::FakeMonitor* m = nearestMonitor(r);
    return m ? int(m - fake::monitors.data()) : -1;
}

// Only the keyboard window follows its monitor. Null, foreign windows and a list without monitors
// get the system DPI.
int windowDpi(Window w) {
    if (!w) return fake::systemDpi;
    const fake::FakeMonitor* m = w == ownWindow ? nearestMonitor(ownRect) : nullptr;
    return m ? m->dpi : fake::systemDpi;
}

bool nearestWorkArea(const Rect& r, Rect* work) {
    const fake::FakeMonitor* m = nearestMonitor(r);
    if (!m) return false;
    *work = m->work;
    return true;
}
bool claimKeyboardInstance() {
    // A refused claim counts as one request to the running keyboard to show itself, so a test can
    // tell refusals from starts.
    if (!otherKeyboardRunning) return true;
    ++showRequests;
    return false;
}

void registerKeyboardClass(Instance) { callLog.push_back("register class"); }

Window createKeyboardWindow(Instance, int x, int y, int width, int height) {
    callLog.push_back("create window");
    if (createFails) return nullptr;
    // The handle and rectangle are set before the callbacks, so that clientRect and other verbs
    // called from onCreate already recognise the window. onCreate precedes onSize, as the system
    // sends its messages. The fake window has no frame, so onSize gets the full width and height.
    ownWindow = newHandle();
    ownRect = Rect{x, y, x + width, y + height};
    onCreate(ownWindow);
    onSize(width, height);
    return ownWindow;
}

void setLayeredAlpha(Window, uint8_t a) { alpha = a; callLog.push_back("alpha " + std::to_string(a)); }

// The size moved to the origin: an ownRect from (100, 50) to (500, 350) gives (0, 0) to (400,
// 300). Other windows get an empty rectangle and false.
bool clientRect(Window w, Rect* r) {
    if (!w || w != ownWindow) { *r = Rect{0, 0, 0, 0}; return false; }
    *r = Rect{0, 0, ownRect.right - ownRect.left, ownRect.bottom - ownRect.top};
    return true;
}

void showNoActivate(Window) {
    callLog.push_back("show");
    ownHidden = false;
}

// -------------------------------------------------------------- [presence]

bool addTrayIcon(Window, const char16_t* tip) {
    // Counted before the failure test, so repeated attempts show up even while the shell has no
    // notification area.
    ++trayAdds;
    if (trayFails) return false;
    trayIcon = true;
    trayTip = tip;
    return true;
}
void setTrayTip(Window, const char16_t* tip) {
    if (trayIcon) trayTip = tip;
}
void removeTrayIcon(Window) { trayIcon = false; }
// Does not wait for a user: it records the items and returns the answer the test prepared. The
// labels are copied, so they can be read after the caller's array is gone.
int32_t trayMenu(Window, const MenuItem* items, int count) {
    trayMenuItems.clear();
    for (int i = 0; i < count; ++i) trayMenuItems.push_back(FakeMenuItem{items[i].id, items[i].label, items[i].checked});
    return trayMenuChoice;
}
void hideWindow(Window) {
    callLog.push_back("hide");
    ownHidden = true;
}
bool registerHotKey(Window, uint32_t modifiers, int virtualKey) {
    // A refused registration leaves the hotkey fields as they were.
    if (hotKeyTaken) return false;
    hotKeyMods = int(modifiers);
    hotKeyVk = virtualKey;
    return true;
}
void unregisterHotKey(Window) { hotKeyMods = hotKeyVk = 0; }

static int monitorIndexOf(const Rect& r);
bool appBarStrip(Window w, Rect* strip) {
    if (!w || w != ownWindow) return false;
    // While a bar is held, its own monitor counts and not the one the window lies on now. If a bar
    // from 500 down was reserved on an 800-high screen, the monitor's work area ends at 500 but
    // the strip reaches to 800 again; otherwise each new reservation would climb on top of the
    // last.
    int m = appBar ? appBarMonitor : monitorIndexOf(ownRect);
    if (m < 0) return false;
    *strip = monitors[size_t(m)].work;
    if (appBar) strip->bottom = appBarWorkBottom; // its own bar counts as free
    return true;
}
bool reserveAppBar(Window w, const Rect& want, Rect* granted) {
    if (!w || w != ownWindow) return false;
    // The bottom edge is saved only on the first reservation. Later calls find the work area
    // already shortened, and saving that would lose the edge removeAppBar has to restore. With
    // tops of 500 and then 450 on an 800-high screen the work area ends at 500, then 450, and at
    // 800 after removal. The monitor also stays the first one.
    if (!appBar) {
        appBarMonitor = monitorIndexOf(want);
        if (appBarMonitor < 0) return false;
        appBarWorkBottom = monitors[size_t(appBarMonitor)].work.bottom;
        appBar = true;
    }
    appBarRect = want;
    monitors[size_t(appBarMonitor)].work.bottom = want.top;
    *granted = want;
    return true;
}
bool startAutoShowWatch(Window) {
    autoShowWatch = true;
    return true;
}
void stopAutoShowWatch() { autoShowWatch = false; }
// The parameter hides the simulated clock of the same name. What it receives is lastPressTick, set
// by the test, with no relation to the current time unless the test makes one.
PointerKind lastPointerPress(uint32_t* tick) {
    *tick = lastPressTick;
    return lastPress;
}
void removeAppBar(Window) {
    // Also guards the index: appBarMonitor can be -1 only while no bar is held.
    if (!appBar) return;
    monitors[size_t(appBarMonitor)].work.bottom = appBarWorkBottom;
    appBar = false;
    appBarRect = {};
}
void updateWindow(Window) {}

void resizeWindowTo(Window w, int width, int height) {
    if (!w || w != ownWindow) return;
    ownRect.right = ownRect.left + width;
    ownRect.bottom = ownRect.top + height;
    // Called directly, before this verb returns, as the system would deliver the size message. The
    // top left corner stays where it was.
    onSize(width, height);
}

// The size stays the same, so onSize is not called; setWindowBounds calls it even when only the
// position changes.
void moveWindowTo(Window w, int x, int y) {
    if (!w || w != ownWindow) return;
    int width = ownRect.right - ownRect.left, height = ownRect.bottom - ownRect.top;
    ownRect = Rect{x, y, x + width, y + height};
}

void setWindowBounds(Window w, const Rect& r) {
    if (!w || w != ownWindow) return;
    ownRect = r;
    onSize(r.right - r.left, r.bottom - r.top);
}

void destroyWindow(Window w) {
    if (!w || w != ownWindow) return;
    // ownWindow is cleared last, so that verbs called from these two callbacks which compare with
    // it still accept the handle. A second destroy finds null and does nothing.
    stopPresence(); // as the backend's WM_DESTROY
    onDestroy();
    ownWindow = nullptr;
}

// Returns at once without delivering anything: messages, timers and pointer input reach the logic
// only when a test calls its handlers.
int runMessageLoop() { callLog.push_back("loop"); return 0; }
void postQuit(int code) { quitCode = code; }

// Arming an id again replaces its period, as the system's timers do. The fake never fires one; a
// test looks here to see what is armed. Ids are not kept apart by window.
void setTimer(Window, int id, uint32_t ms) {
    timers[id] = ms;
    timerLog.push_back("set " + std::to_string(id) + " " + std::to_string(ms));
}

void killTimer(Window, int id) {
    timers.erase(id);
    timerLog.push_back("kill " + std::to_string(id));
}

void setCapture(Window) { captured = true; }
void releaseCapture() { captured = false; }
bool primaryButtonDown() { return primaryButton; }
void installCrashHandler(void (*onCrash)()) { crashHandler = onCrash; }
void cursorPos(int* x, int* y) { *x = cursorX; *y = cursorY; }

void invalidateRect(Window, const Rect* r, bool erase) {
    // A null rectangle means the whole window and is stored as an empty one, so read the whole
    // flag before the rectangle.
    invalidations.push_back(Invalidation{r == nullptr, r ? *r : Rect{}, erase});
}

Hook installForegroundHook() { hookInstalled = true; return reinterpret_cast<Hook>(0x77); }
void removeForegroundHook(Hook) { hookInstalled = false; }
void addClipboardListener(Window) { clipboardListener = true; }
void trackMouseLeave(Window) { ++mouseLeaveTracks; }
Hook installSwitchKeyHook(Window, int virtualKey) {
    switchHookKey = virtualKey;
    return reinterpret_cast<Hook>(0x5C);
}
void removeSwitchKeyHook(Hook) { switchHookKey = 0; }
void disableTouchGestures(Window w) { touchGesturesOff = w; }
// A contact counts as down unless the test has listed it as lifted, so tests that do not care need
// no setup.
bool pointerInContact(uint32_t id) { return !liftedContacts.count(id); }

// Opening for writing creates the key; opening for reading answers null if there is none, which is
// how a first start looks. The attempt is logged before either outcome. The handle is a fixed
// mark, as there is a single key and the registry map holds its values.
RegKey openSettingsKey(bool forWriting) {
    callLog.push_back(forWriting ? "registry write" : "registry read");
    if (forWriting) {
        if (regCreateFails) return nullptr;
        regKeyExists = true;
    } else if (!regKeyExists) {
        return nullptr;
    }
    return reinterpret_cast<RegKey>(0x55);
}

void closeSettingsKey(RegKey) {}

static std::u16string nameString(const char16_t* name) { return std::u16string(name); }

bool queryValue(RegKey, const char16_t* name, uint32_t* type, void* data, uint32_t* size) {
    auto it = registry.find(nameString(name));
    if (it == registry.end()) return false;
    uint32_t need = uint32_t(it->second.data.size());
    if (type) *type = it->second.type;
    // *size is the capacity on entry and the true size on return. A 6-byte value asked for with 4
    // bytes of room sets *size to 6, copies nothing and answers false, so the caller can retry
    // with a larger buffer. The type is already filled in by then; an unknown name leaves both
    // untouched.
    if (need > *size) { *size = need; return false; }
    if (need) std::memcpy(data, it->second.data.data(), need);
    *size = need;
    return true;
}

void setValue(RegKey, const char16_t* name, uint32_t type, const void* data, uint32_t size) {
    // With 2 writes left, two values are stored and the third and later ones vanish without an
    // error, as the caller of a killed process would never know. The value -1 passes both tests
    // and stays as it is. Dropped writes do not enter regWriteOrder.
    if (regWritesLeft == 0) return;
    if (regWritesLeft > 0) --regWritesLeft;
    std::vector<uint8_t> b(size);
    if (size) std::memcpy(b.data(), data, size);
    registry[nameString(name)] = RegValue{type, b};
    regWriteOrder.push_back(nameString(name));
}

bool findResource(int id, const uint8_t** data, uint32_t* size) {
    callLog.push_back("resource " + std::to_string(id));
    auto it = resources.find(id);
    // An empty resource counts as missing. The pointer handed out leads into the map's own bytes,
    // so it holds only until the test changes that resource or resets.
    if (it == resources.end() || it->second.empty()) return false;
    *data = it->second.data();
    *size = uint32_t(it->second.size());
    return true;
}

// Writes at most cap - 1 characters and a terminator, and returns the count without the
// terminator. A path that is too long is cut, unlike localAppDataFolder, which then gives nothing.
int modulePath(char16_t* buf, int cap) {
    int n = 0;
    for (; n < cap - 1 && n < int(exePath.size()); ++n) buf[n] = exePath[n];
    buf[n] = 0;
    return n;
}

} // namespace plat

// An open file keeps its path and not its bytes, so a read sees whatever the files map holds at
// that moment, including a replacement made after opening.
struct plat::File {
    std::u16string path;
    size_t pos = 0;
    // Tells closeFile that this handle owns the entry in heldFiles and must release it.
    bool held = false;
};

namespace plat {

File* openFile(const char16_t* path, FileOpen* result) {
    std::u16string p(path);
    openedFiles.push_back(p);
    FileOpen r = FileOpen::Ok;
    // Absence is tested first, so a missing file is not reported as Unreadable even if its name is
    // in that set. A hold blocks only other processes: the one that holds the file can open it as
    // well. Every attempt has been added to openedFiles by now, failed ones included.
    if (!files.count(p)) r = FileOpen::Absent;
    else if (unreadableFiles.count(p) || (heldFiles.count(p) && heldFiles[p] != process)) r = FileOpen::Unreadable;
    if (result) *result = r;
    if (r != FileOpen::Ok) return nullptr;
    ++openFileCount;
    File* f = new File;
    f->path = p;
    return f;
}

File* holdFile(const char16_t* path, uint32_t) {
    std::u16string p(path);
    if (unreadableFiles.count(p) || (heldFiles.count(p) && heldFiles[p] != process)) return nullptr;
    // Holding creates the file, so afterwards it exists with no bytes even if nothing is ever
    // written to it.
    if (!files.count(p)) files[p] = {};
    heldFiles[p] = process;
    ++openFileCount;
    File* f = new File;
    f->path = p;
    f->held = true;
    return f;
}

// Swaps the whole content, so a shorter text leaves no tail of the older one. It adds nothing to
// fileLog, which lists only writes by path, moves and deletions.
bool replaceHeldFile(File* f, const void* data, size_t size) {
    if (writeFails) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    files[f->path] = std::vector<uint8_t>(bytes, bytes + size);
    return true;
}

bool deleteFile(const char16_t* path) {
    if (!files.count(path) || unreadableFiles.count(path)) return false;
    files.erase(path);
    fileLog.push_back(u"delete " + std::u16string(path));
    return true;
}

int64_t fileSize(File* f) {
    // An override larger than the content simulates a short read: with 100 claimed for a 10-byte
    // file, readFile still delivers only 10.
    if (fileSizeOverride >= 0) return fileSizeOverride;
    return int64_t(files[f->path].size());
}

size_t readFile(File* f, void* buf, size_t size) {
    const auto& d = files[f->path];
    // The position can lie past the end if the file was replaced by a shorter one, and the
    // subtraction would then wrap round. A 10-byte file read in steps of 8 gives 8, 2 and then 0.
    size_t n = f->pos >= d.size() ? 0 : std::min(size, d.size() - f->pos);
    if (n) std::memcpy(buf, d.data() + f->pos, n);
    f->pos += n;
    return n;
}

void closeFile(File* f) {
    --openFileCount;
    // Only a holding handle releases the hold; closing an ordinary one on the same path leaves it
    // in force.
    if (f->held) heldFiles.erase(f->path);
    delete f;
}

int localAppDataFolder(char16_t* buf, int cap) {
    // The terminator needs room too, so a path of 10 characters takes a capacity of 11. If it does
    // not fit the answer is 0, the same as for no folder, and the buffer is not touched.
    if (localAppData.empty() || int(localAppData.size()) >= cap) return 0;
    for (size_t i = 0; i < localAppData.size(); ++i) buf[i] = localAppData[i];
    buf[localAppData.size()] = 0;
    return int(localAppData.size());
}

bool createFolder(const char16_t* path) {
    folders.insert(path);
    return true;
}

bool writeNewFile(const char16_t* path, const void* data, size_t size) {
    // A failed write leaves neither a partial file nor a log entry.
    if (writeFails) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    files[path] = std::vector<uint8_t>(bytes, bytes + size);
    fileLog.push_back(u"write " + std::u16string(path));
    return true;
}

bool moveFile(const char16_t* from, const char16_t* to, bool replace) {
    // All refusals come before the first change, so a failed move leaves both files as they were.
    // An existing target needs the replace flag, and the log then says "replace" instead of
    // "move".
    if (moveFails || !files.count(from) || (files.count(to) && !replace)) return false;
    // Windows refuses to rename over a file another program holds open.
    if (unreadableFiles.count(to) || (heldFiles.count(to) && heldFiles[to] != process)) return false;
    files[to] = files[from];
    files.erase(from);
    fileLog.push_back((replace ? u"replace " : u"move ") + std::u16string(from) + u" " + std::u16string(to));
    return true;
}

bool fileExists(const char16_t* path) { return files.count(path) != 0; }

bool openClipboard(Window) {
    // A passing obstacle for testing retries: with 2 here, two opens fail and the third goes on to
    // the checks below. clipboardBusy blocks for as long as it is set.
    if (clipboardBusyOpens > 0) {
        --clipboardBusyOpens;
        return false;
    }
    // An open clipboard refuses a second open, so a forgotten closeClipboard shows up at the next
    // use.
    if (clipboardBusy || clipboardOpen) return false;
    clipboardOpen = true;
    ++clipboardOpens;
    return true;
}

void closeClipboard() { clipboardOpen = false; }

void emptyClipboard() { clearClipboard(); }

// A DIB alone is enough for a yes to the bitmap format, because clipboardData can build the bitmap
// from it on request. Asking here builds nothing and does not count as a read.
bool clipboardHas(uint32_t format) {
    if (format == CLIPFMT_BITMAP)
        return clipboardBitmaps.count(format) || clipboard.count(format) || clipboard.count(CLIPFMT_DIB);
    return clipboard.count(format) > 0;
}

uint32_t clipboardSequenceNumber() { return clipboardSequence; }

uint32_t registerClipboardFormat(const char16_t* name) {
    std::u16string n(name);
    auto it = registeredFormats.find(n);
    if (it != registeredFormats.end()) return it->second;
    // Ids run 0xC000, 0xC001 and on, the range Windows uses for registered formats. The same name
    // gets the same id until reset, which starts the numbering again; names are compared exactly.
    uint32_t id = 0xC000 + uint32_t(registeredFormats.size());
    registeredFormats[n] = id;
    return id;
}

// The system's CF_BITMAP for a CF_DIB: only the header's sides count, read as
// GDI reads them (a 12-byte core header has 16-bit ones).
static Bitmap bitmapFromDib() {
    auto dib = clipboard.find(CLIPFMT_DIB);
    if (dib == clipboard.end()) return nullptr;
    const std::vector<uint8_t>& b = blocks[dib->second].bytes;
    // 12 bytes is the smallest header understood here, so the reads in the first branch stay
    // inside the block.
    if (b.size() < 12) return nullptr;
    uint32_t size;
    std::memcpy(&size, b.data(), 4);
    int64_t width = 0, height = 0;
    if (size == 12) {
        uint16_t w, h;
        std::memcpy(&w, b.data() + 4, 2);
        std::memcpy(&h, b.data() + 6, 2);
        width = w;
        height = h;
    } else if (size >= 40 && b.size() >= 40) {
        int32_t w, h;
        std::memcpy(&w, b.data() + 4, 4);
        std::memcpy(&h, b.data() + 8, 4);
        width = w;
        // A negative height marks rows stored from the top down; only its size matters here. It is
        // widened before the sign changes because the lowest 32-bit number has no positive partner
        // of that width. The result, 2147483648, is then refused below.
        height = h < 0 ? -int64_t(h) : int64_t(h);
    }
    // Also catches a header that matched neither branch, as its sides are still 0.
    if (width < 1 || height < 1 || width > INT32_MAX || height > INT32_MAX) return nullptr;
    Bitmap made = makeBitmap(int(width), int(height));
    bitmapsFromDib.push_back(FakeBitmap{int(width), int(height)});
    // Recorded as the clipboard's own so that emptying it frees the bitmap, and stored under its
    // format so that the next request returns the same handle instead of building another.
    clipboardOwnedBitmaps.insert(made);
    clipboardBitmaps[CLIPFMT_BITMAP] = made;
    return made;
}

Memory clipboardData(uint32_t format) {
    if (!clipboardOpen) return nullptr;
    // Counted whether or not the format is there, but not while the clipboard is closed. Tests use
    // it to see that the logic does not fetch data it has no use for.
    ++clipboardReads[format];
    if (format == CLIPFMT_BITMAP) {
        // A bitmap placed on the clipboard goes before one made from the DIB.
        auto b = clipboardBitmaps.find(format);
        return b == clipboardBitmaps.end() ? bitmapFromDib() : b->second;
    }
    auto it = clipboard.find(format);
    return it == clipboard.end() ? nullptr : it->second;
}

bool setClipboardData(uint32_t format, Memory block) {
    // On false the block still belongs to the caller, who must free it. Once the call succeeds it
    // belongs to the clipboard and the caller must not.
    if (!clipboardOpen || !blocks.count(block)) return false;
    auto old = clipboard.find(format);
    if (old != clipboard.end()) blocks.erase(old->second);
    clipboard[format] = block;
    ++clipboardSequence;
    return true;
}

Memory allocMemory(size_t size) { return makeBlock(nullptr, size); }
void freeMemory(Memory m) { blocks.erase(m); }

void* lockMemory(Memory m) {
    auto it = blocks.find(m);
    if (it == blocks.end()) return nullptr;
    ++it->second.locks;
    // A null result means failure, so an empty block needs some other address. The one given is
    // only a mark: with a size of 0 there is nothing to read or write behind it.
    return it->second.bytes.empty() ? static_cast<void*>(&it->second) : it->second.bytes.data();
}

void unlockMemory(Memory m) {
    auto it = blocks.find(m);
    // An unlock too many is ignored and the count does not go below 0, so a non-zero count at the
    // end means a missing unlock.
    if (it != blocks.end() && it->second.locks > 0) --it->second.locks;
}

size_t memorySize(Memory m) {
    auto it = blocks.find(m);
    return it == blocks.end() ? 0 : it->second.bytes.size();
}

bool bitmapSize(Bitmap b, int* width, int* height) {
    auto it = bitmaps.find(b);
    if (it == bitmaps.end()) return false;
    *width = it->second.width;
    *height = it->second.height;
    return true;
}

Bitmap scaleBitmap(Bitmap source, int, int, int width, int height) {
    // The source stays live beside the new bitmap, so the caller has two to delete. No pixels are
    // scaled; only the target size is recorded.
    if (scaleFails || !bitmaps.count(source)) return nullptr;
    return makeBitmap(width, height);
}

// Reads what GDI reads of a packed DIB, so that the sanitizers see a read past
// the block: the header, the masks at bytes 40 to 52 of a BI_BITFIELDS block
// whatever its header's size, the colour table after the header, the rows.
Bitmap dibToBitmap(const void* info, const void* pixels, int width, int height) {
    const uint8_t* h = static_cast<const uint8_t*>(info);
    uint32_t size, compression, colorsUsed;
    int32_t sourceWidth, sourceHeight;
    uint16_t bits;
    std::memcpy(&size, h, 4);
    std::memcpy(&sourceWidth, h + 4, 4);
    std::memcpy(&sourceHeight, h + 8, 4);
    std::memcpy(&bits, h + 14, 2);
    std::memcpy(&compression, h + 16, 4);
    std::memcpy(&colorsUsed, h + 32, 4);
    // Volatile, so that the compiler must carry out each read; otherwise it could drop them as
    // unused and the sanitizers would see nothing.
    volatile uint8_t sink = 0;
    auto touch = [&](const uint8_t* p, size_t n) {
        for (size_t i = 0; i < n; ++i) sink = sink ^ p[i];
    };
    if (compression == 3) touch(h + 40, 12);
    // Without a count in the header the table is full: 8 bits give 256 entries of 4 bytes, 1024 in
    // all.
    if (bits <= 8) touch(h + size, size_t(colorsUsed ? colorsUsed : 1u << bits) * 4);
    int64_t rows = sourceHeight < 0 ? -int64_t(sourceHeight) : int64_t(sourceHeight);
    // Each row is rounded up to 4 bytes: 3 pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4
    // gives 12 bytes, so two rows read 24.
    touch(static_cast<const uint8_t*>(pixels), size_t((int64_t(sourceWidth) * bits + 31) / 32 * 4 * rows));
    return makeBitmap(width, height);
}

// The work runs at once, on the caller's thread: the tests see its end as the window would.
bool runInBackground(Window, void (*work)(void*), void (*done)(void*), void* context) {
    ++backgroundRuns;
    // Both callbacks have finished before this returns, so anything the caller sets after the call
    // comes too late for them, and the context may be gone by then if done frees it.
    work(context);
    done(context);
    return true;
}

Bitmap createPictureBitmap(int width, int height, uint32_t** pixels) {
    if (width <= 0 || height <= 0) return nullptr;
    Bitmap b = makeBitmap(width, height);
    // A reference into the map, so the pointer handed out stays good while other bitmaps are
    // added, until deleteBitmap or reset removes this one. The pixels start at 0.
    std::vector<uint32_t>& p = bitmapPixels[b];
    p.assign(size_t(width) * size_t(height), 0);
    *pixels = p.data();
    return b;
}

bool bitmapToDib(Bitmap b, int width, int height, void* out) {
    if (!bitmaps.count(b)) return false;
    uint8_t* p = static_cast<uint8_t*>(out);
    // Only the 40-byte header is written; the pixels behind it are left as they were. The output
    // must hold at least those 40 bytes.
    std::memset(p, 0, 40);
    int32_t h40 = 40, bits = 32, planes = 1;
    uint32_t image = uint32_t(width) * 4u * uint32_t(height);
    std::memcpy(p, &h40, 4);
    std::memcpy(p + 4, &width, 4);
    std::memcpy(p + 8, &height, 4);
    // Planes and bits are 16-bit fields in the header, so only the low two bytes of each number
    // are copied, which relies on the low byte coming first.
    std::memcpy(p + 12, &planes, 2);
    std::memcpy(p + 14, &bits, 2);
    std::memcpy(p + 20, &image, 4);
    return true;
}

void deleteBitmap(Bitmap b) {
    bitmaps.erase(b);
    bitmapPixels.erase(b);
}

// Rises here and falls in endPaint, so 0 after a paint shows that the two were paired.
Surface beginPaint(Window) { ++paintsOpen; return reinterpret_cast<Surface>(0x99); }
void endPaint(Window, Surface) { --paintsOpen; }

static Gdi newGdi(const char* kind) {
    // The created and deleted totals, together with gdiLive, let a test find an object that was
    // never deleted.
    Gdi g = newHandle();
    gdiLive[g] = kind;
    ++gdiCreated;
    return g;
}

Gdi createSolidBrush(Color c) { Gdi g = newGdi("brush"); brushColors[g] = c; return g; }
Gdi createNullPen() { return newGdi("pen"); }
Gdi createFont(int height) { Gdi g = newGdi("font"); fontHeights[g] = height; return g; }

Gdi selectObject(Surface, Gdi object) {
    // The font and the brush colour are what a test reads; the stock objects
    // come back as a null handle, which callers select back in.
    auto it = gdiLive.find(object);
    if (it == gdiLive.end()) return nullptr;
    if (it->second == "font") {
        // Only a font selection reports the previous object, so that a caller can put it back; the
        // first one returns null. Pens change nothing that is recorded.
        Gdi prev = selectedFont;
        selectedFont = object;
        return prev;
    }
    if (it->second == "brush") lastBrushColor = brushColors[object];
    return nullptr;
}

void deleteObject(Gdi object) {
    // A second deletion, or one of a handle not created here, is counted and otherwise ignored.
    // Brush colours and font heights stay on record after a deletion, so a test can still look up
    // the font of a DrawOp once painting is over.
    if (!gdiLive.erase(object)) { ++gdiBadDeletes; return; }
    ++gdiDeleted;
    // Selecting a null handle back does not clear the font, so deleting it is what ends the
    // selection.
    if (selectedFont == object) selectedFont = nullptr;
}

void fillRect(Surface, const Rect& r, Gdi brush) {
    DrawOp op;
    op.op = "fill";
    op.rect = r;
    // Taken from the brush passed in, not from the selected one that roundRect uses. An unknown
    // brush is recorded as 0.
    op.color = brushColors.count(brush) ? brushColors[brush] : 0;
    drawOps.push_back(op);
}

void roundRect(Surface, const Rect& r, int corner) {
    DrawOp op;
    op.op = "round";
    op.rect = r;
    op.corner = corner;
    op.color = lastBrushColor;
    drawOps.push_back(op);
}

void setTransparentBackground(Surface) {}

static Color textColor = 0;
void setTextColor(Surface, Color c) { textColor = c; }

void drawText(Surface, const char16_t* text, int length, const Rect& r, uint32_t format) {
    DrawOp op;
    op.op = "text";
    op.rect = r;
    op.color = textColor;
    // A negative length means text up to its terminator, as in the Windows call. drawShapedText
    // has no such case and needs the true count.
    op.text = length < 0 ? std::u16string(text) : std::u16string(text, size_t(length));
    op.font = selectedFont;
    op.format = format;
    drawOps.push_back(op);
}

Gdi createFaceFont(int height, const char16_t* face) {
    Gdi g = newGdi("font");
    fontHeights[g] = height;
    fontFaces[g] = face;
    return g;
}

bool fontFaceName(Gdi font, char16_t* buf, int cap) {
    auto it = fontFaces.find(font);
    std::u16string face = it == fontFaces.end() ? u"Segoe UI" : it->second;
    // With only some faces listed, any other is answered as Arial, so a caller learns of a missing
    // face by comparing the name with the one asked for.
    if (!fontFacesPresent.empty() && !fontFacesPresent.count(face)) face = u"Arial"; // substituted
    // The terminator must fit as well: "Arial" needs a capacity of 6. A name that does not fit
    // gives false and is not cut.
    if (cap <= int(face.size())) return false;
    for (size_t i = 0; i < face.size(); ++i) buf[i] = face[i];
    buf[face.size()] = 0;
    return true;
}

uint32_t fontTable(Gdi font, uint32_t tag, void* buf, uint32_t size) {
    if (tag != 0x636D6170) return 0;
    char16_t name[64];
    if (!fontFaceName(font, name, 64)) return 0;
    // A machine whose fonts were not described has a glyph for everything.
    static const std::vector<uint8_t> everything = {
        0, 0, 0, 1, 0, 3, 0, 10, 0, 0, 0, 12,                            // one subtable, (3, 10) at 12
        0, 12, 0, 0, 0, 0, 0, 28, 0, 0, 0, 0, 0, 0, 0, 1,                // format 12, one group
        0, 0, 0, 0x20, 0, 0x10, 0xFF, 0xFF, 0, 0, 0, 1,                  // U+0020..U+10FFFF from glyph 1
    };
    // Looked up by the name after substitution, so a missing face is answered with the table of
    // Arial.
    auto it = fontCmaps.find(std::u16string(name));
    if (it == fontCmaps.end() && !fontCmaps.empty()) return 0;
    const std::vector<uint8_t>& t = it == fontCmaps.end() ? everything : it->second;
    // A null buffer only asks for the size. With a buffer that is too small the start is copied
    // but the full size is still returned, so the caller must compare the two.
    if (buf) std::memcpy(buf, t.data(), t.size() < size ? t.size() : size);
    return uint32_t(t.size());
}

void drawShapedText(Surface, const char16_t* text, int length, const Rect& r, bool inColor) {
    DrawOp op;
    op.op = "shaped";
    op.inColor = inColor;
    op.rect = r;
    op.color = textColor;
    op.text = std::u16string(text, size_t(length));
    op.font = selectedFont;
    drawOps.push_back(op);
}

void drawBitmap(Surface, Bitmap b, int, int, const Rect& dest) {
    DrawOp op;
    op.op = "bitmap";
    op.rect = dest;
    // Not a colour here but a mark: 1 if the bitmap was live when drawn, 0 if it had been deleted
    // or was never made.
    op.color = bitmaps.count(b) ? 1 : 0;
    drawOps.push_back(op);
}

bool highContrastOn(SystemColors* colors) {
    *colors = fake::systemColors;
    return fake::highContrast;
}

void notifyAccessTreeChanged(Window) { ++fake::accessTreeChanges; }

} // namespace plat
