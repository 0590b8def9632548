// Carrying out a command: the toolbar's views and layout switches, the
// settings row's steps and switches, the quick actions and the panel keys.
//
// Every toolbar and settings command ends with a complete save of the
// settings; the panel commands repaint the window and save nothing.
//
// Sections:
//   [views]     opening and closing the rows and panels
//   [settings]  scale, opacity, the language switch, pinning
//   [panels]    the clipboard panel's pages and modes, the shortcut panel's modes
//   [way out]   closing and stopping the scan under the pointer-free modes
//   [run]       runCommand
#include "app/commands.h"

#include <cmath>

#include "app/learnstore.h"
#include "app/metrics.h"
#include "app/modes.h"
#include "app/presence.h"
#include "app/settings.h"
#include "app/state.h"
#include "base/text.h"
#include "clipboard/history.h"
#include "emoji/panel.h"
#include "input/dispatch.h"
#include "input/inject.h"
#include "input/press.h"
#include "input/recorder.h"
#include "input/target.h"
#include "input/typing.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/languages.h"
#include "predict/learned.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/toolbar.h"
#include "surface/view.h"

constexpr float SCALE_STEP = 0.1f;
constexpr int32_t OPACITY_STEP = 13;

// ---------------------------------------------------------------- [views]

static void resizeAndSave() {
    resizeWindow();
    saveSettings();
}

// Opening a view closes the one open before; pressing its button again goes back to the keys.
static bool toggleView(View v) {
    app.view = app.view == v ? View::Keys : v;
    app.settingsPage = 0; // the settings row always opens on its first page
    return app.view == v;
}

static void toggleCompact() {
    app.compactMode = !app.compactMode;
    if (app.compactMode) app.layoutPage = 0;
    // The pending long presses and their popups belong to keys that are about to vanish.
    dropLongPresses();
    buildKeyTable();
    updateToolbarButtons();
}

static void toggleClipboardPanel() {
    if (!toggleView(View::ClipboardPanel)) clips.clipboardPinMode = false;
    clips.clipboardPageOffset = 0;
}

static void toggleShortcutPanel() {
    if (app.recordingSlot >= 0) endRecording();
    if (toggleView(View::ShortcutPanel)) {
        clips.clipboardPinMode = false;
    } else {
        recording.slotDeleteMode = false;
        recording.slotPinMode = false;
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
        if (!isPinnableWindow(candidate)) return;
    }
    int32_t at = pinnedIndexOf(candidate);
    if (at >= 0) {
        plat::setWindowTopmost(candidate, false);
        for (int32_t i = at; i + 1 < app.pinnedWindowCount; ++i) app.pinnedWindows[i] = app.pinnedWindows[i + 1];
        --app.pinnedWindowCount;
        app.pinnedWindows[app.pinnedWindowCount] = nullptr;
    } else {
        if (app.pinnedWindowCount >= PINNED_WINDOW_CAPACITY) return;
        if (plat::isIconic(candidate)) plat::restoreWindow(candidate);
        plat::setWindowTopmost(candidate, true);
        app.pinnedWindows[app.pinnedWindowCount++] = candidate;
    }
    invalidateKeysOfKind(keyIsPinAction, 0);
}

static void switchLanguage() {
    // The next language of the table with a usable list; none usable: nothing to switch.
    const int next = nextUsableLanguage(app.language);
    if (next < 0) return;
    app.language = next;
    resetWordContext();
    refreshSuggestions();
    relayoutWindow(); // the language key's label
}

static void setOpacity(int32_t opacity) {
    app.opacity = opacity;
    plat::setLayeredAlpha(app.mainWindow, uint8_t(app.opacity));
}

// To the next whole step up or down, within the limits: 0.8 goes down to
// the lowest limit, 0.75, and from there up to 0.8 again.
static void stepScale(float step) {
    const float steps = app.scale / SCALE_STEP;
    float next = step < 0 ? (std::ceil(steps - 0.01f) - 1.0f) * SCALE_STEP : (std::floor(steps + 0.01f) + 1.0f) * SCALE_STEP;
    if (next < MIN_SCALE) next = MIN_SCALE;
    if (next > MAX_SCALE) next = MAX_SCALE;
    if (std::fabs(next - app.scale) < 0.001f) return;
    app.scale = next;
    resizeWindow();
}

// Longer by a step up to the longest, then the shortest again.
int32_t nextTimedSetting(int32_t ms) {
    if (ms < MIN_TIMED_MS || ms >= MAX_TIMED_MS) return MIN_TIMED_MS;
    return MIN_TIMED_MS + (ms - MIN_TIMED_MS) / TIMED_STEP_MS * TIMED_STEP_MS + TIMED_STEP_MS;
}

static void toggleBigram() {
    app.bigramEnabled = !app.bigramEnabled;
    refreshSuggestions();
    if (suggestionRowOn() && keyTable.keyCount > 0) invalidateKeysOfKind(Suggestion);
}

// What was learned goes only at a second press of "Forget"; the first turns
// its label into the question, and any other key or command takes it back.
// Done, the key says so until the next press.
static void forgetLearned() {
    if (!app.forgetArmed) {
        app.forgetArmed = 1;
        relayoutWindow();
        return;
    }
    app.forgetArmed = 0;
    app.forgetDone = 1;
    forgetLearnedFiles();
    refreshSuggestions();
    relayoutWindow();
}

// The suggestions' case follows the capitals.
static void toggleAutoCaps() {
    app.autoCapsEnabled = !app.autoCapsEnabled;
    refreshSuggestions();
    if (suggestionRowOn() && keyTable.keyCount > 0) invalidateKeysOfKind(Suggestion);
}

// The suggestions come from one language or both.
static void toggleMixed() {
    app.mixedEnabled = !app.mixedEnabled;
    refreshSuggestions();
    if (suggestionRowOn() && keyTable.keyCount > 0) invalidateKeysOfKind(Suggestion);
}

static void toggleLearning() {
    app.learnEnabled = !app.learnEnabled;
    saveLearnedWords();
    refreshSuggestions();
    if (suggestionRowOn() && keyTable.keyCount > 0) invalidateKeysOfKind(Suggestion);
}

// --------------------------------------------------------------- [panels]

static void previousClipPage() {
    if (clips.clipboardPageOffset <= 0) return;
    clips.clipboardPageOffset =
        clips.clipboardPageOffset > CLIP_TILE_COUNT ? clips.clipboardPageOffset - CLIP_TILE_COUNT : 0;
}

static void nextClipPage() {
    if (clips.clipboardPageOffset + CLIP_TILE_COUNT < clips.clipCount) clips.clipboardPageOffset += CLIP_TILE_COUNT;
}

static void closeClipboardPanel() {
    if (app.view == View::ClipboardPanel) app.view = View::Keys;
    clips.clipboardPinMode = false;
    // The panel's keys leave the view; a flash would repaint a key now hidden.
    dropFlashes();
    resizeWindow();
}

// The two slot modes exclude each other.
static void toggleSlotDeleteMode() {
    recording.slotDeleteMode = !recording.slotDeleteMode;
    if (recording.slotDeleteMode) recording.slotPinMode = false;
}

static void toggleSlotPinMode() {
    recording.slotPinMode = !recording.slotPinMode;
    if (recording.slotPinMode) recording.slotDeleteMode = false;
}

static void closeShortcutPanel() {
    if (app.view == View::ShortcutPanel) app.view = View::Keys;
    recording.slotDeleteMode = false;
    recording.slotPinMode = false;
    resizeWindow();
}

// ----------------------------------------------------------- [way out]

// The toolbar's labels and the "Stop" button follow the modes.
static void refreshToolbar() {
    updateToolbarButtons();
    relayoutWindow();
}

// A user who only hovers or scans could not start the program again: under
// either mode the close button asks once more on itself.
static void closeKeyboard() {
    if ((app.hoverEnabled || app.scanEnabled) && !app.closeArmed) {
        app.closeArmed = 1;
        refreshToolbar();
        return;
    }
    plat::destroyWindow(app.mainWindow);
}

// Hidden, the keyboard comes back only by the tray icon, the hotkey or a
// field's touch, none of which a user who only hovers or scans can reach:
// under either mode the hide button asks once more too.
static void hideFromToolbar() {
    if ((app.hoverEnabled || app.scanEnabled) && !app.hideArmed) {
        app.hideArmed = 1;
        refreshToolbar();
        return;
    }
    if (app.hideArmed) {
        app.hideArmed = 0;
        updateToolbarButtons(); // shown again with its own label
    }
    hideKeyboard();
}

static void toggleScan() {
    app.scanEnabled = !app.scanEnabled;
    app.stopScanArmed = 0;
    modesChanged();
    refreshToolbar();
}

// Picked by the scan it stops at once: a row and then the button are two
// deliberate selections. A click may be the switch user's, who rests the
// pointer anywhere: it asks once more on the button.
static void stopScan() {
    if (!app.scanEnabled) return;
    if (!scanIsSelecting() && !app.stopScanArmed) {
        app.stopScanArmed = 1;
        refreshToolbar();
        return;
    }
    toggleScan();
}

// Any other key or command takes back the questions and the "Forget" notice.
static void takeBackQuestions(Command command) {
    bool changed = false;
    if (app.forgetArmed && command != Command::ForgetLearned) app.forgetArmed = 0, changed = true;
    if (app.forgetDone) app.forgetDone = 0, changed = true;
    bool toolbar = false;
    if (app.closeArmed && command != Command::CloseKeyboard) app.closeArmed = 0, toolbar = true;
    if (app.hideArmed && command != Command::HideKeyboard) app.hideArmed = 0, toolbar = true;
    if (app.stopScanArmed && command != Command::StopScan) app.stopScanArmed = 0, toolbar = true;
    if (toolbar) refreshToolbar();
    else if (changed) relayoutWindow();
}

static void closeEmojiPanelState() {
    if (emojiPanel.searching) endEmojiSearch();
    closeTones();
}

static void toggleEmojiPanel() {
    if (toggleView(View::EmojiPanel)) openEmojiPanel();
    else closeEmojiPanelState();
    dropFlashes();
    dropLongPresses();
}

static void closeEmojiPanel() {
    if (app.view == View::EmojiPanel) app.view = View::Keys;
    closeEmojiPanelState();
    dropFlashes();
    dropLongPresses();
    resizeWindow();
}

static void toggleEmojiSearch() {
    if (emojiPanel.searching) endEmojiSearch();
    else startEmojiSearch();
    dropLongPresses();
    relayoutEmojiPanel();
}

static void chooseDefaultTone() {
    if (emojiPanel.toneFor == TONE_FOR_DEFAULT) closeTones();
    else offerTones(TONE_FOR_DEFAULT);
    relayoutEmojiPanel();
}

static void toggleEmojiSuggest() {
    app.emojiSuggestEnabled = !app.emojiSuggestEnabled;
    repaintSuggestionKeys();
}

// ------------------------------------------------------------------ [run]

// What follows a command: a save, with or without the new size first, or a
// repaint of the whole window for the panels, with or without erase.
enum class After { Save, ResizeAndSave, Repaint, RepaintErased, Nothing };

void runCommand(Command command, int32_t value, int32_t aux) {
    After after = After::Save;
    takeBackQuestions(command);
    switch (command) {
    case Command::None: after = After::Nothing; break;
    case Command::ToggleFnRow: app.showFnRow = !app.showFnRow; after = After::ResizeAndSave; break;
    case Command::ToggleQuickRow: toggleView(View::QuickRow); after = After::ResizeAndSave; break;
    case Command::ToggleCompact: toggleCompact(); after = After::ResizeAndSave; break;
    case Command::CloseKeyboard: closeKeyboard(); break;
    case Command::HideKeyboard: hideFromToolbar(); after = After::Nothing; break;
    case Command::ToggleSettingsRow: toggleView(View::SettingsRow); after = After::ResizeAndSave; break;
    case Command::ToggleClipboardPanel: toggleClipboardPanel(); after = After::ResizeAndSave; break;
    case Command::ToggleShortcutPanel: toggleShortcutPanel(); after = After::ResizeAndSave; break;

    case Command::ScaleDown: stepScale(-SCALE_STEP); break;
    case Command::ScaleUp: stepScale(SCALE_STEP); break;
    case Command::OpacityDown:
        setOpacity(app.opacity - OPACITY_STEP <= MIN_OPACITY ? MIN_OPACITY : app.opacity - OPACITY_STEP);
        break;
    case Command::OpacityUp:
        setOpacity(app.opacity + OPACITY_STEP >= MAX_OPACITY ? MAX_OPACITY : app.opacity + OPACITY_STEP);
        break;
    case Command::CloseSettingsRow:
        if (app.view == View::SettingsRow) app.view = View::Keys;
        app.settingsPage = 0;
        after = After::ResizeAndSave;
        break;
    case Command::SwitchLanguage: switchLanguage(); break;
    case Command::TogglePrediction: app.predictEnabled = !app.predictEnabled; after = After::ResizeAndSave; break;
    case Command::ToggleAutocorrect:
        app.autocorrectEnabled = !app.autocorrectEnabled;
        discardAutocorrectUndo();
        break;
    case Command::ToggleHighlight: app.highlightEnabled = !app.highlightEnabled; after = After::ResizeAndSave; break;
    case Command::TogglePinWindow: togglePinnedWindow(); break;
    case Command::ToggleBigram: toggleBigram(); break;
    case Command::TogglePinBar: app.pinBarEnabled = !app.pinBarEnabled; after = After::ResizeAndSave; break;
    case Command::ToggleAutoCaps: toggleAutoCaps(); break;
    case Command::ToggleMixed: toggleMixed(); break;
    case Command::ToggleGlide:
        app.glideEnabled = !app.glideEnabled;
        invalidateKeysOfKind(SettingsAction);
        break;
    case Command::ToggleLearning: toggleLearning(); break;
    case Command::ForgetLearned: forgetLearned(); after = After::Nothing; break;
    case Command::FlipSettingsPage: app.settingsPage = !app.settingsPage; after = After::ResizeAndSave; break;
    case Command::ToggleHover: app.hoverEnabled = !app.hoverEnabled; modesChanged(); break;
    case Command::CycleHoverDwell: app.hoverDwellMs = nextTimedSetting(app.hoverDwellMs); break;
    case Command::ToggleScan: toggleScan(); break;
    case Command::StopScan: stopScan(); break;
    case Command::CycleScanInterval: app.scanStepMs = nextTimedSetting(app.scanStepMs); modesChanged(); break;
    case Command::ChooseScanSwitch: chooseScanSwitch(); break;

    case Command::SendCombination: sendCombination(uint32_t(aux), value); after = After::Nothing; break;

    case Command::PreviousClipPage: previousClipPage(); after = After::Repaint; break;
    case Command::NextClipPage: nextClipPage(); after = After::Repaint; break;
    case Command::ClearClips: clearUnpinnedClips(); after = After::Repaint; break;
    case Command::CloseClipboardPanel: closeClipboardPanel(); after = After::RepaintErased; break;
    case Command::ToggleClipPinMode: clips.clipboardPinMode = !clips.clipboardPinMode; after = After::Repaint; break;
    case Command::ToggleSlotDeleteMode: toggleSlotDeleteMode(); after = After::Repaint; break;
    case Command::CloseShortcutPanel: closeShortcutPanel(); after = After::RepaintErased; break;
    case Command::ToggleSlotPinMode: toggleSlotPinMode(); after = After::Repaint; break;

    case Command::ToggleEmojiPanel: toggleEmojiPanel(); after = After::ResizeAndSave; break;
    case Command::PreviousEmojiPage: previousEmojiPage(); after = After::Repaint; break;
    case Command::NextEmojiPage: nextEmojiPage(); after = After::Repaint; break;
    case Command::ToggleEmojiSearch: toggleEmojiSearch(); after = After::Nothing; break;
    case Command::EraseSearchLetter: eraseSearchLetter(); after = After::Repaint; break;
    case Command::ChooseDefaultTone: chooseDefaultTone(); after = After::Nothing; break;
    case Command::CloseEmojiPanel: closeEmojiPanel(); after = After::RepaintErased; break;
    case Command::ToggleEmojiSuggest: toggleEmojiSuggest(); break;
    }
    switch (after) {
    case After::Save: saveSettings(); break;
    case After::ResizeAndSave: resizeAndSave(); break;
    case After::Repaint: plat::invalidateRect(app.mainWindow, nullptr, false); break;
    case After::RepaintErased: plat::invalidateRect(app.mainWindow, nullptr, true); break;
    case After::Nothing: break;
    }
    switchChoiceRowChanged();
}

void onToolbarButton(int32_t id) { runCommand(toolbarCommand(id)); }
