// Quillpane: an on-screen keyboard that never takes the focus.
//
// How the program is put together, in the order it runs:
//   runKeyboard (this file)  start-up: settings, dictionaries, surface, window, loop
//   app/data.cpp             reading the dictionaries for the engine
//   app/window.cpp           the window's message handlers, pointer pipeline, timers
//   input/dispatch.cpp       what a press on each kind of key does
//   input/typing.cpp         the typing output: asks the engine, sends the keys
//   input/inject.cpp         synthesized strokes and the sticky modifiers
//   input/target.cpp         which application receives the input
//   predict/                 the engine: typed word, suggestions, autocorrect
//   surface/                 key table, layouts, toolbar, geometry, painting
//   clipboard/, shortcuts/   the clipboard history and the shortcut slots
//   app/settings.cpp         the registry key; app/metrics.cpp window size and views
// Everything runs on one thread; all state is process-wide and owned by the
// module that declares it. To understand everything else, start reading here.
#include "app/data.h"
#include "app/learnstore.h"
#include "app/metrics.h"
#include "app/presence.h"
#include "app/settings.h"
#include "app/state.h"
#include "app/window.h"
#include "emoji/panel.h"
#include "input/target.h"
#include "input/typing.h"
#include "predict/dictionary.h"
#include "predict/languages.h"
#include "predict/langweight.h"
#include "predict/typed.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/toolbar.h"

KeyboardApp app;

// The settings the loaded data cannot support are repaired in memory; the next
// save makes the repair permanent.
static void repairSettings() {
    const int usable = firstUsableLanguage();
    // With none usable, the last row (English) as it always was.
    if (!isWordListUsable(app.language)) app.language = usable >= 0 ? usable : languageCount - 1;
    if (usable < 0) {
        app.highlightEnabled = 0;
        app.autocorrectEnabled = 0;
        app.predictEnabled = 0;
    }
    bool anyPairs = false;
    for (int l = 0; l < languageCount; ++l) anyPairs = anyPairs || bigramTables[l].pairs;
    if (!anyPairs) app.bigramEnabled = 0;
    if (app.compactMode) app.layoutPage = 0;
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
}

// Top-left corner: the saved position, or the bottom-right corner of the
// primary screen (margins not scaled); either way wholly inside the work area
// of the nearest monitor, so a position saved on a screen that is gone or
// smaller now still shows the whole keyboard.
static void initialPosition(int width, int height, int* x, int* y) {
    if (app.hasSavedPosition) {
        *x = app.savedX;
        *y = app.savedY;
    } else {
        *x = plat::systemMetric(plat::Metric::ScreenWidth) - width - 40;
        *y = plat::systemMetric(plat::Metric::ScreenHeight) - height - 80;
    }
    plat::Rect work{};
    if (plat::nearestWorkArea(plat::Rect{*x, *y, *x + width, *y + height}, &work))
        placeInside(plat::Rect{*x, *y, *x + width, *y + height}, work, x, y);
}

int runKeyboard(plat::Instance instance) {
    // One keyboard a session: a second start shows the first and ends, so
    // two never learn beside each other.
    if (!plat::claimKeyboardInstance()) return 0;
    plat::makeProcessDpiAware();
    app.appInstance = instance;
    loadSettings();

    loadLanguageData();
    loadLearnedWords();
    loadEmojiData();
    loadEmojiSettings();
    emojiSettingsChanged = saveEmojiSettings;
    repairSettings();
    prepareLanguageWeights(); // the letter models, so that no keystroke counts them

    // The system's DPI until the window exists and its own display can be asked.
    app.dpi = plat::windowDpi(nullptr);
    refreshSuggestions();
    buildKeyTable();
    updateToolbarButtons();
    createFonts();

    plat::registerKeyboardClass(instance);
    int width = windowWidth();
    int height = windowHeight();
    int x = 0, y = 0;
    initialPosition(width, height, &x, &y);

    // WM_CREATE and the first WM_SIZE run inside this call, before mainWindow is set.
    app.mainWindow = plat::createKeyboardWindow(instance, x, y, width, height);
    if (!app.mainWindow) return 1;

    plat::setLayeredAlpha(app.mainWindow, uint8_t(app.opacity));
    // Opened on a monitor of another DPI than the system's: sized again for it.
    const int dpi = plat::windowDpi(app.mainWindow);
    if (dpi != app.dpi) {
        app.dpi = dpi;
        resizeWindow();
        keepWindowOnScreen();
    }
    plat::Rect client{};
    plat::clientRect(app.mainWindow, &client);
    layoutSurface(client.right, client.bottom);
    // The icon first: a shell may make room for it (and so change the work area) as it comes.
    startPresence(PresenceSteps{onHidden, onShown});
    plat::showNoActivate(app.mainWindow);
    plat::updateWindow(app.mainWindow);

    chooseStartupTarget();
    plat::runMessageLoop();
    return 0;
}
