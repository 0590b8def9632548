// The press lifecycle as functions of (state, event, time).
//
// Sections:
//   [key]      a key's press: the flash, the pending character, long press,
//              auto-repeat and the Backspace double tap
//   [popup]    the long-press alternates popup and its placement
//   [pointer]  press, move and release of the left button, the drag, the glide
//   [timers]   the flash, long-press and repeat timers
//   [cancel]   the press ends without its release
//   [contacts] one press per touch or pen contact beside the mouse's
//
// The left button is a small state machine kept in `pressedTarget`: idle (-2),
// a toolbar button (1000 + id), a key (its index) or the drag band (-3). Every
// press takes the mouse capture and every release gives it back, so a release
// outside the window still ends what the press began.
#include "input/press.h"

#include "platform/keys.h"

PressState pointer;
ContactPresses contacts;

using E = PressEffect;

// ------------------------------------------------------------------- [key]

static uint32_t& backspaceTick(PressState& s) {
    return s.sharedBackspaceTick ? *s.sharedBackspaceTick : s.backspaceReleaseTick;
}

static void finishCharacter(PressState& s, PressAction& a) {
    int32_t k = s.longPressKey;
    s.longPressKey = -1;
    a.add(E::KillTimer, timerOf(s, TIMER_LONG_PRESS));
    a.add(E::TypeKey, k);
}

static void flash(PressState& s, PressAction& a, int32_t index) {
    // A flash still on ends here: its key is drawn released again.
    if (s.flashKey >= 0 && s.flashKey != index) a.add(E::RepaintKey, s.flashKey);
    s.flashKey = index;
    a.add(E::SetTimer, timerOf(s, TIMER_FLASH), FLASH_MS);
    a.add(E::RepaintKey, index);
}

static void startRepeat(PressState& s, PressAction& a, int32_t index, int32_t key) {
    s.repeatKey = index;
    s.repeatVk = key;
    s.repeatFirst = 1;
    a.add(E::SetTimer, timerOf(s, TIMER_REPEAT), REPEAT_FIRST_MS);
}

PressAction pressFlash(PressState& s, int32_t index) {
    PressAction a;
    flash(s, a, index);
    return a;
}

PressAction pressRepeatBegin(PressState& s, int32_t index, int32_t key) {
    PressAction a;
    startRepeat(s, a, index, key);
    return a;
}

PressAction pressFinishCharacter(PressState& s) {
    PressAction a;
    finishCharacter(s, a);
    return a;
}

// A Char key types nothing at the press: it arms the long press and types at
// the release, or earlier when another key interrupts it.
PressAction pressKey(PressState& s, const PressKey& k, uint32_t now) {
    PressAction a;
    uint32_t& tick = backspaceTick(s);
    uint32_t lastRelease = tick;
    if (!k.isBackspace) tick = 0;
    // A held character is typed before anything else happens.
    if (!k.isChar && s.longPressKey >= 0) finishCharacter(s, a);
    flash(s, a, k.index);

    if (k.isChar) {
        if (s.longPressKey >= 0) finishCharacter(s, a);
        s.longPressKey = k.index;
        a.add(E::SetTimer, timerOf(s, TIMER_LONG_PRESS), LONG_PRESS_MS);
        return a;
    }
    // The 400 ms run from the last Backspace release to this press; a tick of
    // 0 is no release at all.
    if (k.isBackspace && lastRelease != 0 && uint32_t(now - lastRelease) <= BACKSPACE_DOUBLE_TAP_MS) {
        tick = 0; // a third tap is not another double tap
        a.add(E::DeleteWord);
        startRepeat(s, a, k.index, vk::BACK); // the repeats delete characters, not words
        a.replacesKeyAction = true;
        return a;
    }
    if (k.repeatVk != 0) startRepeat(s, a, k.index, k.repeatVk);
    return a;
}

// ----------------------------------------------------------------- [popup]

PressAction pressPopupOpen(PressState& s, const PopupKey& k) {
    PressAction a;
    char16_t alt = k.altChar;
    if (!alt && k.shiftedChar && k.shiftedChar != k.normalChar) alt = k.shiftedChar;
    if (!alt) return a; // no popup: the release types the key as usual

    s.popupBaseChar = k.normalChar;
    s.popupAltChar = alt;
    s.popupKey = k.index;
    s.popupHover = -1;

    // Sizes at 96 DPI, grown with the display.
    auto px = [&k](int size) { return int(float(size) * k.displayScale); };
    const int inset = px(6), gap = px(4), rim = px(2);

    // Two cells side by side, centred on the key, kept 6 pixels inside the window.
    int g = k.rect.right - k.rect.left;
    if (g < px(POPUP_MIN_CELL)) g = px(POPUP_MIN_CELL);
    int x = (k.rect.left + k.rect.right) / 2 - g;
    if (x < inset + 1) x = inset;
    if (x + 2 * g > k.clientWidth - inset) x = k.clientWidth - inset - 2 * g;

    // Above the key, unless that would cover the toolbar strip or the first
    // suggestion, the word a user reaches for next; then below it. Never on
    // the key itself: its own character is the popup's first half.
    int h = k.rect.bottom - k.rect.top;
    int top = k.rect.top - gap - h;
    int bottom = k.rect.top - gap;
    const plat::Rect above{x - rim, top - rim, x + 2 * g + rim, bottom + rim};
    const plat::Rect& c = k.keepClear;
    const bool coversSuggestion = !plat::rectEmpty(c) && above.left < c.right && c.left < above.right &&
                                  above.top < c.bottom && c.top < above.bottom;
    if (top < k.bandHeight + rim || coversSuggestion) {
        top = k.rect.bottom + gap;
        bottom = k.rect.bottom + gap + h;
    }

    s.popupBaseRect = plat::Rect{x, top, x + g, bottom};
    s.popupAltRect = plat::Rect{x + g, top, x + 2 * g, bottom};
    s.popupBounds = plat::Rect{x - rim, top - rim, x + 2 * g + rim, bottom + rim};
    a.add(E::RepaintRect, 0, 0, s.popupBounds);
    return a;
}

// The popup gives exactly one character: the alternate over its right half,
// otherwise the key's own, as a plain tap would have typed it.
static void closePopupAndType(PressState& s, PressAction& a, bool keyIsChar) {
    int32_t k = s.popupKey;
    s.popupKey = -1;
    s.longPressKey = -1;
    a.add(E::KillTimer, timerOf(s, TIMER_LONG_PRESS));
    if (!keyIsChar) return;
    a.add(E::RepaintRect, 0, 0, s.popupBounds);
    if (s.popupHover == 1) a.add(E::TypeChar, s.popupAltChar);
    else a.add(E::TypeKey, k);
}

// --------------------------------------------------------------- [pointer]

PressAction pressBegin(PressState& s, const PressTarget& t, uint32_t /*now*/) {
    PressAction a;
    a.add(E::TakeCapture);
    s.pressedTarget = t.target;
    s.gliding = 0;
    s.downX = t.x;
    s.downY = t.y;
    if (t.target >= PRESSED_TOOLBAR) {
        a.add(E::RepaintToolbarButton, t.target - PRESSED_TOOLBAR); // drawn pressed; acts at the release
    } else if (t.target >= 0) {
        a.add(E::DispatchKey, t.target);
    } else if (t.target == PRESSED_DRAG_BAND) {
        s.dragging = 1;
        s.dragOffsetX = t.cursorX - t.windowLeft;
        s.dragOffsetY = t.cursorY - t.windowTop;
    }
    return a;
}

PressAction pressMove(PressState& s, const PressPoint& p, uint32_t /*now*/) {
    PressAction a;
    if (s.dragging) {
        a.add(E::MoveWindow, p.cursorX - s.dragOffsetX, p.cursorY - s.dragOffsetY);
        return a;
    }
    if (s.gliding) {
        a.add(E::GlideFollow, p.x, p.y);
        return a;
    }
    // A letter still held that moves onto another letter starts a glide: its
    // own key is not typed and its long press is off. Within its key it
    // stays a tap or a long press.
    if (s.popupKey < 0 && s.longPressKey >= 0 && p.glideAllowed && p.letterKey >= 0 && p.letterKey != s.longPressKey) {
        s.gliding = 1;
        s.longPressKey = -1;
        a.add(E::KillTimer, timerOf(s, TIMER_LONG_PRESS));
        a.add(E::GlideBegin, s.downX, s.downY, plat::Rect{p.x, p.y, p.x, p.y});
        return a;
    }
    if (s.popupKey < 0) return a; // moving over keys has no hover look
    int32_t h = plat::pointInRect(s.popupAltRect, p.x, p.y)    ? 1
                : plat::pointInRect(s.popupBaseRect, p.x, p.y) ? 0
                                                               : -1;
    if (h == s.popupHover) return a;
    s.popupHover = h;
    a.add(E::RepaintRect, 0, 0, s.popupBounds);
    return a;
}

PressAction pressEnd(PressState& s, const PressRelease& r, uint32_t now) {
    PressAction a;
    a.add(E::KillTimer, timerOf(s, TIMER_LONG_PRESS));
    if (s.gliding) {
        s.gliding = 0;
        a.add(E::GlideEnd);
    }
    if (s.popupKey < 0) {
        if (s.longPressKey >= 0) finishCharacter(s, a);
    } else {
        closePopupAndType(s, a, r.popupKeyIsChar);
    }

    if (r.pressedIsBackspace) backspaceTick(s) = now; // the double tap counts from here

    int32_t pressed = s.pressedTarget;
    s.pressedTarget = PRESSED_NOTHING;
    if (pressed >= PRESSED_TOOLBAR) {
        int32_t id = pressed - PRESSED_TOOLBAR;
        a.add(E::RepaintToolbarButton, id); // drawn released
        if (r.toolbarHit == id) a.add(E::RunToolbarButton, id); // only the release point counts
    }

    if (s.dragging) a.add(E::SavePosition); // the new position
    s.dragging = 0;

    a.add(E::ReleaseCapture);
    a.add(E::KillTimer, timerOf(s, TIMER_REPEAT));
    s.repeatKey = -1;
    return a;
}

// ---------------------------------------------------------------- [timers]

static void cancel(PressState& s, PressAction& a);

PressAction pressTimer(PressState& s, int timerId, bool buttonDown, uint32_t /*now*/) {
    PressAction a;
    switch (timerId) {
    case TIMER_FLASH: {
        a.add(E::KillTimer, timerOf(s, TIMER_FLASH));
        int32_t k = s.flashKey;
        s.flashKey = -1;
        a.add(E::RepaintKey, k);
        break;
    }
    case TIMER_LONG_PRESS:
        a.add(E::KillTimer, timerOf(s, TIMER_LONG_PRESS));
        // A release the window never saw: no popup to wait for a second release.
        if (!buttonDown) cancel(s, a);
        else if (s.longPressKey >= 0) a.add(E::OpenPopup, s.longPressKey);
        break;
    case TIMER_REPEAT:
        // A repeat is a bare tap: no focus hand-back, no typed-word update, and
        // a latched modifier stays until the next real stroke.
        if (s.repeatKey < 0) break;
        // A release the window never saw (the capture went elsewhere) ends the repeat.
        if (!buttonDown) {
            cancel(s, a);
            break;
        }
        a.add(E::StrokeKey, s.repeatVk);
        if (!s.repeatFirst) break;
        s.repeatFirst = 0;
        a.add(E::KillTimer, timerOf(s, TIMER_REPEAT));
        a.add(E::SetTimer, timerOf(s, TIMER_REPEAT), REPEAT_NEXT_MS);
        break;
    default: break;
    }
    return a;
}

// ---------------------------------------------------------------- [cancel]

// Repeat, long press, popup and drag stop, and nothing more is typed or run.
static void cancel(PressState& s, PressAction& a) {
    a.add(E::KillTimer, timerOf(s, TIMER_REPEAT));
    a.add(E::KillTimer, timerOf(s, TIMER_LONG_PRESS));
    s.repeatKey = -1;
    s.longPressKey = -1;
    if (s.gliding) {
        s.gliding = 0;
        a.add(E::GlideDrop);
    }
    if (s.popupKey >= 0) {
        s.popupKey = -1;
        a.add(E::RepaintRect, 0, 0, s.popupBounds);
    }
    int32_t pressed = s.pressedTarget;
    s.pressedTarget = PRESSED_NOTHING;
    if (pressed >= PRESSED_TOOLBAR) a.add(E::RepaintToolbarButton, pressed - PRESSED_TOOLBAR); // drawn released
    if (s.dragging) {
        s.dragging = 0;
        a.add(E::SavePosition); // the window has moved as far as the drag went
    }
}

PressAction pressCaptureLost(PressState& s) {
    PressAction a;
    cancel(s, a);
    return a;
}

// -------------------------------------------------------------- [contacts]

PressState& pressNumber(int n) { return n <= 0 ? pointer : contacts.slots[n - 1].state; }

ContactPress* findContact(uint32_t id) {
    for (ContactPress& c : contacts.slots)
        if (c.active && c.id == id) return &c;
    return nullptr;
}

ContactPress* beginContact(uint32_t id, int32_t* flashLeft) {
    *flashLeft = -1;
    ContactPress* chosen = nullptr;
    for (ContactPress& c : contacts.slots) {
        if (c.active) continue;
        if (c.state.flashKey < 0) {
            chosen = &c;
            break;
        }
        if (!chosen) chosen = &c; // only when no slot has its flash over
    }
    if (!chosen) return nullptr;
    int slot = int(chosen - contacts.slots);
    *flashLeft = chosen->state.flashKey;
    chosen->id = id;
    chosen->active = true;
    chosen->state = PressState{};
    chosen->state.timerBase = CONTACT_TIMER_BASE + slot * CONTACT_TIMER_STRIDE;
    chosen->state.sharedBackspaceTick = &pointer.backspaceReleaseTick;
    chosen->state.order = contacts.nextOrder++;
    return chosen;
}

bool contactTimer(int timerId, int* slot, int* pressTimerId) {
    int n = timerId - CONTACT_TIMER_BASE;
    if (n < 0 || n >= CONTACT_CAPACITY * CONTACT_TIMER_STRIDE) return false;
    *slot = n / CONTACT_TIMER_STRIDE;
    *pressTimerId = n % CONTACT_TIMER_STRIDE;
    return true;
}
