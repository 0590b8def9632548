// Recording a shortcut on the keyboard itself and naming it: the recorder's
// state and its rules. The rules change only this state and the slots and
// say what changed; the key dispatch (input/recorder.h) carries out the rest.
#pragma once

#include <cstdint>

#include "shortcuts/slots.h"

// The combination being recorded, its name, and the slot panel's two modes.
struct RecordingState {
    bool namingMode = false;        // the key is recorded; the name is being typed
    uint32_t recordedMask = 0;
    int32_t recordedVk = 0;
    char16_t nameBuffer[SLOT_NAME_UNITS] = {};
    bool slotDeleteMode = false;    // a press on a slot empties it
    bool slotPinMode = false;       // a press on a slot pins or unpins it
};

extern RecordingState recording;

// Pins or unpins a sendable slot (a fourth pin is refused); true when it changed.
bool toggleSlotPin(int32_t slot);
// Empties a slot in use; true when it changed.
bool emptySlot(int32_t slot);

// A recording starts: nothing recorded, no name, the panel modes off.
void beginRecordingState();
// The combination's key is taken; the name comes next.
void beginNaming(int32_t key);
void toggleRecordedModifier(int32_t modifier);
// One unit more or less of the name; false when the name stayed as it was.
bool appendToName(char16_t c);
bool eraseFromName();
// Writes the recorded combination and its name (trimmed, or the default name)
// into the slot; false when no key was recorded, and nothing is written.
bool storeRecording(int32_t slot);
// Forgets what was recorded and named; the panel modes stay.
void clearRecordingState();

// The state back to its start (input/recorder.h resets the slot being recorded with it).
void resetRecording();
