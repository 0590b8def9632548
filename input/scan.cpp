// Switch scanning: the highlight's steps and the switch, and the rows it
// steps through, gathered from the toolbar and the key table.
//
// Sections: [machine] the steps and the switch, [rows] the rows shown.
#include "input/scan.h"

#include "input/press.h"
#include "surface/keytable.h"
#include "surface/toolbar.h"
#include "surface/view.h"

using E = ScanEffect;

// --------------------------------------------------------------- [machine]

// The rows may have changed since the last event (a press opens a panel):
// a highlight beyond them starts again at the top row, or the row's first
// key, and that is all the event does.
static bool fits(ScanState& s, const ScanShape& shape) {
    if (s.row >= shape.rowCount || s.row < 0) {
        s = ScanState{};
        return false;
    }
    if (s.inRow && s.item >= shape.itemCounts[s.row]) {
        s.item = 0;
        if (shape.itemCounts[s.row] == 0) s.inRow = false;
        return false;
    }
    return true;
}

ScanAction scanStep(ScanState& s, const ScanShape& shape) {
    ScanAction a;
    if (shape.rowCount <= 0 || !fits(s, shape)) return a;
    if (!s.inRow) {
        s.row = (s.row + 1) % shape.rowCount;
        return a;
    }
    if (++s.item < shape.itemCounts[s.row]) return a;
    s.item = 0;
    if (++s.passes < 2) return a;
    s.inRow = false; // back up; the row stays lit
    s.passes = 0;
    return a;
}

ScanAction scanSelect(ScanState& s, const ScanShape& shape) {
    ScanAction a;
    if (shape.rowCount <= 0 || !fits(s, shape)) return a;
    if (!s.inRow) {
        if (shape.itemCounts[s.row] <= 0) return a;
        s.inRow = true;
        s.item = 0;
        s.passes = 0;
        a.add(E::Restart);
        return a;
    }
    a.add(E::Press, s.row, s.item);
    s = ScanState{}; // back to the rows, from the top
    a.add(E::Restart);
    return a;
}

// ------------------------------------------------------------------ [rows]

int32_t ScanRows::target(int32_t row, int32_t item) const {
    if (row < 0 || row >= rowCount || item < 0 || item >= itemCounts[row]) return PRESSED_NOTHING;
    return targets[firstItem[row] + item];
}

ScanRows currentScanRows() {
    ScanRows r;
    int32_t n = 0;
    auto openRow = [&]() {
        r.firstItem[r.rowCount] = n;
        r.itemCounts[r.rowCount] = 0;
    };
    auto addItem = [&](int32_t target) {
        if (n >= MAX_SCAN_ITEMS) return;
        r.targets[n++] = target;
        ++r.itemCounts[r.rowCount];
    };
    auto closeRow = [&]() {
        if (r.itemCounts[r.rowCount] > 0) ++r.rowCount;
    };

    // The toolbar, left to right: the gear stands apart at the left end.
    openRow();
    for (int pass = 0; pass < 2; ++pass)
        for (const ToolbarButton& b : toolbarButtons)
            if (b.visible && !plat::rectEmpty(b.rect) && (pass == 0) == (b.leftEnd != 0))
                addItem(PRESSED_TOOLBAR + b.id);
    closeRow();

    const VisibleRows rows = visibleRows(currentViewFacts());
    for (int32_t i = 0; i < rows.count && r.rowCount < MAX_SCAN_ROWS; ++i) {
        openRow();
        for (int32_t k = 0; k < keyTable.keyCount; ++k) {
            const KeyRecord& key = keyTable.keys[k];
            // The banner only shows the recording prompt: nothing to press.
            if (key.rowClass == rows.rows[i] && key.kind != Banner && !plat::rectEmpty(key.rect)) addItem(k);
        }
        closeRow();
    }
    return r;
}

plat::Rect scanTargetRect(int32_t target) {
    if (target >= PRESSED_TOOLBAR) {
        for (const ToolbarButton& b : toolbarButtons)
            if (b.id == target - PRESSED_TOOLBAR) return b.rect;
    } else if (target >= 0 && target < keyTable.keyCount) {
        return keyTable.keys[target].rect;
    }
    return plat::Rect{};
}

plat::Rect scanHighlightRect(const ScanState& s, const ScanRows& rows) {
    if (s.row < 0 || s.row >= rows.rowCount) return plat::Rect{};
    if (s.inRow) return scanTargetRect(rows.target(s.row, s.item));
    plat::Rect u{};
    for (int32_t i = 0; i < rows.itemCounts[s.row]; ++i) {
        const plat::Rect k = scanTargetRect(rows.target(s.row, i));
        if (plat::rectEmpty(k)) continue;
        if (plat::rectEmpty(u)) {
            u = k;
            continue;
        }
        if (k.left < u.left) u.left = k.left;
        if (k.top < u.top) u.top = k.top;
        if (k.right > u.right) u.right = k.right;
        if (k.bottom > u.bottom) u.bottom = k.bottom;
    }
    return u;
}
