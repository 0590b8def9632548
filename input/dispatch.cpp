// What a press on a key does, and what lives between a press and its release.
//
// Sections:
//   [tables]     the keys that repeat, the panel commands
//   [character]  chooseCharacter, typing a Char key, the pending press
//   [popup]      the long-press alternates popup and its placement
//   [repeat]     auto-repeat of editing and navigation keys
//   [dispatch]   dispatchKeyPress, by mode and by kind
//
// A Char key types nothing at the press: it arms the long press and types at
// the release (app/window.cpp), or earlier when another key interrupts it.
#include "input/dispatch.h"

#include "app/metrics.h"
#include "app/state.h"
#include "app/window.h"
#include "clipboard/history.h"
#include "input/inject.h"
#include "input/target.h"
#include "platform/keys.h"
#include "predict/autocorrect.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "shortcuts/slots.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"

// ---------------------------------------------------------------- [tables]

constexpr uint32_t FLASH_MS = 80;
constexpr uint32_t LONG_PRESS_MS = 400;
constexpr uint32_t REPEAT_FIRST_MS = 450;
constexpr uint32_t REPEAT_NEXT_MS = 60;
constexpr uint32_t BACKSPACE_DOUBLE_TAP_MS = 400;
// Popup cells stay finger-sized on narrow keys whatever the scale.
constexpr int POPUP_MIN_CELL = 52;

// Editing and navigation keys repeat while held; End, Home, Insert, Tab, Enter
// and the function keys do not.
static const int autoRepeatSet[] = {
    vk::BACK, vk::SPACE, vk::PRIOR, vk::NEXT, vk::LEFT, vk::UP, vk::RIGHT, vk::DOWN, vk::DELETE_,
};

static bool repeats(int key) {
    for (int r : autoRepeatSet)
        if (r == key) return true;
    return false;
}

static void previousClipPage() {
    if (clips.clipboardPageOffset <= 0) return;
    clips.clipboardPageOffset = clips.clipboardPageOffset > 5 ? clips.clipboardPageOffset - 5 : 0;
}

static void nextClipPage() {
    if (clips.clipboardPageOffset + 5 < clips.clipCount) clips.clipboardPageOffset += 5;
}

static void closeClipboardPanel() {
    app.clipboardPanelOpen = 0;
    clips.clipboardPinMode = false;
    // The panel's keys leave the view; a flash would repaint a key now hidden.
    pointer.flashKey = -1;
    plat::killTimer(app.mainWindow, TIMER_FLASH);
    resizeWindow();
}

static void toggleClipPinMode() { clips.clipboardPinMode = !clips.clipboardPinMode; }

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
    app.shortcutPanelOpen = 0;
    recording.slotDeleteMode = false;
    recording.slotPinMode = false;
    resizeWindow();
}

struct PanelCommandRow {
    int32_t code;
    void (*run)();
    bool erase; // the whole window is repainted afterwards, with or without erase
};

static const PanelCommandRow panelCommands[] = {
    // code  action                erase
    {1,      previousClipPage,     false}, // "▲"
    {2,      nextClipPage,         false}, // "▼"
    {3,      clearUnpinnedClips,   false}, // "Clear"
    {4,      closeClipboardPanel,  true},  // "Keys" of the clipboard panel
    {5,      toggleClipPinMode,    false}, // "Pin"
    {6,      toggleSlotDeleteMode, false}, // "Del"
    {7,      closeShortcutPanel,   true},  // "Keys" of the shortcut panel
    {8,      toggleSlotPinMode,    false}, // "★"
};
static_assert(sizeof panelCommands / sizeof panelCommands[0] == 8);

static void runPanelCommand(int32_t code) {
    for (const PanelCommandRow& row : panelCommands) {
        if (row.code != code) continue;
        row.run();
        plat::invalidateRect(app.mainWindow, nullptr, row.erase);
        return;
    }
}

// ------------------------------------------------------------- [character]

static bool isKeyIndex(int32_t k) { return k >= 0 && k < keyTable.keyCount; }
static bool isCharKey(int32_t k) { return isKeyIndex(k) && keyTable.keys[k].kind == Char; }

char16_t chooseCharacter(int32_t index) {
    if (!isKeyIndex(index)) return 0;
    const KeyRecord& k = keyTable.keys[index];
    bool shift = modifierStates[Shift] != Off;
    char16_t upper = char16_t(k.normalChar & ~0x20);
    bool letter = upper >= u'A' && upper <= u'Z';
    // Caps Lock only reaches letters, and Shift under Caps Lock gives them back lower case.
    bool shifted = letter ? (plat::capsLockOn() != shift) : shift;
    return shifted ? k.shiftedChar : k.normalChar;
}

void typeKeyCharacter(int32_t index) {
    if (!isKeyIndex(index)) return;
    typeCharacter(keyTable.keys[index].normalChar, chooseCharacter(index));
}

void finishCharacterPress() {
    int32_t k = pointer.longPressKey;
    pointer.longPressKey = -1;
    plat::killTimer(app.mainWindow, TIMER_LONG_PRESS);
    if (isCharKey(k)) typeKeyCharacter(k);
}

// ----------------------------------------------------------------- [popup]

void showAlternatePopup(int32_t index) {
    if (!isCharKey(index)) return;
    const KeyRecord& k = keyTable.keys[index];
    char16_t alt = k.altChar;
    if (!alt && k.shiftedChar && k.shiftedChar != k.normalChar) alt = k.shiftedChar;
    if (!alt) return; // no popup: the release types the key as usual

    pointer.popupBaseChar = k.normalChar;
    pointer.popupAltChar = alt;
    pointer.popupKey = index;
    pointer.popupHover = -1;

    plat::Rect client{};
    plat::clientRect(app.mainWindow, &client);
    int clientWidth = client.right - client.left;

    // Two cells side by side, centred on the key, kept 6 pixels inside the window.
    int g = k.rect.right - k.rect.left;
    if (g < POPUP_MIN_CELL) g = POPUP_MIN_CELL;
    int x = (k.rect.left + k.rect.right) / 2 - g;
    if (x < 7) x = 6;
    if (x + 2 * g > clientWidth - 6) x = clientWidth - 6 - 2 * g;

    // Above the key, unless that would cover the toolbar strip.
    int h = k.rect.bottom - k.rect.top;
    int top = k.rect.top - 4 - h;
    int bottom = k.rect.top - 4;
    if (top < int(app.scale * 30.0f) + 2) {
        top = k.rect.bottom + 4;
        bottom = k.rect.bottom + 4 + h;
    }

    pointer.popupBaseRect = plat::Rect{x, top, x + g, bottom};
    pointer.popupAltRect = plat::Rect{x + g, top, x + 2 * g, bottom};
    pointer.popupBounds = plat::Rect{x - 2, top - 2, x + 2 * g + 2, bottom + 2};
    plat::invalidateRect(app.mainWindow, &pointer.popupBounds, false);
}

// ---------------------------------------------------------------- [repeat]

static void startAutoRepeat(int32_t index, int key) {
    pointer.repeatKey = index;
    pointer.repeatVk = key;
    pointer.repeatFirst = 1;
    plat::setTimer(app.mainWindow, TIMER_REPEAT, REPEAT_FIRST_MS);
}

// A repeat is a bare tap: no focus hand-back, no typed-word update, and a
// latched modifier stays until the next real stroke.
void autoRepeatTick() {
    if (pointer.repeatKey < 0) return;
    // A release the window never saw (the capture went elsewhere) ends the repeat.
    if (!plat::primaryButtonDown()) {
        cancelPress();
        return;
    }
    tapKey(pointer.repeatVk);
    if (!pointer.repeatFirst) return;
    pointer.repeatFirst = 0;
    plat::killTimer(app.mainWindow, TIMER_REPEAT);
    plat::setTimer(app.mainWindow, TIMER_REPEAT, REPEAT_NEXT_MS);
}

// -------------------------------------------------------------- [dispatch]

static void startFlash(int32_t index) {
    pointer.flashKey = index;
    plat::setTimer(app.mainWindow, TIMER_FLASH, FLASH_MS);
    invalidateKey(index);
}

static void pressCharKey(int32_t index) {
    if (pointer.longPressKey >= 0) finishCharacterPress();
    pointer.longPressKey = index;
    plat::setTimer(app.mainWindow, TIMER_LONG_PRESS, LONG_PRESS_MS);
}

static void pressVirtualKeyKey(int32_t index, int key) {
    // The 400 ms run from the last Backspace release to this press.
    if (key == vk::BACK && pointer.backspaceReleaseTick != 0 &&
        uint32_t(plat::tickCount() - pointer.backspaceReleaseTick) <= BACKSPACE_DOUBLE_TAP_MS) {
        deleteLastWord();
        startAutoRepeat(index, vk::BACK); // the repeats delete characters, not words
        return;
    }
    if (repeats(key)) startAutoRepeat(index, key);
    pressVirtualKey(key);
}

static void pressSpace(int32_t index) {
    // With Ctrl, Alt or Win held, Space is part of a shortcut, not a word break.
    if (modifierStates[Ctrl] != Off || modifierStates[Alt] != Off || modifierStates[Win] != Off) {
        startAutoRepeat(index, vk::SPACE);
        pressVirtualKey(vk::SPACE);
        return;
    }
    focusTarget();
    discardAutocorrectUndo();
    if (typedWord.typedLength >= 3) autocorrectWord(1);
    tapKey(vk::SPACE);
    endWord();
    releaseLatchedModifiers();
    repaintSuggestionKeys();
}

static void switchPage(int32_t page) {
    // The table is rebuilt, so the flashed index would name another key.
    pointer.flashKey = -1;
    plat::killTimer(app.mainWindow, TIMER_FLASH);
    app.layoutPage = page;
    buildKeyTable();
    plat::Rect client{};
    plat::clientRect(app.mainWindow, &client);
    layoutSurface(client.right - client.left, client.bottom - client.top);
    plat::invalidateRect(app.mainWindow, nullptr, true);
}

static void pressClipTile(int32_t tile) {
    int32_t entry = tile + clips.clipboardPageOffset;
    if (!clips.clipboardPinMode) {
        pasteClipEntry(entry); // checks the range itself
        return;
    }
    if (entry < 0 || entry >= clips.clipCount) return;
    toggleClipPin(entry);
    plat::invalidateRect(app.mainWindow, nullptr, false);
}

static void actByKind(int32_t index) {
    const KeyRecord& k = keyTable.keys[index];
    switch (k.kind) {
    case Char: pressCharKey(index); break;
    case VirtualKey: pressVirtualKeyKey(index, k.value); break;
    case Modifier: tapStickyModifier(k.aux); break;
    case CapsLock:
        tapKey(vk::CAPITAL);
        invalidateKeysOfKind(CapsLock);
        break;
    case Space: pressSpace(index); break;
    case PageSwitch: switchPage(k.value); break;
    case Combo: sendCombination(uint32_t(k.aux), k.value); break;
    case SettingsAction: onSettingsAction(k.value); break;
    case Suggestion:
        // The focus may have moved into a password field since the row was
        // filled: asking first drops a suggestion made on the other side.
        focusTarget();
        acceptSuggestion(k.value);
        break;
    case ClipTile: pressClipTile(k.value); break;
    case PanelCommand: runPanelCommand(k.value); break;
    case ShiftCaps: tapShiftCapsKey(); break;
    case SlotKey:
        if (k.value >= 0 && k.value < SHORTCUT_SLOT_COUNT) pressSlot(k.value);
        break;
    case Banner: break; // only the flash
    default: break;
    }
}

void dispatchKeyPress(int32_t index) {
    if (!isKeyIndex(index)) return;
    const KeyRecord& k = keyTable.keys[index];

    // While a shortcut is recorded every press belongs to the recorder.
    if (app.recordingSlot >= 0 && !app.shortcutPanelOpen && !app.clipboardPanelOpen) {
        if (recording.namingMode) namePress(index);
        else recordPress(index);
        startFlash(index);
        return;
    }

    if (!(k.kind == VirtualKey && k.value == vk::BACK)) pointer.backspaceReleaseTick = 0;
    // A held character is typed before anything else happens.
    if (k.kind != Char && pointer.longPressKey >= 0) finishCharacterPress();
    startFlash(index);
    actByKind(index);
}
