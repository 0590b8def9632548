// Switch scanning: a highlight steps through the rows (the toolbar first, then
// every row shown, top to bottom), a switch picks the row, the highlight steps
// through its keys, and the switch presses the one lit. As functions of
// (state, event): the scan timer's step and the switch.
//
// Typing a key goes back to the rows, from the top; a row stepped through
// twice without a choice goes back up to the rows, where it stays lit.
#pragma once

#include <cassert>
#include <cstdint>

#include "platform/platform.h"

// The window timer of the steps, numbered after the press timers (input/press.h).
constexpr int TIMER_SCAN = 8;

struct ScanState {
    bool inRow = false;  // stepping through the keys of `row`
    int32_t row = 0;     // the row lit, or whose keys are stepped through
    int32_t item = 0;    // the key lit inside the row
    int32_t passes = 0;  // times the row's keys were stepped through without a choice
};

enum class ScanEffect : uint8_t {
    Restart, // arm the scan timer afresh, so the new highlight gets a whole step
    Press,   // a: row, b: item: pressed as a click would press it
};

struct ScanStep {
    ScanEffect effect;
    int32_t a, b;
};

struct ScanAction {
    static constexpr int CAPACITY = 2;
    ScanStep steps[CAPACITY];
    int32_t count = 0;
    void add(ScanEffect e, int32_t a = 0, int32_t b = 0) {
        assert(count < CAPACITY);
        if (count < CAPACITY) steps[count++] = ScanStep{e, a, b};
    }
};

// The rows as the scan sees them now: how many, and the keys in each.
struct ScanShape {
    int32_t rowCount = 0;
    const int32_t* itemCounts = nullptr; // rowCount entries
};

// The scan timer fired: the highlight moves on.
ScanAction scanStep(ScanState& s, const ScanShape& shape);
// The switch: a row opens, or the lit key is pressed.
ScanAction scanSelect(ScanState& s, const ScanShape& shape);

// ------------------------------------------------------------ the rows shown

constexpr int MAX_SCAN_ROWS = 16;
constexpr int MAX_SCAN_ITEMS = 192;

// What the scan steps through now: each row's targets (key indices, or
// PRESSED_TOOLBAR + button id), left to right.
struct ScanRows {
    int32_t rowCount = 0;
    int32_t itemCounts[MAX_SCAN_ROWS] = {};
    int32_t firstItem[MAX_SCAN_ROWS] = {};
    int32_t targets[MAX_SCAN_ITEMS] = {};

    ScanShape shape() const { return ScanShape{rowCount, itemCounts}; }
    int32_t target(int32_t row, int32_t item) const;
};

// The toolbar's shown buttons, then every shown row of keys.
ScanRows currentScanRows();
// Where the highlight is drawn: the lit row's keys together, or the lit key.
plat::Rect scanHighlightRect(const ScanState& s, const ScanRows& rows);
// The rectangle of a target: a key's or a toolbar button's.
plat::Rect scanTargetRect(int32_t target);
