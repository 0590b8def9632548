// The window's size as a pure function of the view and the scale.
//
// The window has no sizing border: every change of rows or scale re-applies
// the size here. The rows come from the view (surface/view.h).
#include "app/metrics.h"

#include "app/state.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/view.h"

// -------------------------------------------------------------- [metrics]

int32_t windowWidth() { return int32_t((app.compactMode ? 460.0f : 720.0f) * app.scale); }

int32_t windowHeight() {
    const int32_t rows = visibleRows(currentViewFacts()).count;
    return int32_t(float(rows * ROW_PITCH + FRAME_HEIGHT) * app.scale);
}

static void layoutClientArea() {
    plat::Rect client = {};
    plat::clientRect(app.mainWindow, &client);
    layoutSurface(client.right, client.bottom);
}

void resizeWindow() {
    plat::resizeWindowTo(app.mainWindow, windowWidth(), windowHeight());
    createFonts();
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
}

void relayoutWindow() {
    buildKeyTable();
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
}
