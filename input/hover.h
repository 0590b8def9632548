// Hover typing: resting the pointer on a key or toolbar button for the dwell
// presses it as a click would, as functions of (state, event, time).
//
// The window's handlers (app/modes.cpp) say what lies under the pointer when
// it moves, leaves the window or the hover timer fires; each function changes
// the state and returns what to do, and calls nothing itself.
//
// A spot is pressed once, then waits for the pointer to leave it, except a key
// that repeats, which presses again after every further dwell. A character key
// with an alternate opens its popup at the first dwell; the second dwell, on
// either half of the popup or on the key, picks.
#pragma once

#include <cassert>
#include <cstdint>

// The progress mark is redrawn, and the dwell checked, this often, by a
// window timer numbered after the press timers (input/press.h).
constexpr int TIMER_HOVER = 7;
constexpr uint32_t HOVER_TICK_MS = 50;

// What lies under the pointer, besides key indices and PRESSED_TOOLBAR + id.
constexpr int32_t HOVER_NOTHING = -1;
constexpr int32_t HOVER_POPUP_BASE = -10; // the popup's half with the key's own character
constexpr int32_t HOVER_POPUP_ALT = -11;  // the popup's half with the alternate

struct HoverSpot {
    int32_t target = HOVER_NOTHING;
    bool repeats = false;   // a key that auto-repeats while held
    bool hasPopup = false;  // a character key with an alternate
};

struct HoverState {
    int32_t target = HOVER_NOTHING; // the spot the pointer rests on
    bool repeats = false;
    bool hasPopup = false;
    uint32_t since = 0;     // when the dwell in progress began
    bool spent = false;     // pressed: nothing more until the pointer leaves
    int32_t popupKey = -1;  // the key whose popup a dwell opened; the next dwell picks
};

enum class HoverEffect : uint8_t {
    StartTicks,  // arm the hover timer at HOVER_TICK_MS
    StopTicks,
    Repaint,     // a: the spot whose mark changed
    Click,       // a: the spot, pressed as a click would press it
    OpenPopup,   // a: the key, pressed and held with its alternates shown
    PickPopup,   // a: the spot the pick rests on; the popup's press ends there
    ClosePopup,  // the popup's press ends without typing
};

struct HoverStep {
    HoverEffect effect;
    int32_t a;
};

struct HoverAction {
    static constexpr int CAPACITY = 6;
    HoverStep steps[CAPACITY];
    int32_t count = 0;
    void add(HoverEffect e, int32_t a = 0) {
        assert(count < CAPACITY);
        if (count < CAPACITY) steps[count++] = HoverStep{e, a};
    }
};

// The pointer moved onto a spot (the same one or another).
HoverAction hoverMove(HoverState& s, const HoverSpot& spot, uint32_t now);
// The pointer left the window.
HoverAction hoverLeave(HoverState& s);
// The hover timer fired with the pointer on this spot; dwellMs: the setting.
HoverAction hoverTick(HoverState& s, const HoverSpot& spot, uint32_t now, uint32_t dwellMs);

// The share of the dwell gone by, in thousandths; 0 when nothing is dwelt on.
int32_t hoverProgress(const HoverState& s, uint32_t now, uint32_t dwellMs);
