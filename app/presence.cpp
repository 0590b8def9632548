// Showing and hiding the keyboard: the notification-area icon and its menu,
// the hotkey, the bar docked along the bottom of the screen, and auto-show.
//
// Sections:
//   [settings]  the values in the settings key
//   [shown]     hiding to the icon and showing again, docking
//   [auto]      showing by itself for a field that takes the focus
//   [tray]      the icon, its tooltip and its menu
//   [hotkey]    the system-wide hotkey
#include "app/presence.h"

#include "app/autoshow.h"
#include "app/metrics.h"
#include "app/settings.h"
#include "app/state.h"
#include "base/text.h"
#include "shortcuts/slots.h"

PresenceState presence;
static PresenceSteps windowSteps; // the window's side of hiding and showing

// ------------------------------------------------------------- [settings]

constexpr uint32_t DIGITIZER_TOUCH_OR_PEN = 0x0F; // integrated or external touch or pen

static bool readDword(plat::RegKey key, const char16_t* name, int32_t* value) {
    uint32_t v = 0, type = 0, size = sizeof v;
    if (!key || !plat::queryValue(key, name, &type, &v, &size) || type != plat::REGTYPE_DWORD || size != sizeof v)
        return false;
    *value = int32_t(v);
    return true;
}

static void writeDword(plat::RegKey key, const char16_t* name, int32_t value) {
    uint32_t v = uint32_t(value);
    plat::setValue(key, name, plat::REGTYPE_DWORD, &v, sizeof v);
}

// A combination the slots could hold: a key of 1 to 254 and modifiers of the
// four; 0 switches the hotkey off, anything else keeps the default.
static bool validHotKey(int32_t v) {
    return v == 0 || (uint32_t(v) <= 0xFFF && (v & 0xFF) >= 1 && (v & 0xFF) <= 254);
}

void loadPresenceSettings(plat::RegKey key) {
    int32_t v = 0;
    presence.autoShow = (uint32_t(plat::systemMetric(plat::Metric::Digitizer)) & DIGITIZER_TOUCH_OR_PEN) ? 1 : 0;
    if (readDword(key, u"AutoShow", &v)) presence.autoShow = v != 0;
    if (readDword(key, u"AutoShowInput", &v)) presence.autoShowInput = v != 0;
    if (readDword(key, u"Dock", &v)) presence.dock = v != 0;
    if (readDword(key, u"HotKey", &v) && validHotKey(v)) presence.hotKey = v;
}

void savePresenceSettings(plat::RegKey key) {
    writeDword(key, u"AutoShow", presence.autoShow);
    writeDword(key, u"AutoShowInput", presence.autoShowInput);
    writeDword(key, u"Dock", presence.dock);
    writeDword(key, u"HotKey", presence.hotKey);
}

// ---------------------------------------------------------------- [shown]

// A docked bar gives its space back while hidden.
static void applyDock() {
    if (presence.dock && !presence.hidden) dockWindow();
    else if (app.dockedWidth > 0) {
        if (presence.hidden) {
            plat::removeAppBar(app.mainWindow);
        } else {
            undockWindow();
        }
    }
}

void hideKeyboard() {
    presence.shownByItself = false;
    if (presence.hidden || !app.mainWindow) return;
    presence.hidden = true;
    if (windowSteps.hidden) windowSteps.hidden();
    plat::hideWindow(app.mainWindow);
    applyDock();
}

void showKeyboard() {
    presence.shownByItself = false; // shown by the user: it stays until the user hides it
    if (!presence.hidden || !app.mainWindow) return;
    presence.hidden = false;
    if (app.dockedWidth <= 0) keepWindowOnScreen(); // the screens may have changed while it was away
    plat::showNoActivate(app.mainWindow);
    if (app.dockedWidth > 0) placeDocked(); // a bar only while shown: its space comes back now
    if (windowSteps.shown) windowSteps.shown();
}

void toggleKeyboardShown() {
    if (presence.hidden) showKeyboard();
    else hideKeyboard();
}

void toggleDocked() {
    presence.dock = !presence.dock;
    applyDock();
    saveSettings();
}

// --------------------------------------------------------------- [auto]

// The watch runs only while auto-show is on and the window exists.
static void followAutoShow() {
    const bool want = presence.autoShow && app.mainWindow;
    if (want && !presence.watching) presence.watching = plat::startAutoShowWatch(app.mainWindow);
    else if (!want && presence.watching) {
        plat::stopAutoShowWatch();
        presence.watching = false;
    }
}

void toggleAutoShow() {
    presence.autoShow = !presence.autoShow;
    followAutoShow();
    saveSettings();
}

static AutoShowFacts currentFacts() {
    AutoShowFacts f;
    f.autoShow = presence.autoShow != 0;
    f.anyPointer = presence.autoShowInput != 0;
    f.hidden = presence.hidden;
    f.shownByItself = presence.shownByItself;
    uint32_t at = 0;
    f.lastPress = plat::lastPointerPress(&at);
    if (f.lastPress != plat::PointerKind::None) f.pressAgeMs = plat::tickCount() - at;
    return f;
}

// On the field's monitor, clear of its caret (or, without one, of the field).
static void placeForField(const plat::FocusFacts& facts) {
    if (app.dockedWidth > 0) return; // the bar has its place
    plat::Rect now{}, work{}, here{};
    const plat::Rect avoid = fieldToKeepInSight(facts);
    if (!plat::windowRect(app.mainWindow, &now) || !plat::nearestWorkArea(avoid, &work)) return;
    plat::Rect keyboard = now;
    // Kept where it is on the field's own monitor; brought to that monitor's bottom from another.
    if (!plat::nearestWorkArea(now, &here) || here.left != work.left || here.top != work.top ||
        here.right != work.right || here.bottom != work.bottom) {
        const int32_t w = now.right - now.left, h = now.bottom - now.top;
        const int32_t x = work.left + (work.right - work.left - w) / 2;
        keyboard = plat::Rect{x, work.bottom - h, x + w, work.bottom};
    }
    const plat::Rect placed = placeClearOf(keyboard, avoid, work);
    if (placed.left != now.left || placed.top != now.top) plat::moveWindowTo(app.mainWindow, placed.left, placed.top);
}

void onFocusEvent(const plat::FocusFacts& facts) {
    if (!app.mainWindow) return;
    AutoShowFacts f = currentFacts();
    f.focusChanged = true;
    f.focus = facts.editable ? FocusKind::Editable : FocusKind::NotEditable;
    switch (decideAutoShow(f)) {
    case AutoShowAction::Show:
        placeForField(facts);
        showKeyboard();
        presence.shownByItself = true;
        break;
    case AutoShowAction::Hide: hideKeyboard(); break;
    case AutoShowAction::Nothing: break;
    }
}

void onHardwareKey() {
    if (!app.mainWindow) return;
    AutoShowFacts f = currentFacts();
    f.hardwareKey = true;
    if (decideAutoShow(f) == AutoShowAction::Hide) hideKeyboard();
}

// ----------------------------------------------------------------- [tray]

constexpr int TIP_UNITS = 128; // the notification area's limit, with the NUL

static void trayTip(char16_t out[TIP_UNITS]) {
    out[0] = 0;
    u16append(out, TIP_UNITS, u"Quillpane");
    if (!presence.hotKeyFailed) return;
    char16_t combo[SLOT_NAME_UNITS] = {};
    defaultShortcutName(uint32_t(presence.hotKey >> 8) & 0xF, presence.hotKey & 0xFF, combo);
    u16append(out, TIP_UNITS, u" - hotkey ");
    u16append(out, TIP_UNITS, combo);
    u16append(out, TIP_UNITS, u" is taken by another program");
}

static void addIcon() {
    char16_t tip[TIP_UNITS];
    trayTip(tip);
    presence.trayShown = plat::addTrayIcon(app.mainWindow, tip);
}

enum MenuId : int32_t { MENU_SHOW = 1, MENU_DOCK, MENU_AUTO_SHOW, MENU_QUIT };

static void runMenu() {
    const plat::MenuItem items[] = {
        // id             label                                         checked
        {MENU_SHOW,       presence.hidden ? u"Show" : u"Hide",          false},
        {MENU_DOCK,       presence.dock ? u"Float" : u"Dock",           false},
        {MENU_AUTO_SHOW,  u"Show automatically",                        presence.autoShow != 0},
        {MENU_QUIT,       u"Quit",                                      false},
    };
    switch (plat::trayMenu(app.mainWindow, items, int(sizeof items / sizeof items[0]))) {
    case MENU_SHOW: toggleKeyboardShown(); break;
    case MENU_DOCK: toggleDocked(); break;
    case MENU_AUTO_SHOW: toggleAutoShow(); break;
    case MENU_QUIT: plat::destroyWindow(app.mainWindow); break; // saves and lets go, as ✕ does
    default: break;
    }
}

void onTrayEvent(TrayEvent e) {
    if (!app.mainWindow) return;
    if (e == TrayEvent::Click) toggleKeyboardShown();
    else runMenu();
}

// Explorer started again: its notification area is new and empty.
void onTaskbarCreated() {
    if (app.mainWindow) addIcon();
}

// --------------------------------------------------------------- [hotkey]

static void registerHotKey() {
    presence.hotKeyFailed = false;
    if (presence.hotKey == 0) return;
    presence.hotKeyFailed =
        !plat::registerHotKey(app.mainWindow, uint32_t(presence.hotKey >> 8) & 0xF, presence.hotKey & 0xFF);
}

void onHotKey() {
    if (app.mainWindow) toggleKeyboardShown();
}

// ---------------------------------------------------------------- [life]

void startPresence(const PresenceSteps& steps) {
    windowSteps = steps;
    registerHotKey();
    addIcon();
    applyDock();
    followAutoShow();
}

void stopPresence() {
    if (presence.watching) plat::stopAutoShowWatch();
    presence.watching = false;
    if (presence.hotKey != 0 && !presence.hotKeyFailed) plat::unregisterHotKey(app.mainWindow);
    if (presence.trayShown) plat::removeTrayIcon(app.mainWindow);
    presence.trayShown = false;
    if (app.dockedWidth > 0) plat::removeAppBar(app.mainWindow); // the space goes back to the others
}

void resetPresenceState() {
    presence = PresenceState{};
    windowSteps = PresenceSteps{};
}
