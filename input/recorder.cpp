// The shortcut panel: sending, pinning and deleting slots, and recording a new
// combination on the keyboard itself, then naming it.
//
// Sections:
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
#include "input/recorder.h"

#include "input/inject.h"
#include "platform/keys.h"
#include "shortcuts/recording.h"
#include "surface/keytable.h"
#include "surface/state.h"

// The pin bar row may appear or disappear, so the table and the size follow.
constexpr uint32_t SLOTS_CHANGED = STEP_SAVE_SETTINGS | STEP_RELAYOUT | STEP_RESIZE;

// -------------------------------------------------------------- [repaint]

static void repaintBanner() { invalidateKeysOfKind(Banner); }

// The compact layout's Shift is a ShiftCaps key, so Shift is shown on both kinds.
static void repaintModifier(int32_t modifier) {
    invalidateModifierKeys(modifier);
    if (modifier == Shift) invalidateKeysOfKind(ShiftCaps);
}

static bool isModifierIndex(int32_t m) { return m >= 0 && m < STICKY_MODIFIER_COUNT; }

// ---------------------------------------------------------------- [panel]

uint32_t pressSlot(int32_t slot) {
    if (slot < 0 || slot >= SHORTCUT_SLOT_COUNT) return 0;
    if (recording.slotPinMode) return toggleSlotPin(slot) ? SLOTS_CHANGED : 0;
    if (recording.slotDeleteMode) return emptySlot(slot) ? SLOTS_CHANGED : 0;
    if (isSlotSendable(slot)) {
        sendCombination(uint32_t(shortcutSlots[slot].mask), shortcutSlots[slot].vk);
        return 0;
    }
    return startRecording(slot);
}

// ------------------------------------------------------------ [recording]

uint32_t startRecording(int32_t slot) {
    if (slot < 0 || slot >= SHORTCUT_SLOT_COUNT) return 0;
    releaseAllModifiers(); // the last events until the recording ends
    app.recordingSlot = slot;
    beginRecordingState();
    // The combination is tapped on the main layout, which comes back with the banner.
    if (app.view == View::ShortcutPanel) app.view = View::Keys;
    return STEP_RESIZE;
}

static void takeKey(int32_t key) {
    beginNaming(key);
    repaintBanner();
}

static void takeModifier(int32_t modifier) {
    if (!isModifierIndex(modifier)) return;
    toggleRecordedModifier(modifier);
    repaintModifier(modifier);
    repaintBanner();
}

uint32_t recordPress(const RecorderKey& k) {
    using Kind = RecorderKey::Kind;
    switch (k.kind) {
    case Kind::Character:
        if (k.vk != 0) takeKey(k.vk); // a character without a key of its own cannot be recorded
        break;
    case Kind::Named: takeKey(k.vk); break;
    case Kind::Space: takeKey(vk::SPACE); break;
    case Kind::Modifier: takeModifier(k.modifier); break;
    default: break; // a page switch would offer keys of another page: nothing
    }
    return 0;
}

// --------------------------------------------------------------- [naming]

static void addToName(char16_t c) {
    if (appendToName(c)) repaintBanner();
}

// The panel comes back in place of the keys; it closes the rows as the toolbar does.
static void reopenPanel() { app.view = View::ShortcutPanel; }

static uint32_t cancelRecording() {
    endRecording();
    reopenPanel();
    return STEP_RESIZE;
}

static uint32_t saveRecording() {
    if (!storeRecording(app.recordingSlot)) return 0;
    endRecording();
    reopenPanel();
    return STEP_SAVE_SETTINGS | STEP_RELAYOUT | STEP_RESIZE;
}

// A display latch: it only picks the case of the name's characters.
static void toggleDisplayLatch(int32_t modifier) {
    if (!isModifierIndex(modifier)) return;
    int32_t& state = modifierStates[modifier];
    state = state == Off ? Latched : Off;
    repaintModifier(modifier);
}

uint32_t namePress(const RecorderKey& k) {
    using Kind = RecorderKey::Kind;
    switch (k.kind) {
    case Kind::Character: addToName(k.typed); break;
    case Kind::Space:
        if (recording.nameBuffer[0] != 0) addToName(u' '); // a name cannot start with a space
        break;
    case Kind::Named:
        if (k.vk == vk::ESCAPE) return cancelRecording();
        if (k.vk == vk::RETURN) return saveRecording();
        if (k.vk == vk::BACK && eraseFromName()) repaintBanner();
        break;
    case Kind::Modifier: toggleDisplayLatch(k.modifier); break;
    default: break;
    }
    return 0;
}

// ------------------------------------------------------------------ [end]

void endRecording() {
    app.recordingSlot = -1;
    clearRecordingState();
    // Only display latches can be on here: recording began by releasing every modifier.
    for (int32_t m = 0; m < STICKY_MODIFIER_COUNT; ++m) {
        if (modifierStates[m] == Off) continue;
        modifierStates[m] = Off;
        repaintModifier(m);
    }
}

void resetRecordingState() {
    resetRecording();
    app.recordingSlot = -1;
}
