// The keyboard window's message handlers: its life, the pointer pipeline and
// the six timers.
//
// Sections:
//   [timers]   the timer table and WM_TIMER
//   [life]     WM_CREATE, WM_DESTROY, WM_ENDSESSION, WM_SIZE, WM_PAINT, clipboard
//   [pointer]  press, move and release of the left button
//
// What a press, a move, a release, a press timer or the loss of the capture
// does is decided by the press lifecycle (input/press.cpp), from the facts
// gathered here; applyPress carries out what it returns.
#include "app/window.h"

#include "app/appearance.h"
#include "app/commands.h"
#include "app/learnstore.h"
#include "app/metrics.h"
#include "app/modes.h"
#include "app/settings.h"
#include "app/state.h"
#include "clipboard/history.h"
#include "input/dispatch.h"
#include "input/glide.h"
#include "input/inject.h"
#include "input/prediction.h"
#include "input/target.h"
#include "platform/keys.h"
#include "predict/typed.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/render.h"
#include "surface/toolbar.h"

// ---------------------------------------------------------------- [timers]

static_assert(PAINT_CONTACT_FLASHES == CONTACT_CAPACITY);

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
    {TIMER_REPEAT,         REPEAT_FIRST_MS, true},
    {TIMER_FLASH,          FLASH_MS,        false},
    {TIMER_LONG_PRESS,     LONG_PRESS_MS,   false},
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

static void applyPress(const PressAction& action, PressState& s = pointer);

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

static void endLiftedContacts(uint32_t except);

void onTimer(int id) {
    endLiftedContacts(0);
    switch (id) {
    case TIMER_CAPS_POLL: pollCapsLock(); break;
    case TIMER_REPEAT:
    case TIMER_FLASH:
    case TIMER_LONG_PRESS:
        applyPress(pressTimer(pointer, id, plat::primaryButtonDown(), plat::tickCount()));
        break;
    case TIMER_SHIFT_TAP: shiftDoubleTapTimeout(); break;
    case TIMER_TOPMOST:
        keepPinnedOnTop();
        learnedFilesTick(); // a learned file that could not be read or saved, tried again
        break;
    case TIMER_HOVER: onHoverTimer(); break;
    case TIMER_SCAN: onScanTimer(); break;
    case TIMER_SWITCH_CHOICE: onSwitchChoiceTimer(); break;
    case TIMER_GLIDE: onGlideTimer(); break;
    case TIMER_PREVIEW: onPreviewTimer(); break;
    default: onContactTimer(id); break;
    }
}

// ------------------------------------------------------------------ [life]

// `app.mainWindow` is still null here: creation has not returned yet.
void onCreate(plat::Window window) {
    app.capsLockShown = plat::capsLockOn() ? 1 : 0;
    readAppearance();
    plat::setTimer(window, TIMER_CAPS_POLL, timerPeriod(TIMER_CAPS_POLL));
    plat::setTimer(window, TIMER_TOPMOST, timerPeriod(TIMER_TOPMOST));
    plat::addClipboardListener(window);
    plat::installCrashHandler(releaseHeldKeys);
    // A resting finger is a long press of its own, not a right-click, and
    // nothing may be drawn over the keys.
    plat::disableTouchGestures(window);
    app.foregroundHook = plat::installForegroundHook();
    onForegroundChanged(plat::foregroundWindow());
    startModes(window, ModePresses{[](int32_t key) { runKeyPress(key); }, onToolbarButton, cancelPress});
}

// Hidden, the window types nothing, holds no key and wakes for nothing: the
// presses end, the sticky modifiers are let go (as on closing), and the
// polls and the modes stop until it shows again.
void onHidden() {
    cancelPress();
    cancelContacts();
    releaseAllModifiers();
    pauseModes();
    plat::killTimer(app.mainWindow, TIMER_CAPS_POLL);
    plat::killTimer(app.mainWindow, TIMER_TOPMOST);
}

void onShown() {
    pollCapsLock();
    keepPinnedOnTop();
    plat::setTimer(app.mainWindow, TIMER_CAPS_POLL, timerPeriod(TIMER_CAPS_POLL));
    plat::setTimer(app.mainWindow, TIMER_TOPMOST, timerPeriod(TIMER_TOPMOST));
    modesChanged();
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
    saveLearnedWords(LEARNED_FINAL_LOCK_WAIT_MS);
    releaseClipHistory();
    if (app.foregroundHook) {
        plat::removeForegroundHook(app.foregroundHook);
        app.foregroundHook = nullptr;
    }
    stopModes();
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
    saveLearnedWords(LEARNED_FINAL_LOCK_WAIT_MS);
    if (closeApp && app.mainWindow) {
        plat::destroyWindow(app.mainWindow); // saves, lets go and quits
        return;
    }
    saveSettings();
    releaseAllModifiers(); // shown released too, should the session go on after all
}

void onSize(int width, int height) { layoutSurface(width, height); }

// The painter sees the input floor only through what is handed to it here.
void onPaint() {
    PaintInput in;
    for (int m = 0; m < STICKY_MODIFIER_COUNT; ++m) in.modifierStates[m] = modifierStates[m];
    in.targetWindow = target.targetWindow;
    in.flashKey = pointer.flashKey;
    // The mouse's held button and popup first, then the contacts'; there is
    // one popup at a time.
    const PressState* shown = &pointer;
    for (int n = 0; n < PRESS_COUNT; ++n) {
        const PressState& s = pressNumber(n);
        if (n > 0) in.contactFlashKeys[n - 1] = s.flashKey;
        if (!in.pressedButton && s.pressedTarget > PRESSED_TOOLBAR) in.pressedButton = s.pressedTarget - PRESSED_TOOLBAR;
        if (shown->popupKey < 0 && s.popupKey >= 0) shown = &s;
    }
    in.popupKey = shown->popupKey;
    in.popupHover = shown->popupHover;
    in.popupBaseRect = shown->popupBaseRect;
    in.popupAltRect = shown->popupAltRect;
    in.popupBounds = shown->popupBounds;
    in.popupBaseChar = shown->popupBaseChar;
    in.popupAltChar = shown->popupAltChar;
    in.colors = appearance.colors;
    in.highContrast = appearance.highContrast;
    fillModeMarks(in);
    fillGlideTrail(in);
    paintSurface(in);
}

// The clipboard is read away from this thread; the panel is repainted once
// the history has taken the copy in.
static void clipHistoryChanged() {
    if (app.view == View::ClipboardPanel) plat::invalidateRect(app.mainWindow, nullptr, false);
}

void onShowRequest() {
    if (!app.mainWindow) return;
    plat::showNoActivate(app.mainWindow);
    plat::setWindowTopmost(app.mainWindow, true);
}

void onClipboardUpdate() { captureClipboard(app.mainWindow, clipHistoryChanged); }

// --------------------------------------------------------------- [pointer]

static bool isKeyIndex(int32_t k) { return k >= 0 && k < keyTable.keyCount; }

void runKeyPress(int32_t index, PressState& s) {
    KeyCommand c = dispatchKeyPress(index, s);
    if (c.windowSteps & STEP_SAVE_SETTINGS) saveSettings();
    if (c.windowSteps & STEP_RELAYOUT) relayoutWindow();
    if (c.windowSteps & STEP_RESIZE) resizeWindow();
    if (c.flashKey >= 0) flashKeyPress(c.flashKey, s);
    runCommand(c.command, c.value, c.aux);
    saveLearnedWordsIfDue();
}

// The steps only the window can carry out; the rest go to the key dispatch.
// A touch or pen contact is the window's from its press to its release
// without the mouse capture.
static void applyPress(const PressAction& action, PressState& s) {
    const bool mouse = &s == &pointer;
    for (int32_t i = 0; i < action.count; ++i) {
        const PressStep& step = action.steps[i];
        switch (step.effect) {
        case PressEffect::TakeCapture:
            if (mouse) plat::setCapture(app.mainWindow);
            break;
        case PressEffect::ReleaseCapture:
            if (mouse) plat::releaseCapture();
            break;
        case PressEffect::MoveWindow: // a docked bar keeps its edge
            if (app.dockedWidth == 0) plat::moveWindowTo(app.mainWindow, step.a, step.b);
            break;
        case PressEffect::RepaintToolbarButton: invalidateToolbarButton(step.a); break;
        case PressEffect::RunToolbarButton: onToolbarButton(step.a); break;
        case PressEffect::DispatchKey: runKeyPress(step.a, s); break;
        case PressEffect::SavePosition: saveSettings(); break;
        default: carryOutPressStep(step, s); break;
        }
    }
}

static int32_t hitTarget(int x, int y) {
    if (int32_t id = toolbarHitTest(x, y)) return PRESSED_TOOLBAR + id;
    const VisibleRows rows = visibleRows(currentViewFacts());
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (isClassVisible(rows, k.rowClass) && plat::pointInRect(k.rect, x, y)) return i;
    }
    // The empty part of the top band is the window's drag handle.
    if (y < bandHeight()) return PRESSED_DRAG_BAND;
    return PRESSED_NOTHING;
}

void onMouseDown(int x, int y) {
    if (scanTakesMouseDown(x, y)) return; // the click is the scan's switch
    hoverPressed();
    PressTarget t;
    t.target = hitTarget(x, y);
    t.x = x;
    t.y = y;
    if (t.target == PRESSED_DRAG_BAND) {
        plat::cursorPos(&t.cursorX, &t.cursorY);
        plat::Rect r{};
        plat::windowRect(app.mainWindow, &r);
        t.windowLeft = r.left;
        t.windowTop = r.top;
    }
    pointer.order = contacts.nextOrder++;
    applyPress(pressBegin(pointer, t, plat::tickCount()));
}

// What a move needs to know of the keys to start or follow a glide.
static void glideFacts(const PressState& s, PressPoint& p) {
    if (s.longPressKey < 0 || s.gliding) return;
    p.letterKey = glideLetterKeyAt(p.x, p.y);
    p.glideAllowed = p.letterKey >= 0 && glideAllowed(s) && glideLetterKeyAt(s.downX, s.downY) == s.longPressKey;
}

void onMouseMove(int x, int y) {
    PressPoint p{x, y, 0, 0};
    plat::cursorPos(&p.cursorX, &p.cursorY);
    glideFacts(pointer, p);
    applyPress(pressMove(pointer, p, plat::tickCount()));
    hoverPointerMoved(x, y);
}

// The key table's facts at a release of the press s.
static PressRelease releaseFacts(const PressState& s, int x, int y) {
    int32_t pressed = s.pressedTarget, popup = s.popupKey;
    PressRelease r;
    r.x = x;
    r.y = y;
    r.toolbarHit = toolbarHitTest(x, y);
    r.pressedIsBackspace = isKeyIndex(pressed) && keyTable.keys[pressed].kind == VirtualKey &&
                           keyTable.keys[pressed].value == vk::BACK;
    r.popupKeyIsChar = isKeyIndex(popup) && keyTable.keys[popup].kind == Char;
    return r;
}

// The press ends without its release: another window took the mouse (a menu,
// a secure desktop such as the lock screen), or the button went up where the
// window could not see it. Repeat, long press, popup and drag stop, and
// nothing more is typed or run.
void cancelPress() { applyPress(pressCaptureLost(pointer)); }
void onMouseUp(int x, int y) { applyPress(pressEnd(pointer, releaseFacts(pointer, x, y), plat::tickCount())); }


// Also reached through our own release of the capture, when nothing is left to end.
void onCaptureLost() { cancelPress(); }

void resetPointerState() {
    pointer = PressState{};
    contacts = ContactPresses{};
}

// -------------------------------------------------------------- [contacts]

// A contact whose up never came held its slot for ever on a key without a
// timer, and ten of them shut touch out: Windows' own word that the pointer
// is no longer on the screen ends it, at the next pointer message or timer,
// typing nothing, as a lost release does.
static void endLiftedContacts(uint32_t except) {
    for (ContactPress& c : contacts.slots)
        if (c.active && c.id != except && !plat::pointerInContact(c.id)) onContactCancel(c.id);
}

// A touch or pen contact is a press of its own: the same hit test as the
// mouse's, with the contact's own point on the screen for a drag. One drag
// at a time: a second finger on the band holds nothing.
void onContactDown(uint32_t id, int x, int y, int screenX, int screenY) {
    endLiftedContacts(id);
    if (findContact(id)) return; // a repeated down of a contact already pressed
    int32_t flashLeft = -1;
    ContactPress* c = beginContact(id, &flashLeft);
    if (!c) return; // more fingers than slots: the extra one does nothing
    if (flashLeft >= 0) { // the slot's last flash ends here
        plat::killTimer(app.mainWindow, timerOf(c->state, TIMER_FLASH));
        invalidateKey(flashLeft);
    }
    PressTarget t;
    t.target = hitTarget(x, y);
    t.x = x;
    t.y = y;
    if (t.target == PRESSED_DRAG_BAND) {
        for (int n = 0; n < PRESS_COUNT; ++n)
            if (pressNumber(n).dragging) t.target = PRESSED_NOTHING;
        t.cursorX = screenX;
        t.cursorY = screenY;
        plat::Rect r{};
        plat::windowRect(app.mainWindow, &r);
        t.windowLeft = r.left;
        t.windowTop = r.top;
    }
    applyPress(pressBegin(c->state, t, plat::tickCount()), c->state);
}

void onContactMove(uint32_t id, int x, int y, int screenX, int screenY) {
    endLiftedContacts(id);
    ContactPress* c = findContact(id);
    if (!c) return;
    PressPoint p{x, y, screenX, screenY};
    glideFacts(c->state, p);
    applyPress(pressMove(c->state, p, plat::tickCount()), c->state);
}

void onContactUp(uint32_t id, int x, int y) {
    endLiftedContacts(id);
    ContactPress* c = findContact(id);
    if (!c) return;
    c->active = false; // its flash may still run
    applyPress(pressEnd(c->state, releaseFacts(c->state, x, y), plat::tickCount()), c->state);
}

// The system cancelled the contact (a palm, an edge swipe) or another window
// took it: its press ends and types nothing.
void onContactCancel(uint32_t id) {
    ContactPress* c = findContact(id);
    if (!c) return;
    c->active = false;
    applyPress(pressCaptureLost(c->state), c->state);
}

void cancelContacts() {
    for (ContactPress& c : contacts.slots)
        if (c.active) onContactCancel(c.id);
}

// A contact's own flash, long press and repeat; a finger lifted where the
// window could not see it ends its press, as a mouse button does.
void onContactTimer(int id) {
    int slot = 0, timer = 0;
    if (!contactTimer(id, &slot, &timer)) return;
    ContactPress& c = contacts.slots[slot];
    bool down = c.active && plat::pointerInContact(c.id);
    if (!down && timer != TIMER_FLASH) c.active = false;
    applyPress(pressTimer(c.state, timer, down, plat::tickCount()), c.state);
}
