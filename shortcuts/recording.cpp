// The recorder's rules: the slot panel's pin and delete modes, the recorded
// combination and the name typed for it.
//
// Sections:
//   [state]      the recording state and the panel modes
//   [panel]      pinning and emptying slots
//   [recording]  the recorded combination
//   [naming]     the name, and storing the recording in its slot
//
// While a combination is recorded and named nothing reaches the target; what
// is shown and sent around it is carried out by input/recorder.cpp.
#include "shortcuts/recording.h"

#include "base/text.h"

// A name leaves room for its NUL.
constexpr int NAME_MAX_UNITS = SLOT_NAME_UNITS - 1;

// ---------------------------------------------------------------- [state]

RecordingState recording;

// ---------------------------------------------------------------- [panel]

bool toggleSlotPin(int32_t slot) {
    if (!isSlotSendable(slot)) return false;
    ShortcutSlot& s = shortcutSlots[slot];
    // The fourth pin is refused without a word; the bar holds three.
    if (!s.pinned && pinnedSlotCount() >= MAX_PINNED_SLOTS) return false;
    s.pinned = s.pinned ? 0 : 1;
    return true;
}

bool emptySlot(int32_t slot) {
    if (slot < 0 || slot >= SHORTCUT_SLOT_COUNT) return false;
    ShortcutSlot& s = shortcutSlots[slot];
    if (!s.inUse) return false;
    s.pinned = 0;
    s.inUse = 0;
    s.mask = 0;
    s.vk = 0;
    s.name[0] = 0;
    return true;
}

// ------------------------------------------------------------ [recording]

void beginRecordingState() {
    clearRecordingState();
    recording.slotDeleteMode = false;
    recording.slotPinMode = false;
}

void beginNaming(int32_t key) {
    recording.recordedVk = key;
    recording.namingMode = true;
    recording.nameBuffer[0] = 0;
}

void toggleRecordedModifier(int32_t modifier) { recording.recordedMask ^= 1u << modifier; }

// --------------------------------------------------------------- [naming]

bool appendToName(char16_t c) {
    int n = u16len(recording.nameBuffer);
    if (c == 0 || n >= NAME_MAX_UNITS) return false;
    recording.nameBuffer[n] = c;
    recording.nameBuffer[n + 1] = 0;
    return true;
}

bool eraseFromName() {
    int n = u16len(recording.nameBuffer);
    if (n == 0) return false;
    recording.nameBuffer[n - 1] = 0;
    return true;
}

bool storeRecording(int32_t slot) {
    if (recording.recordedVk == 0) return false;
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
    return true;
}

void clearRecordingState() {
    recording.namingMode = false;
    recording.recordedMask = 0;
    recording.recordedVk = 0;
    recording.nameBuffer[0] = 0;
}

void resetRecording() { recording = RecordingState{}; }
