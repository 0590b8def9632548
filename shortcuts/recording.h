// Recording a shortcut on the keyboard itself, naming it, and the slot panel.
#pragma once

#include <cstdint>

#include "shortcuts/slots.h"

struct RecordingState {
    bool namingMode = false;        // the key is recorded; the name is being typed
    uint32_t recordedMask = 0;
    int32_t recordedVk = 0;
    char16_t nameBuffer[SLOT_NAME_UNITS] = {};
    bool slotDeleteMode = false;    // a press on a slot empties it
    bool slotPinMode = false;       // a press on a slot pins or unpins it
};

extern RecordingState recording;

void pressSlot(int32_t slot);
void startRecording(int32_t slot);
void recordPress(int32_t keyIndex);
void namePress(int32_t keyIndex);
void endRecording();

void resetRecordingState();
