// The window's size as a pure function of the view and the scale, and its
// place on the screens.
//
// The window has no sizing border: every change of rows, scale or display
// re-applies the size here. The rows come from the view (surface/view.h).
#include "app/metrics.h"

#include "app/settings.h"
#include "app/state.h"
#include "input/press.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/view.h"

// -------------------------------------------------------------- [metrics]

int32_t windowWidth() {
    if (app.dockedWidth > 0) return app.dockedWidth; // the keys widen to fill the bar; their height stays
    return int32_t((app.compactMode ? 460.0f : 720.0f) * sizeScale());
}

int32_t windowHeight() {
    const int32_t rows = visibleRows(currentViewFacts()).count;
    return int32_t(float(rows * ROW_PITCH + FRAME_HEIGHT) * sizeScale());
}

static void layoutClientArea() {
    plat::Rect client = {};
    plat::clientRect(app.mainWindow, &client);
    layoutSurface(client.right, client.bottom);
}

static bool dragInProgress() {
    for (int n = 0; n < PRESS_COUNT; ++n)
        if (pressNumber(n).dragging) return true;
    return false;
}

// The new size at the same corner, pulled wholly into the work area of the
// monitor the window is on now (asked before it grows onto another one).
// Mid-drag the window stays under the pointer; the drag's end places it.
static bool applySize() {
    const int32_t width = windowWidth(), height = windowHeight();
    plat::Rect now{}, work{};
    if (!dragInProgress() && plat::windowRect(app.mainWindow, &now) && plat::nearestWorkArea(now, &work)) {
        const plat::Rect grown{now.left, now.top, now.left + width, now.top + height};
        int32_t x = now.left, y = now.top;
        placeInside(grown, work, &x, &y);
        if (x != now.left || y != now.top) {
            plat::setWindowBounds(app.mainWindow, plat::Rect{x, y, x + width, y + height});
            return true;
        }
    }
    plat::resizeWindowTo(app.mainWindow, width, height);
    return false;
}

void resizeWindow() {
    if (app.dockedWidth > 0) {
        placeDocked();
        return;
    }
    const bool moved = applySize();
    createFonts();
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
    if (moved) saveSettings(); // the new place is the one the next start opens at
}

void relayoutWindow() {
    buildKeyTable();
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
}

// ------------------------------------------------------------ [placement]

static int32_t pullInside(int32_t start, int32_t size, int32_t low, int32_t high) {
    if (start + size > high) start = high - size;
    if (start < low) start = low; // larger than the room: the leading edge wins
    return start;
}

void placeInside(const plat::Rect& window, const plat::Rect& work, int32_t* x, int32_t* y) {
    *x = pullInside(window.left, window.right - window.left, work.left, work.right);
    *y = pullInside(window.top, window.bottom - window.top, work.top, work.bottom);
}

void keepWindowOnScreen() {
    plat::Rect r{}, work{};
    if (!app.mainWindow || !plat::windowRect(app.mainWindow, &r) || !plat::nearestWorkArea(r, &work)) return;
    int32_t x = 0, y = 0;
    placeInside(r, work, &x, &y);
    if (x != r.left || y != r.top) plat::moveWindowTo(app.mainWindow, x, y);
}

// ---------------------------------------------------------------- [docked]

static bool placingDocked = false; // our own reservation changes the work area, which calls back here

// As wide as the strip along the bottom with the keys scaled to fit, on it.
void placeDocked() {
    plat::Rect strip{}, granted{};
    // Hidden, the bar has given its space back until it shows again.
    if (placingDocked || !app.mainWindow || !plat::isWindowVisible(app.mainWindow)) return;
    if (!plat::appBarStrip(app.mainWindow, &strip) || plat::rectEmpty(strip)) return;
    placingDocked = true;
    const int32_t width = strip.right - strip.left;
    app.dockedWidth = width;
    const int32_t height = windowHeight();
    const plat::Rect want{strip.left, strip.bottom - height, strip.left + width, strip.bottom};
    if (!plat::reserveAppBar(app.mainWindow, want, &granted) || plat::rectEmpty(granted)) granted = want;
    // Never past the free strip, whatever the shell grants: a shell that does not count
    // its own taskbar as a bar would put the keyboard over it.
    if (granted.bottom > strip.bottom) granted.bottom = strip.bottom;
    if (granted.left < strip.left) granted.left = strip.left;
    plat::setWindowBounds(app.mainWindow, plat::Rect{granted.left, granted.bottom - height,
                                                     granted.left + windowWidth(), granted.bottom});
    createFonts();
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
    placingDocked = false;
}

void dockWindow() {
    if (!app.mainWindow) return;
    if (app.dockedWidth <= 0) {
        plat::Rect r{};
        if (!plat::windowRect(app.mainWindow, &r)) return;
        app.floatingX = r.left;
        app.floatingY = r.top;
        app.dockedWidth = windowWidth(); // docked from here on, whatever the strip gives
    }
    placeDocked();
}

void undockWindow() {
    if (app.dockedWidth <= 0 || !app.mainWindow) return;
    plat::removeAppBar(app.mainWindow);
    app.dockedWidth = 0;
    plat::setWindowBounds(app.mainWindow, plat::Rect{app.floatingX, app.floatingY, app.floatingX + windowWidth(),
                                                     app.floatingY + windowHeight()});
    createFonts();
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
    keepWindowOnScreen();
}

// --------------------------------------------------------------- [display]

// The display scales Windows offers run from 100 % to 500 %; any program may
// send the message, so a DPI far outside them changes nothing.
constexpr int MIN_MESSAGE_DPI = 48;
constexpr int MAX_MESSAGE_DPI = 960;

void onDpiChanged(int dpi, const plat::Rect& suggested) {
    if (dpi < MIN_MESSAGE_DPI || dpi > MAX_MESSAGE_DPI) return;
    const int old = app.dpi > 0 ? app.dpi : 96;
    app.dpi = dpi;
    // A drag goes on across the monitors' edge: the grip keeps its place on
    // the band as the band grows or shrinks under it.
    bool dragging = false;
    for (int n = 0; n < PRESS_COUNT; ++n) {
        PressState& s = pressNumber(n);
        if (!s.dragging) continue;
        dragging = true;
        s.dragOffsetX = s.dragOffsetX * app.dpi / old;
        s.dragOffsetY = s.dragOffsetY * app.dpi / old;
    }
    // The suggested corner, with the size the layout wants: the system's
    // rectangle scales the old size, which can differ by a pixel's rounding.
    plat::setWindowBounds(app.mainWindow, plat::Rect{suggested.left, suggested.top,
                                                     suggested.left + windowWidth(),
                                                     suggested.top + windowHeight()});
    createFonts();
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
    // Pulled inside mid-drag, the window would jump away from the pointer.
    if (app.dockedWidth > 0) placeDocked();
    else if (!dragging) keepWindowOnScreen();
}

void onDisplayChange() {
    if (app.dockedWidth > 0) placeDocked();
    else keepWindowOnScreen();
}
