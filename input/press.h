// The press lifecycle: the flash, the long press and its popup, auto-repeat,
// the double-tapped Backspace and the drag, as functions of (state, event,
// time).
//
// Each function changes the press state and returns the effects to carry out,
// in order; it calls nothing itself. The window's handlers (app/window.cpp)
// and the key dispatch (input/dispatch.cpp) gather the facts an event needs
// (what was hit, where the cursor is, whether the button is still down) and
// carry the effects out, so a test can step a press through time without a
// window.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/platform.h"

// Every window timer. The window's timer table (app/window.cpp) holds the
// periods; those of the press timers come from the constants below.
enum TimerId : int {
    TIMER_CAPS_POLL = 1,   // 500 ms, periodic
    TIMER_REPEAT = 2,      // 450 ms, then 60 ms
    TIMER_FLASH = 3,       // 80 ms, one-shot
    TIMER_LONG_PRESS = 4,  // 400 ms, one-shot
    TIMER_SHIFT_TAP = 5,   // 350 ms, one-shot
    TIMER_TOPMOST = 6,     // 1000 ms, periodic
};

constexpr uint32_t FLASH_MS = 80;
constexpr uint32_t LONG_PRESS_MS = 400;
constexpr uint32_t REPEAT_FIRST_MS = 450;
constexpr uint32_t REPEAT_NEXT_MS = 60;
constexpr uint32_t BACKSPACE_DOUBLE_TAP_MS = 400;
// Popup cells stay finger-sized on narrow keys whatever the scale.
constexpr int POPUP_MIN_CELL = 52;

// pressedTarget values besides key indices.
constexpr int32_t PRESSED_NOTHING = -2;
constexpr int32_t PRESSED_DRAG_BAND = -3;
constexpr int32_t PRESSED_TOOLBAR = 1000; // + button id

// The press in progress: its target, the drag, the popup, the repeat and the flash.
struct PressState {
    int32_t pressedTarget = PRESSED_NOTHING;
    uint8_t dragging = 0;
    int32_t dragOffsetX = 0;     // cursor minus window corner at the drag's start
    int32_t dragOffsetY = 0;
    int32_t popupKey = -1;       // key whose alternates popup is open
    int32_t popupHover = -1;     // 1 alternate half, 0 base half, -1 neither
    plat::Rect popupBaseRect = {};
    plat::Rect popupAltRect = {};
    plat::Rect popupBounds = {};
    char16_t popupBaseChar = 0;
    char16_t popupAltChar = 0;
    int32_t longPressKey = -1;   // Char key pressed and not yet typed
    int32_t repeatKey = -1;
    int32_t repeatVk = 0;
    uint8_t repeatFirst = 0;
    int32_t flashKey = -1;
    uint32_t backspaceReleaseTick = 0;
    // This press's timers are these ids plus the TimerId: 0 for the mouse, a
    // block of its own for each touch or pen contact.
    int32_t timerBase = 0;
    // Where the Backspace double tap is timed, when not in this state: a contact
    // uses the mouse's, so the two taps may come from two fingers.
    uint32_t* sharedBackspaceTick = nullptr;
    uint32_t order = 0; // when the press began among all presses; the window counts
    // A press on a letter that moved onto another letter draws a glide
    // (input/glide.h) instead of typing its key; where it went down.
    uint8_t gliding = 0;
    int32_t downX = 0, downY = 0;
};

// The mouse's press in progress (the keyboard window's handlers own it).
extern PressState pointer;

// Each touch or pen contact is a press of its own beside the mouse's, with its
// own flash, long press and repeat.
constexpr int CONTACT_CAPACITY = 10;
constexpr int CONTACT_TIMER_BASE = 100; // slot i: 100 + 10 i + TimerId
constexpr int CONTACT_TIMER_STRIDE = 10;
static_assert(CONTACT_TIMER_STRIDE > TIMER_LONG_PRESS);

struct ContactPress {
    uint32_t id = 0;     // the system's pointer id
    bool active = false; // down and not yet up; the state outlives it until its flash ends
    PressState state;
};
struct ContactPresses {
    ContactPress slots[CONTACT_CAPACITY];
    uint32_t nextOrder = 1;
};
extern ContactPresses contacts;

// Every press by number: 0 is the mouse's, 1.. the contacts' slots.
constexpr int PRESS_COUNT = 1 + CONTACT_CAPACITY;
PressState& pressNumber(int n);

// The contact in progress with this id, or null.
ContactPress* findContact(uint32_t id);
// A fresh press for a new contact, in a slot whose flash has ended when there
// is one; null when every slot holds a contact. *flashLeft: the key the reused
// slot still showed flashed (-1 for none), to be repainted.
ContactPress* beginContact(uint32_t id, int32_t* flashLeft);
// The slot and the press timer of a contact's timer id; false for other timers.
bool contactTimer(int timerId, int* slot, int* pressTimerId);

// ------------------------------------------------------------------ effects

enum class PressEffect : uint8_t {
    SetTimer,             // a: timer id, b: period in ms
    KillTimer,            // a: timer id
    TypeKey,              // a: key index, typed as a plain tap would, if it still is a Char key
    TypeChar,             // a: the character
    RepaintKey,           // a: key index
    RepaintRect,          // rect
    RepaintToolbarButton, // a: button id
    RunToolbarButton,     // a: button id
    DispatchKey,          // a: key index: what a press on the key does, by kind
    OpenPopup,            // a: key index: its facts go to pressPopupOpen
    DeleteWord,
    StrokeKey,            // a: virtual key, a bare tap
    TakeCapture,
    ReleaseCapture,
    MoveWindow,           // a, b: the window's new corner
    SavePosition,
    GlideBegin,           // a, b: the press point; rect.left, rect.top: the first point on another letter
    GlideFollow,          // a, b: the stroke's next point
    GlideEnd,             // the stroke is decoded and its word typed
    GlideDrop,            // the stroke ends without typing
};

struct PressStep {
    PressEffect effect = PressEffect::SetTimer;
    int32_t a = 0;
    int32_t b = 0;
    plat::Rect rect = {};
};

struct PressAction {
    static constexpr int CAPACITY = 12; // more than any one event needs
    PressStep steps[CAPACITY];
    int32_t count = 0;
    // The Backspace double tap deletes a word in place of the key's own stroke.
    bool replacesKeyAction = false;

    void add(PressEffect effect, int32_t a = 0, int32_t b = 0, plat::Rect rect = {}) {
        assert(count < CAPACITY);
        if (count < CAPACITY) steps[count++] = PressStep{effect, a, b, rect};
    }
};

// ------------------------------------------------------------------- events

// The left button goes down. target: a key index, PRESSED_TOOLBAR + button id,
// PRESSED_DRAG_BAND or PRESSED_NOTHING; the cursor and the window's corner
// matter only for the drag band.
struct PressTarget {
    int32_t target = PRESSED_NOTHING;
    int x = 0, y = 0; // the client point
    int cursorX = 0, cursorY = 0;
    int windowLeft = 0, windowTop = 0;
};
PressAction pressBegin(PressState& s, const PressTarget& t, uint32_t now);

// What a press on a key starts besides the key's own action.
struct PressKey {
    int32_t index = -1;
    bool isChar = false;      // types at the release, after its long press
    bool isBackspace = false;
    int32_t repeatVk = 0;     // the virtual key a hold repeats, 0 for none
};
// The flash; a character still pending is typed first (after the flash when
// this is a Char key too, which then waits for its release); the repeat of an
// editing key, or the Backspace double tap in place of the key's own stroke.
PressAction pressKey(PressState& s, const PressKey& k, uint32_t now);
// A hold of this key repeats this virtual key (Space, when it is part of a shortcut).
PressAction pressRepeatBegin(PressState& s, int32_t index, int32_t key);
// Only the flash, as a press the shortcut recorder takes.
PressAction pressFlash(PressState& s, int32_t index);
// The pending character is typed now, because something else comes first.
PressAction pressFinishCharacter(PressState& s);

// The long press opens the popup of this key: its rectangle and characters,
// the window's client width, the height of the toolbar band and what it must
// leave in sight.
struct PopupKey {
    int32_t index = -1;
    plat::Rect rect = {};
    char16_t normalChar = 0, shiftedChar = 0, altChar = 0;
    int clientWidth = 0;
    int bandHeight = 0;
    plat::Rect keepClear = {}; // the first suggestion while shown: the popup never covers it
    float displayScale = 1.0f; // the window's DPI over 96: the cells' minimum and spacing follow it
};
PressAction pressPopupOpen(PressState& s, const PopupKey& k);

// The pointer moves: the client point, and the cursor on the screen.
struct PressPoint {
    int x = 0, y = 0;
    int cursorX = 0, cursorY = 0;
    // The letter key under the point (-1 for none), and whether this press
    // may become a glide (input/glide.h: glideAllowed, its key a letter).
    int32_t letterKey = -1;
    bool glideAllowed = false;
};
PressAction pressMove(PressState& s, const PressPoint& p, uint32_t now);

// The left button goes up at a client point. The key table's facts are read at
// the release: the toolbar button under the point (0 for none), whether the
// pressed target is the Backspace key and whether the popup's key is a Char key.
struct PressRelease {
    int x = 0, y = 0;
    int32_t toolbarHit = 0;
    bool pressedIsBackspace = false;
    bool popupKeyIsChar = false;
};
PressAction pressEnd(PressState& s, const PressRelease& r, uint32_t now);

// A press timer fires; buttonDown: the button as the system sees it now.
PressAction pressTimer(PressState& s, int timerId, bool buttonDown, uint32_t now);

// The press ends without its release: another window took the mouse, or the
// button went up where the window could not see it.
PressAction pressCaptureLost(PressState& s);

// The id under which this press arms one of its timers.
inline int timerOf(const PressState& s, int timerId) { return s.timerBase + timerId; }
