// Shortcut recording as the keyboard carries it out: the slot panel's presses,
// the recorded keys and the typed name, with what each repaints and sends.
// The recorder's rules are shortcuts/recording.h; the window's own steps
// (save, relayout, resize) go back to the window's handlers as WindowStep bits.
#pragma once

#include <cstdint>

// What the window's handlers carry out after a recorder step, in this order.
enum WindowStep : uint32_t {
    STEP_SAVE_SETTINGS = 1, // saveSettings
    STEP_RELAYOUT = 2,      // relayoutWindow: the key table rebuilt and laid out
    STEP_RESIZE = 4,        // resizeWindow
};

// A key as the recorder sees it; the key dispatch reads it off the key table.
struct RecorderKey {
    enum class Kind : int32_t { Other, Character, Named, Space, Modifier };
    Kind kind = Kind::Other;
    int32_t vk = 0;        // Character: its own virtual key, 0 for none; Named: the key
    char16_t typed = 0;    // Character, while naming: what it types under the display latches
    int32_t modifier = -1; // Modifier: the sticky modifier (the compact Shift is Shift)
};

// Each returns the WindowStep bits left for the window.
uint32_t pressSlot(int32_t slot);
uint32_t startRecording(int32_t slot);
uint32_t recordPress(const RecorderKey& key);
uint32_t namePress(const RecorderKey& key);
void endRecording();

// The recording state and the slot being recorded back to their start.
void resetRecordingState();
