// Synthesized key strokes and the four sticky modifiers.
//
// Sections: [tables] extended keys and modifier order, [state], [events] one
// key event at a time, [modifiers] the sticky cycle and its releases,
// [strokes] taps, combinations and Unicode text, [shift caps] the compact
// layout's Shift key with its double tap for Caps Lock.
#include "input/inject.h"

#include "input/press.h"
#include "input/target.h"
#include "platform/keys.h"
#include "predict/autocorrect.h"
#include "surface/keytable.h"
#include "surface/state.h"

// --------------------------------------------------------------- [tables]

// Keys that Windows expects with the extended flag on both the down and the up;
// without it the numeric-keypad twins (or nothing) arrive instead.
static const int extendedKeys[] = {
    vk::PRIOR, vk::NEXT, vk::END,      vk::HOME,   vk::LEFT,    vk::UP,   vk::RIGHT,
    vk::DOWN,  vk::SNAPSHOT, vk::INSERT, vk::DELETE_, vk::LWIN, vk::APPS,
};
static_assert(sizeof extendedKeys / sizeof extendedKeys[0] == 13);

// Side-neutral Shift, Ctrl and Alt; Win is the left Windows key.
const int modifierVirtualKeys[STICKY_MODIFIER_COUNT] = {vk::SHIFT, vk::CONTROL, vk::MENU, vk::LWIN};

// Order in which a combination presses its modifiers; released in reverse.
struct ComboModifier {
    uint32_t bit;
    int modifier;
};
static const ComboModifier comboOrder[] = {
    // bit         modifier
    {MASK_CTRL,  Ctrl},
    {MASK_SHIFT, Shift},
    {MASK_ALT,   Alt},
    {MASK_WIN,   Win},
};
static_assert(sizeof comboOrder / sizeof comboOrder[0] == STICKY_MODIFIER_COUNT);

// Lets the target's input queue see the modifiers held before the key comes,
// and the key before they go; without it some shell shortcuts are missed.
constexpr uint32_t COMBINATION_PAUSE_MS = 30;
constexpr uint32_t SHIFT_DOUBLE_TAP_MS = 350;

// ---------------------------------------------------------------- [state]

InjectionState injection;

// --------------------------------------------------------------- [events]

bool isExtendedKey(int key) {
    for (int k : extendedKeys)
        if (k == key) return true;
    return false;
}

static void sendVirtualKey(int key, bool up) {
    uint32_t flags = isExtendedKey(key) ? plat::KEY_EXTENDED : 0;
    if (up) flags |= plat::KEY_UP;
    plat::sendKeyEvent(plat::KeyEvent{uint16_t(key), 0, flags});
}

void sendKeyDown(int key) { sendVirtualKey(key, false); }
void sendKeyUp(int key) { sendVirtualKey(key, true); }
void sendModifierDown(int modifier) { sendKeyDown(modifierVirtualKeys[modifier]); }
void sendModifierUp(int modifier) { sendKeyUp(modifierVirtualKeys[modifier]); }

bool otherModifiersOn() {
    return modifierStates[Ctrl] != Off || modifierStates[Alt] != Off || modifierStates[Win] != Off;
}

// ------------------------------------------------------------ [modifiers]

void tapStickyModifier(int modifier) {
    if (modifier < 0 || modifier >= STICKY_MODIFIER_COUNT) return;
    int32_t& state = modifierStates[modifier];
    switch (state) {
    case Off:
        sendModifierDown(modifier);
        state = Latched;
        break;
    case Latched:
        state = Locked; // already down: nothing to send
        break;
    default:
        sendModifierUp(modifier);
        state = Off;
        break;
    }
    invalidateModifierKeys(modifier);
}

static void releaseModifiers(bool lockedToo) {
    for (int m = 0; m < STICKY_MODIFIER_COUNT; ++m) {
        int32_t& state = modifierStates[m];
        if (state == Latched || (lockedToo && state != Off)) {
            sendModifierUp(m);
            state = Off;
            invalidateModifierKeys(m);
        }
    }
}

void releaseLatchedModifiers() { releaseModifiers(false); }
void releaseAllModifiers() { releaseModifiers(true); }

// -------------------------------------------------------------- [strokes]

void tapKey(int key) {
    sendKeyDown(key);
    sendKeyUp(key);
}

void sendCombination(uint32_t mask, int key) {
    focusTarget();
    discardAutocorrectUndo(); // a Backspace after a shortcut is an ordinary one
    for (const ComboModifier& c : comboOrder)
        if (mask & c.bit) sendModifierDown(c.modifier);
    plat::sleepMs(COMBINATION_PAUSE_MS);
    tapKey(key);
    plat::sleepMs(COMBINATION_PAUSE_MS);
    // A Locked modifier stays down: its key-up here would leave the target
    // without it while the keyboard still shows it held.
    for (int i = STICKY_MODIFIER_COUNT - 1; i >= 0; --i)
        if ((mask & comboOrder[i].bit) && modifierStates[comboOrder[i].modifier] != Locked)
            sendModifierUp(comboOrder[i].modifier);
    releaseLatchedModifiers();
}

void sendUnicodeText(const char16_t* text) {
    if (!text) return;
    for (const char16_t* p = text; *p; ++p) {
        plat::sendKeyEvent(plat::KeyEvent{0, uint16_t(*p), plat::KEY_UNICODE});
        plat::sendKeyEvent(plat::KeyEvent{0, uint16_t(*p), plat::KEY_UNICODE | plat::KEY_UP});
    }
}

// ----------------------------------------------------------- [shift caps]

static void repaintShiftKeys() {
    invalidateModifierKeys(Shift);
    invalidateKeysOfKind(ShiftCaps);
}

void tapShiftCapsKey() {
    if (injection.shiftDoubleTapPending) {
        // Second tap inside the window: Caps Lock instead of a held Shift.
        injection.shiftDoubleTapPending = false;
        plat::killTimer(app.mainWindow, TIMER_SHIFT_TAP);
        if (modifierStates[Shift] != Off) {
            sendModifierUp(Shift);
            modifierStates[Shift] = Off;
        }
        tapKey(vk::CAPITAL);
        repaintShiftKeys();
        invalidateKeysOfKind(CapsLock);
        return;
    }
    if (modifierStates[Shift] != Off) {
        sendModifierUp(Shift);
        modifierStates[Shift] = Off;
        repaintShiftKeys();
        return;
    }
    modifierStates[Shift] = Latched;
    sendModifierDown(Shift);
    repaintShiftKeys();
    injection.shiftDoubleTapPending = true;
    plat::setTimer(app.mainWindow, TIMER_SHIFT_TAP, SHIFT_DOUBLE_TAP_MS);
}

void shiftDoubleTapTimeout() {
    plat::killTimer(app.mainWindow, TIMER_SHIFT_TAP);
    injection.shiftDoubleTapPending = false;
}

void resetInjectionState() { injection = InjectionState{}; }
