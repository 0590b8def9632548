// What assistive technology sees of the keyboard: one button for each key,
// suggestion and toolbar button shown now, named as a person would say it,
// with the rectangle it covers and what pressing it presses.
//
// The backend serves the tree to screen readers and switch software; it is
// made afresh from the current view at each question, so it never lags what
// is painted.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "platform/platform.h"
#include "surface/keytable.h"
#include "surface/toolbar.h"

constexpr int ACCESS_NAME_UNITS = 48;
constexpr int ACCESS_ELEMENT_CAPACITY = KEY_TABLE_CAPACITY + TOOLBAR_BUTTON_COUNT;

struct AccessElement {
    char16_t name[ACCESS_NAME_UNITS]; // NUL-terminated
    plat::Rect rect;                  // client coordinates
    int32_t key;                      // index in the key table, or -1
    int32_t button;                   // toolbar button id, or 0
    bool on;                          // a latched or locked modifier, Caps Lock, a switch that is on
};

// The toolbar's buttons first, then the keys in table order.
struct AccessTree {
    AccessElement elements[ACCESS_ELEMENT_CAPACITY];
    int32_t count = 0;
};

// What the tree shows of the input floor above it.
struct AccessInput {
    int32_t modifierStates[STICKY_MODIFIER_COUNT] = {Off, Off, Off, Off};
    plat::Window targetWindow = nullptr; // the "Pin" key is on while it is pinned
};

void buildAccessTree(const AccessInput& input, AccessTree* out);
// Changes whenever a name, a rectangle, a state or the set of elements does.
uint64_t accessFingerprint(const AccessTree& tree);
// Whether a key or toolbar button is shown now, so pressing it is what the user saw.
bool accessTargetShown(int32_t key, int32_t button);
