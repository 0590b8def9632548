// The keyboard as assistive technology sees it: the tree the backend serves,
// presses it asks for, and the note that the tree changed.
#pragma once

#include <cstdint>

struct AccessNotes {
    uint64_t lastFingerprint = 0; // of the tree assistive technology was last told about
};

extern AccessNotes accessNotes;

struct AccessTree;

// The handlers the backend calls. The tree of the keys shown (surface/access.h):
void onAccessTree(AccessTree* out);
// A press asked for by assistive technology, which the backend posts to the
// window so it runs from the message loop; key -1 with a toolbar button id.
void onAccessInvoke(int32_t key, int32_t button);
// After each paint: tells assistive technology when the tree has changed.
void noteAccessTreeChange();
void resetAccessNotes();
