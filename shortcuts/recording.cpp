// The shortcut panel: sending, pinning and deleting slots, and recording a new
// combination on the keyboard itself, then naming it.
//
// Sections:
//   [state]      the recording state and the panel modes
//   [repaint]    the keys that show the recording
//   [panel]      pressSlot: pin mode, delete mode, send or record
//   [recording]  startRecording, recordPress
//   [naming]     namePress, save, cancel
//   [end]        endRecording, resetRecordingState
//
// While a combination is recorded and named nothing reaches the target: the
// modifier keys only show what was tapped (the recorded mask, later the
// display latches that pick upper or lower case for the name). Recording
// starts by releasing every modifier, so ending it can set them Off silently.
#include "shortcuts/recording.h"

#include "app/metrics.h"
#include "app/settings.h"
#include "surface/state.h"
#include "base/text.h"
#include "input/dispatch.h"
#include "input/inject.h"
#include "platform/charkeys.h"
#include "platform/keys.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"

// A name leaves room for its NUL.
constexpr int NAME_MAX_UNITS = SLOT_NAME_UNITS - 1;

// ---------------------------------------------------------------- [state]

RecordingState recording;

// -------------------------------------------------------------- [repaint]

static void repaintBanner() { invalidateKeysOfKind(Banner); }

// The compact layout's Shift is a ShiftCaps key, so Shift is shown on both kinds.
static void repaintModifier(int32_t modifier) {
    invalidateModifierKeys(modifier);
    if (modifier == Shift) invalidateKeysOfKind(ShiftCaps);
}

static bool isModifierIndex(int32_t m) { return m >= 0 && m < STICKY_MODIFIER_COUNT; }

// ---------------------------------------------------------------- [panel]

// The pin bar row may appear or disappear, so the table and the size follow.
static void slotsChanged() {
    saveSettings();
    relayoutWindow();
    resizeWindow();
}

static void togglePin(int32_t slot) {
    ShortcutSlot& s = shortcutSlots[slot];
    if (!isSlotSendable(slot)) return;
    // The fourth pin is refused without a word; the bar holds three.
    if (!s.pinned && pinnedSlotCount() >= MAX_PINNED_SLOTS) return;
    s.pinned = s.pinned ? 0 : 1;
    slotsChanged();
}

static void emptySlot(int32_t slot) {
    ShortcutSlot& s = shortcutSlots[slot];
    if (!s.inUse) return;
    s.pinned = 0;
    s.inUse = 0;
    s.mask = 0;
    s.vk = 0;
    s.name[0] = 0;
    slotsChanged();
}

void pressSlot(int32_t slot) {
    if (slot < 0 || slot >= SHORTCUT_SLOT_COUNT) return;
    if (recording.slotPinMode) togglePin(slot);
    else if (recording.slotDeleteMode) emptySlot(slot);
    else if (isSlotSendable(slot)) sendCombination(uint32_t(shortcutSlots[slot].mask), shortcutSlots[slot].vk);
    else startRecording(slot);
}

// ------------------------------------------------------------ [recording]

void startRecording(int32_t slot) {
    if (slot < 0 || slot >= SHORTCUT_SLOT_COUNT) return;
    releaseAllModifiers(); // the last events until the recording ends
    app.recordingSlot = slot;
    recording.namingMode = false;
    recording.recordedMask = 0;
    recording.recordedVk = 0;
    recording.nameBuffer[0] = 0;
    // The combination is tapped on the main layout, which comes back with the banner.
    if (app.view == View::ShortcutPanel) app.view = View::Keys;
    recording.slotDeleteMode = false;
    recording.slotPinMode = false;
    resizeWindow();
}

static void beginNaming(int32_t key) {
    recording.recordedVk = key;
    recording.namingMode = true;
    recording.nameBuffer[0] = 0;
    repaintBanner();
}

static void toggleRecordedModifier(int32_t modifier) {
    recording.recordedMask ^= 1u << modifier;
    repaintModifier(modifier);
    repaintBanner();
}

void recordPress(int32_t index) {
    if (index < 0 || index >= keyTable.keyCount) return;
    const KeyRecord& k = keyTable.keys[index];
    switch (k.kind) {
    case Char: {
        int key = charToVirtualKey(k.normalChar);
        if (key != 0) beginNaming(key); // a character without a key of its own cannot be recorded
        break;
    }
    case VirtualKey: beginNaming(k.value); break;
    case CapsLock: beginNaming(vk::CAPITAL); break;
    case Space: beginNaming(vk::SPACE); break;
    case Modifier:
        if (isModifierIndex(k.aux)) toggleRecordedModifier(k.aux);
        break;
    case ShiftCaps: toggleRecordedModifier(Shift); break;
    default: break; // a page switch would offer keys of another page: nothing
    }
}

// --------------------------------------------------------------- [naming]

static void appendToName(char16_t c) {
    int n = u16len(recording.nameBuffer);
    if (c == 0 || n >= NAME_MAX_UNITS) return;
    recording.nameBuffer[n] = c;
    recording.nameBuffer[n + 1] = 0;
    repaintBanner();
}

// The panel comes back in place of the keys; it closes the rows as the toolbar does.
static void reopenPanel() { app.view = View::ShortcutPanel; }

static void cancelRecording() {
    endRecording();
    reopenPanel();
    resizeWindow();
}

static void saveRecording() {
    if (recording.recordedVk == 0) return;
    int32_t slot = app.recordingSlot;
    uint32_t mask = recording.recordedMask & 0xF;
    int32_t key = recording.recordedVk;

    // Only U+0020 is trimmed; a name of spaces alone gets the default name.
    const char16_t* text = recording.nameBuffer;
    while (*text == u' ') ++text;
    int n = u16len(text);
    while (n > 0 && text[n - 1] == u' ') --n;
    char16_t name[SLOT_NAME_UNITS] = {};
    if (n == 0) defaultShortcutName(mask, key, name);
    else
        for (int i = 0; i < n && i < NAME_MAX_UNITS; ++i) name[i] = text[i];

    if (slot >= 0 && slot < SHORTCUT_SLOT_COUNT) {
        ShortcutSlot& s = shortcutSlots[slot];
        s.inUse = 1;
        s.mask = int32_t(mask);
        s.vk = key;
        u16copy(s.name, SLOT_NAME_UNITS, name);
    }

    endRecording();
    reopenPanel();
    saveSettings();
    buildKeyTable();
    plat::Rect client{};
    plat::clientRect(app.mainWindow, &client);
    layoutSurface(client.right - client.left, client.bottom - client.top);
    plat::invalidateRect(app.mainWindow, nullptr, true);
    resizeWindow();
}

// A display latch: it only picks the case of the name's characters.
static void toggleDisplayLatch(int32_t modifier) {
    int32_t& state = modifierStates[modifier];
    state = state == Off ? Latched : Off;
    repaintModifier(modifier);
}

void namePress(int32_t index) {
    if (index < 0 || index >= keyTable.keyCount) return;
    const KeyRecord& k = keyTable.keys[index];
    switch (k.kind) {
    case Char: appendToName(chooseCharacter(index)); break;
    case Space:
        if (recording.nameBuffer[0] != 0) appendToName(u' '); // a name cannot start with a space
        break;
    case VirtualKey:
        if (k.value == vk::ESCAPE) cancelRecording();
        else if (k.value == vk::RETURN) saveRecording();
        else if (k.value == vk::BACK) {
            int n = u16len(recording.nameBuffer);
            if (n > 0) {
                recording.nameBuffer[n - 1] = 0;
                repaintBanner();
            }
        }
        break;
    case Modifier:
        if (isModifierIndex(k.aux)) toggleDisplayLatch(k.aux);
        break;
    case ShiftCaps: toggleDisplayLatch(Shift); break;
    default: break;
    }
}

// ------------------------------------------------------------------ [end]

void endRecording() {
    app.recordingSlot = -1;
    recording.namingMode = false;
    recording.recordedMask = 0;
    recording.recordedVk = 0;
    recording.nameBuffer[0] = 0;
    // Only display latches can be on here: recording began by releasing every modifier.
    for (int32_t m = 0; m < STICKY_MODIFIER_COUNT; ++m) {
        if (modifierStates[m] == Off) continue;
        modifierStates[m] = Off;
        repaintModifier(m);
    }
}

void resetRecordingState() {
    recording = RecordingState{};
    app.recordingSlot = -1;
}
