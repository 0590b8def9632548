// Placeholder until this module is built; keeps the program linking.
#include "shortcuts/recording.h"
RecordingState recording;
void pressSlot(int32_t) {}
void startRecording(int32_t) {}
void recordPress(int32_t) {}
void namePress(int32_t) {}
void endRecording() {}
void resetRecordingState() { recording = RecordingState{}; }
