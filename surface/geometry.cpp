// The geometry pass: toolbar rectangles, the rows of the current view and each
// key's share of its row. Nothing is stored between calls; rows and heights
// are derived afresh from the view (surface/view.h) every time.
//
// Every scaled size is a 32-bit float product truncated toward zero, so the
// window height computed elsewhere and the rows laid out here agree.
//
// The layout is worked out at 96 DPI and every edge then grown by the
// display's scale: a 144-DPI screen shows exactly the 96-DPI keyboard at one
// and a half times, with no rounding drift along a row.
#include "surface/geometry.h"

#include "surface/keytable.h"
#include "surface/state.h"
#include "surface/toolbar.h"

namespace {

constexpr int32_t BUTTON_INSET = 3;    // toolbar buttons sit 3 px inside the band
constexpr int32_t BUTTON_GAP = 3;

int32_t scaled(int32_t pixels) { return int32_t(float(pixels) * app.scale); }

void placeToolbar(int32_t width, int32_t band) {
    // Right to left in reverse table order, so the group reads left to right
    // in table order; a hidden button leaves no hole.
    int32_t x = width - MARGIN;
    for (int i = TOOLBAR_BUTTON_COUNT - 1; i >= 0; --i) {
        ToolbarButton& b = toolbarButtons[i];
        if (b.leftEnd) continue;
        if (!b.visible) { plat::setRectEmpty(b.rect); continue; }
        const int32_t w = scaled(b.width);
        b.rect = plat::Rect{x - w, BUTTON_INSET, x, band - BUTTON_INSET};
        x -= w + BUTTON_GAP;
    }
    // The left end, left to right in table order.
    x = MARGIN;
    for (ToolbarButton& b : toolbarButtons) {
        if (!b.leftEnd) continue;
        if (!b.visible) { plat::setRectEmpty(b.rect); continue; }
        const int32_t w = scaled(b.width);
        b.rect = plat::Rect{x, BUTTON_INSET, x + w, band - BUTTON_INSET};
        x += w + BUTTON_GAP;
    }
}

void placeRow(int32_t rowClass, int32_t width, int32_t y, int32_t height, int32_t gap) {
    float sum = 0.0f;
    int32_t count = 0;
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        if (keyTable.keys[i].rowClass != rowClass) continue;
        sum += keyTable.keys[i].width;
        ++count;
    }
    const float avail = float((width - 2 * MARGIN) - gap * (count - 1));
    int32_t x = MARGIN;
    int32_t placed = 0;
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        KeyRecord& k = keyTable.keys[i];
        if (k.rowClass != rowClass) continue;
        const float share = k.width / sum;
        // The last key absorbs the rounding so every row ends at the margin.
        const int32_t w = ++placed == count ? (width - MARGIN) - x : int32_t(share * avail);
        k.rect = plat::Rect{x, y, x + w, y + height};
        x += w + gap;
    }
}

// The band at 96 DPI, where the layout is worked out.
int32_t layoutBandHeight() { return int32_t(BAND_HEIGHT * app.scale); }

int32_t toDisplay(int32_t v) { return int32_t(float(v) * displayScale()); }

void toDisplay(plat::Rect& r) {
    if (plat::rectEmpty(r)) return;
    r = plat::Rect{toDisplay(r.left), toDisplay(r.top), toDisplay(r.right), toDisplay(r.bottom)};
}

// A client size at 96 DPI: the nearest, so a window sized from the products
// maps back onto the size it was made from.
int32_t fromDisplay(int32_t v) { return int32_t(float(v) / displayScale() + 0.5f); }

} // namespace

float displayScale() { return float(app.dpi > 0 ? app.dpi : 96) / 96.0f; }

// At 96 DPI this is the own scale itself, bit for bit.
float sizeScale() { return app.scale * displayScale(); }

int32_t displayPixels(int32_t pixels) { return toDisplay(pixels); }

int32_t bandHeight() { return int32_t(BAND_HEIGHT * sizeScale()); }

int32_t visibleRows(int32_t rows[MAX_VISIBLE_ROWS]) {
    const VisibleRows v = visibleRows(currentViewFacts());
    for (int32_t i = 0; i < v.count; ++i) rows[i] = v.rows[i];
    return v.count;
}

// Below the band: a margin above the first row and a gap under each row, plus
// what makes the bottom margin match the top one (FRAME_HEIGHT's part).
int32_t rowHeight(int32_t height, int32_t rowCount) {
    return (height - layoutBandHeight() - KEY_GAP * rowCount - (MARGIN + (MARGIN - KEY_GAP))) / rowCount;
}

void layoutSurface(int32_t clientWidth, int32_t clientHeight) {
    const int32_t width = fromDisplay(clientWidth), height = fromDisplay(clientHeight);
    const int32_t band = layoutBandHeight();
    placeToolbar(width, band);

    // Keys outside the view keep an empty rectangle: unpaintable and unhittable.
    for (int32_t i = 0; i < keyTable.keyCount; ++i) plat::setRectEmpty(keyTable.keys[i].rect);

    const VisibleRows rows = visibleRows(currentViewFacts());
    const int32_t h = rowHeight(height, rows.count);
    int32_t y = band + MARGIN;
    for (int32_t r = 0; r < rows.count; ++r) {
        // The pin bar reads as one strip of buttons, without gaps.
        const int32_t gap = rows.rows[r] == PinBarRow ? 0 : KEY_GAP;
        placeRow(rows.rows[r], width, y, h, gap);
        y += h + gap;
    }

    for (ToolbarButton& b : toolbarButtons) toDisplay(b.rect);
    for (int32_t i = 0; i < keyTable.keyCount; ++i) toDisplay(keyTable.keys[i].rect);
}
