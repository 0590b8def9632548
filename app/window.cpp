// The keyboard window's message handlers: its life, the pointer pipeline and
// the six timers.
//
// Sections:
//   [timers]   the timer table and WM_TIMER
//   [life]     WM_CREATE, WM_DESTROY, WM_ENDSESSION, WM_SIZE, WM_PAINT, clipboard
//   [pointer]  press, move and release of the left button
//
// The left button is a small state machine kept in `pointer.pressedTarget`:
// idle (-2), a toolbar button (1000 + id), a key (its index) or the drag band
// (-3). Every press takes the mouse capture and every release gives it back, so
// a release outside the window still ends what the press began.
#include "app/window.h"

#include "app/metrics.h"
#include "app/settings.h"
#include "app/state.h"
#include "clipboard/history.h"
#include "input/dispatch.h"
#include "input/inject.h"
#include "input/target.h"
#include "platform/keys.h"
#include "predict/typed.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/render.h"
#include "surface/toolbar.h"

PointerState pointer;

// ---------------------------------------------------------------- [timers]

struct TimerRow {
    int id;
    uint32_t periodMs; // the first period; the auto-repeat then runs at 60 ms
    bool periodic;
};

// Timers 2 to 5 are armed by the press handling and the sticky Shift; 1 and 6
// run for the whole life of the window.
static const TimerRow timerTable[] = {
    //  id                 period  periodic
    {TIMER_CAPS_POLL,      500,    true},
    {TIMER_REPEAT,         450,    true},
    {TIMER_FLASH,          80,     false},
    {TIMER_LONG_PRESS,     400,    false},
    {TIMER_SHIFT_TAP,      350,    false},
    {TIMER_TOPMOST,        1000,   true},
};
static_assert(sizeof timerTable / sizeof timerTable[0] == TIMER_TOPMOST);

static uint32_t timerPeriod(int id) { return timerTable[id - 1].periodMs; }

// Caps Lock can be toggled by the physical keyboard, so its keys follow a poll.
static void pollCapsLock() {
    int32_t on = plat::capsLockOn() ? 1 : 0;
    if (on == app.capsLockShown) return;
    app.capsLockShown = on;
    invalidateKeysOfKind(CapsLock);
    invalidateKeysOfKind(ShiftCaps);
}

static void endFlash() {
    plat::killTimer(app.mainWindow, TIMER_FLASH);
    int32_t k = pointer.flashKey;
    pointer.flashKey = -1;
    invalidateKey(k);
}

static void longPressElapsed() {
    plat::killTimer(app.mainWindow, TIMER_LONG_PRESS);
    // A release the window never saw: no popup to wait for a second release.
    if (!plat::primaryButtonDown()) {
        cancelPress();
        return;
    }
    if (pointer.longPressKey >= 0) showAlternatePopup(pointer.longPressKey);
}

// Other programs can take topmost away from a pinned window; closed ones are
// dropped so the "Pin" key's highlight stays true.
static void keepPinnedOnTop() {
    if (app.pinnedWindowCount == 0) return;
    int32_t kept = 0;
    for (int32_t i = 0; i < app.pinnedWindowCount; ++i) {
        plat::Window w = app.pinnedWindows[i];
        if (!plat::isWindow(w)) continue;
        if (!(plat::windowExStyle(w) & plat::EXSTYLE_TOPMOST)) plat::setWindowTopmost(w, true);
        app.pinnedWindows[kept++] = w;
    }
    if (kept == app.pinnedWindowCount) return;
    for (int32_t i = kept; i < app.pinnedWindowCount; ++i) app.pinnedWindows[i] = nullptr;
    app.pinnedWindowCount = kept;
    invalidateKeysOfKind(keyIsPinAction, 0);
}

void onTimer(int id) {
    switch (id) {
    case TIMER_CAPS_POLL: pollCapsLock(); break;
    case TIMER_REPEAT: autoRepeatTick(); break;
    case TIMER_FLASH: endFlash(); break;
    case TIMER_LONG_PRESS: longPressElapsed(); break;
    case TIMER_SHIFT_TAP: shiftDoubleTapTimeout(); break;
    case TIMER_TOPMOST: keepPinnedOnTop(); break;
    default: break;
    }
}

// ------------------------------------------------------------------ [life]

// `app.mainWindow` is still null here: creation has not returned yet.
void onCreate(plat::Window window) {
    app.capsLockShown = plat::capsLockOn() ? 1 : 0;
    plat::setTimer(window, TIMER_CAPS_POLL, timerPeriod(TIMER_CAPS_POLL));
    plat::setTimer(window, TIMER_TOPMOST, timerPeriod(TIMER_TOPMOST));
    plat::addClipboardListener(window);
    plat::installCrashHandler(releaseHeldKeys);
    app.foregroundHook = plat::installForegroundHook();
    onForegroundChanged(plat::foregroundWindow());
}

// A held modifier must not outlive the keyboard, or the system is left with
// Shift or Win down. The states stay as they are: the process is ending.
void releaseHeldKeys() {
    struct ModifierUp { int modifier; uint16_t vk; uint32_t flags; };
    static const ModifierUp ups[STICKY_MODIFIER_COUNT] = {
        // modifier  key           flags
        {Shift,      vk::SHIFT,    plat::KEY_UP},
        {Ctrl,       vk::CONTROL,  plat::KEY_UP},
        {Alt,        vk::MENU,     plat::KEY_UP},
        {Win,        vk::LWIN,     plat::KEY_EXTENDED | plat::KEY_UP},
    };
    for (const ModifierUp& u : ups)
        if (modifierStates[u.modifier] != Off) plat::sendKeyEvent(plat::KeyEvent{u.vk, 0, u.flags});
}

void onDestroy() {
    saveSettings(); // while the window exists, so the position is written
    releaseClipHistory();
    if (app.foregroundHook) {
        plat::removeForegroundHook(app.foregroundHook);
        app.foregroundHook = nullptr;
    }
    for (int32_t i = 0; i < app.pinnedWindowCount; ++i)
        if (plat::isWindow(app.pinnedWindows[i])) plat::setWindowTopmost(app.pinnedWindows[i], false);
    app.pinnedWindowCount = 0;
    releaseHeldKeys();
    plat::postQuit(0);
}

// The restart manager's ENDSESSION_CLOSEAPP asks the program to go, and a
// logoff may end it without WM_DESTROY: either way nothing may stay held.
void onEndSession(bool ending, bool closeApp) {
    if (!ending) return;
    if (closeApp && app.mainWindow) {
        plat::destroyWindow(app.mainWindow); // saves, lets go and quits
        return;
    }
    saveSettings();
    releaseAllModifiers(); // shown released too, should the session go on after all
}

void onSize(int width, int height) { layoutSurface(width, height); }

void onPaint() { paintSurface(); }

void onClipboardUpdate() { captureClipboard(); }

// --------------------------------------------------------------- [pointer]

static bool isKeyIndex(int32_t k) { return k >= 0 && k < keyTable.keyCount; }

static void beginDrag() {
    int cx = 0, cy = 0;
    plat::cursorPos(&cx, &cy);
    plat::Rect r{};
    plat::windowRect(app.mainWindow, &r);
    pointer.dragging = 1;
    pointer.dragOffsetX = cx - r.left;
    pointer.dragOffsetY = cy - r.top;
    pointer.pressedTarget = PRESSED_DRAG_BAND;
}

void onMouseDown(int x, int y) {
    int32_t id = toolbarHitTest(x, y);
    plat::setCapture(app.mainWindow);
    if (id != 0) {
        pointer.pressedTarget = PRESSED_TOOLBAR + id;
        invalidateToolbarButton(id); // drawn pressed; the action waits for the release
        return;
    }
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (!isClassVisible(k.rowClass) || !plat::pointInRect(k.rect, x, y)) continue;
        pointer.pressedTarget = i;
        dispatchKeyPress(i);
        return;
    }
    // The empty part of the top band is the window's drag handle.
    if (y < int(app.scale * 30.0f)) {
        beginDrag();
        return;
    }
    pointer.pressedTarget = PRESSED_NOTHING;
}

void onMouseMove(int x, int y) {
    if (pointer.dragging) {
        int cx = 0, cy = 0;
        plat::cursorPos(&cx, &cy);
        plat::moveWindowTo(app.mainWindow, cx - pointer.dragOffsetX, cy - pointer.dragOffsetY);
        return;
    }
    if (pointer.popupKey < 0) return; // moving over keys has no hover look
    int32_t h = plat::pointInRect(pointer.popupAltRect, x, y)    ? 1
                : plat::pointInRect(pointer.popupBaseRect, x, y) ? 0
                                                                 : -1;
    if (h == pointer.popupHover) return;
    pointer.popupHover = h;
    plat::invalidateRect(app.mainWindow, &pointer.popupBounds, false);
}

// The popup gives exactly one character: the alternate over its right half,
// otherwise the key's own, as a plain tap would have typed it.
static void closePopupAndType() {
    int32_t k = pointer.popupKey;
    pointer.popupKey = -1;
    pointer.longPressKey = -1;
    plat::killTimer(app.mainWindow, TIMER_LONG_PRESS);
    if (!isKeyIndex(k) || keyTable.keys[k].kind != Char) return;
    plat::invalidateRect(app.mainWindow, &pointer.popupBounds, false);
    if (pointer.popupHover == 1) {
        const char16_t text[2] = {pointer.popupAltChar, 0};
        typeText(text);
    } else {
        typeKeyCharacter(k);
    }
}

void onMouseUp(int x, int y) {
    plat::killTimer(app.mainWindow, TIMER_LONG_PRESS);
    if (pointer.popupKey < 0) {
        if (pointer.longPressKey >= 0) finishCharacterPress();
    } else {
        closePopupAndType();
    }

    int32_t pressed = pointer.pressedTarget;
    if (isKeyIndex(pressed) && keyTable.keys[pressed].kind == VirtualKey &&
        keyTable.keys[pressed].value == vk::BACK)
        pointer.backspaceReleaseTick = plat::tickCount(); // the double tap counts from here

    pointer.pressedTarget = PRESSED_NOTHING;
    if (pressed >= PRESSED_TOOLBAR) {
        int32_t id = pressed - PRESSED_TOOLBAR;
        invalidateToolbarButton(id); // drawn released
        if (toolbarHitTest(x, y) == id) onToolbarButton(id); // only the release point counts
    }

    if (pointer.dragging) saveSettings(); // the new position
    pointer.dragging = 0;

    plat::releaseCapture();
    plat::killTimer(app.mainWindow, TIMER_REPEAT);
    pointer.repeatKey = -1;
}

// The press ends without its release: another window took the mouse (a menu,
// a secure desktop such as the lock screen), or the button went up where the
// window could not see it. Repeat, long press, popup and drag stop, and
// nothing more is typed or run.
void cancelPress() {
    plat::killTimer(app.mainWindow, TIMER_REPEAT);
    plat::killTimer(app.mainWindow, TIMER_LONG_PRESS);
    pointer.repeatKey = -1;
    pointer.longPressKey = -1;
    if (pointer.popupKey >= 0) {
        pointer.popupKey = -1;
        plat::invalidateRect(app.mainWindow, &pointer.popupBounds, false);
    }
    int32_t pressed = pointer.pressedTarget;
    pointer.pressedTarget = PRESSED_NOTHING;
    if (pressed >= PRESSED_TOOLBAR) invalidateToolbarButton(pressed - PRESSED_TOOLBAR); // drawn released
    if (pointer.dragging) {
        pointer.dragging = 0;
        saveSettings(); // the window has moved as far as the drag went
    }
}

// Also reached through our own release of the capture, when nothing is left to end.
void onCaptureLost() { cancelPress(); }

void resetPointerState() { pointer = PointerState{}; }
