// Hover typing and switch scanning for the keyboard window: what lies under
// the pointer, their two timers, the switch, and the marks the painter shows.
//
// The dwell and the scan's steps are decided by input/hover.h and
// input/scan.h; this file gathers their facts and carries out what they
// return, pressing keys as a click would.
#pragma once

#include <cstdint>

#include "input/hover.h"
#include "input/scan.h"
#include "platform/platform.h"

struct PaintInput;

// How the modes press what they pick: the window's own steps, handed in at
// its creation (the window's handlers call into this file, not back).
struct ModePresses {
    void (*runKey)(int32_t index) = nullptr;        // what a press on the key does
    void (*runToolbarButton)(int32_t id) = nullptr; // a completed click on the button
    void (*cancelPress)() = nullptr;                // the press in progress ends untyped
};

// Choosing a switch ends by itself after this, so a forgotten "Switch" does
// not take the next key pressed anywhere.
constexpr int TIMER_SWITCH_CHOICE = 9;
constexpr uint32_t SWITCH_CHOICE_MS = 10000;

// The two modes' state in the keyboard window.
struct ModesState {
    ModePresses presses;
    HoverState hover;
    ScanState scan;
    bool scanning = false;       // the scan timer runs
    int32_t scanTimerMs = 0;     // the period it runs at
    bool hoverHolds = false;     // a dwell holds a key down with its popup open
    plat::Hook switchHook = nullptr;
    int32_t switchHookKey = 0;
};
extern ModesState modes;

// Starts what the settings switch on, once the window exists (its WM_CREATE).
void startModes(plat::Window window, const ModePresses& presses);
// After a switch or a time changed: the timers and the switch key follow.
void modesChanged();
// The switch key's hook goes with the window.
void stopModes();
// Hidden, the modes press nothing and run no timer; modesChanged starts them again.
void pauseModes();

// The pointer's moves over the window without a button, and its leaving.
void hoverPointerMoved(int x, int y);
void onMouseLeave();
// A real button press: the key under the pointer is not pressed again by the dwell.
void hoverPressed();

// Scanning with the click as its switch takes the button's press; its
// release then finds no press to end. A click on a way out of scanning is
// its own.
bool scanTakesMouseDown(int x, int y);
// A command runs from the scan's selection, not from a click.
bool scanIsSelecting();
// The switch key went down (the backend's hook), or while a switch is being
// chosen, the key chosen (handed over at its release, so it presses nothing).
// A value that is no key code changes nothing.
void onSwitchKey(int32_t virtualKey);
// "Switch": the next key of the physical keyboard becomes the scan's switch;
// pressed again before that, the switch is a click again.
void chooseScanSwitch();
// The choice ends, the switch as it was, once its row is no longer shown
// (run after every command) and at its timer.
void switchChoiceRowChanged();
void onSwitchChoiceTimer();

void onHoverTimer();
void onScanTimer();

// The hover mark and the scan highlight, for the paint.
void fillModeMarks(PaintInput& in);

void resetModesState();
