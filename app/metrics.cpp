// The window's size as a pure function of the view and the scale, and the
// actions behind the toolbar buttons and the settings row.
//
// The window has no sizing border: every change of rows or scale re-applies
// the size here. Every action ends with a complete save of the settings.
//
// Sections:
//   [metrics]   width, height, resize and relayout
//   [toolbar]   the seven buttons
//   [settings]  the twelve settings codes, the language switch, pinning
#include "app/metrics.h"

#include "app/settings.h"
#include "app/state.h"
#include "app/text.h"
#include "app/window.h"
#include "clipboard/history.h"
#include "input/target.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "shortcuts/slots.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/toolbar.h"

constexpr int ROW_PITCH = 54;     // a 50-pixel row and its 4-pixel gap at scale 1.0
constexpr int FRAME_HEIGHT = 38;  // the band and the margins above and below the rows
constexpr float SCALE_STEP = 0.1f;
constexpr int32_t OPACITY_STEP = 13;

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

static void resizeAndSave() {
    resizeWindow();
    saveSettings();
}

// -------------------------------------------------------------- [toolbar]

// Opening a view closes the one open before; pressing its button again goes back to the keys.
static bool toggleView(View v) {
    app.view = app.view == v ? View::Keys : v;
    return app.view == v;
}

void onToolbarButton(int32_t id) {
    switch (id) {
    case 1: // Fn
        app.showFnRow = !app.showFnRow;
        resizeAndSave();
        break;
    case 2: // quick-action row
        toggleView(View::QuickRow);
        resizeAndSave();
        break;
    case 3: // compact / full
        app.compactMode = !app.compactMode;
        if (app.compactMode) app.layoutPage = 0;
        // The pending long press and its popup belong to keys that are about to vanish.
        pointer.longPressKey = -1;
        pointer.popupKey = -1;
        plat::killTimer(app.mainWindow, TIMER_LONG_PRESS);
        buildKeyTable();
        updateToolbarButtons();
        resizeAndSave();
        break;
    case 4: // close
        plat::destroyWindow(app.mainWindow);
        saveSettings();
        break;
    case 5: // settings row
        toggleView(View::SettingsRow);
        resizeAndSave();
        break;
    case 6: // clipboard panel
        if (!toggleView(View::ClipboardPanel)) clips.clipboardPinMode = false;
        clips.clipboardPageOffset = 0;
        resizeAndSave();
        break;
    case 7: // shortcut panel
        if (app.recordingSlot >= 0) endRecording();
        if (toggleView(View::ShortcutPanel)) {
            clips.clipboardPinMode = false;
        } else {
            recording.slotDeleteMode = false;
            recording.slotPinMode = false;
        }
        resizeAndSave();
        break;
    default: saveSettings(); break;
    }
}

// ------------------------------------------------------------- [settings]

bool isPinnableWindow(plat::Window w) {
    if (!w || w == app.mainWindow || !plat::isWindow(w) || !plat::isWindowVisible(w)) return false;
    char16_t name[CLASS_NAME_UNITS] = {};
    if (!plat::windowClassName(w, name, CLASS_NAME_UNITS)) name[0] = 0;
    return !isShellClass(name);
}

static int32_t pinnedIndexOf(plat::Window w) {
    for (int32_t i = 0; i < app.pinnedWindowCount && i < PINNED_WINDOW_CAPACITY; ++i)
        if (app.pinnedWindows[i] == w) return i;
    return -1;
}

static void togglePinnedWindow() {
    plat::Window candidate = target.targetWindow;
    if (!plat::isWindow(candidate) || !isPinnableWindow(candidate)) {
        candidate = plat::foregroundWindow();
        if (!isPinnableWindow(candidate)) {
            saveSettings();
            return;
        }
    }
    int32_t at = pinnedIndexOf(candidate);
    if (at >= 0) {
        plat::setWindowTopmost(candidate, false);
        for (int32_t i = at; i + 1 < app.pinnedWindowCount; ++i) app.pinnedWindows[i] = app.pinnedWindows[i + 1];
        --app.pinnedWindowCount;
        app.pinnedWindows[app.pinnedWindowCount] = nullptr;
    } else {
        if (app.pinnedWindowCount >= PINNED_WINDOW_CAPACITY) {
            saveSettings();
            return;
        }
        if (plat::isIconic(candidate)) plat::restoreWindow(candidate);
        plat::setWindowTopmost(candidate, true);
        app.pinnedWindows[app.pinnedWindowCount++] = candidate;
    }
    invalidateKeysOfKind(keyIsPinAction, 0);
    saveSettings();
}

static void switchLanguage() {
    int other = app.language == 0 ? 1 : 0;
    if (isWordListUsable(other)) app.language = other;
    else if (!isWordListUsable(app.language)) {
        saveSettings();
        return;
    }
    resetWordContext();
    refreshSuggestions();
    buildKeyTable(); // the language key's label
    layoutClientArea();
    plat::invalidateRect(app.mainWindow, nullptr, true);
    saveSettings();
}

static void setOpacity(int32_t opacity) {
    app.opacity = opacity;
    plat::setLayeredAlpha(app.mainWindow, uint8_t(app.opacity));
    saveSettings();
}

void onSettingsAction(int32_t code) {
    switch (code) {
    case 1: // A-
        if (app.scale > MIN_SCALE) {
            app.scale = app.scale - SCALE_STEP;
            resizeAndSave();
        } else saveSettings();
        break;
    case 2: // A+
        if (app.scale < MAX_SCALE) {
            app.scale = app.scale + SCALE_STEP;
            resizeAndSave();
        } else saveSettings();
        break;
    case 3: // opacity down
        setOpacity(app.opacity - OPACITY_STEP <= MIN_OPACITY ? MIN_OPACITY : app.opacity - OPACITY_STEP);
        break;
    case 4: // opacity up
        setOpacity(app.opacity + OPACITY_STEP >= MAX_OPACITY ? MAX_OPACITY : app.opacity + OPACITY_STEP);
        break;
    case 5: // Done
        if (app.view == View::SettingsRow) app.view = View::Keys;
        resizeAndSave();
        break;
    case 6: switchLanguage(); break;
    case 7:
        app.predictEnabled = !app.predictEnabled;
        resizeAndSave();
        break;
    case 8:
        app.autocorrectEnabled = !app.autocorrectEnabled;
        discardAutocorrectUndo();
        saveSettings();
        break;
    case 9:
        app.highlightEnabled = !app.highlightEnabled;
        resizeAndSave();
        break;
    case 10: togglePinnedWindow(); break;
    case 11:
        app.bigramEnabled = !app.bigramEnabled;
        refreshSuggestions();
        if (suggestionRowOn() && keyTable.keyCount > 0)
            invalidateKeysOfKind(Suggestion);
        saveSettings();
        break;
    case 12:
        app.pinBarEnabled = !app.pinBarEnabled;
        resizeAndSave();
        break;
    default: saveSettings(); break;
    }
}
