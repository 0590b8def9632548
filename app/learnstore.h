// The personal dictionary's files: one a language, learned_id.qpl and
// learned_en.qpl, in the user's %LOCALAPPDATA%\Quillpane. The engine makes
// and reads their bytes (predict/learned.h); this module reads and writes
// them. A save writes a temporary file beside the old one and renames it over
// it, so a save cut short leaves the old file or the new one. A damaged,
// foreign or oversized file is set aside under a name of its own (never
// deleted) and that language's learning starts afresh.
#pragma once

#include <cstdint>

#include "predict/dictionary.h"

constexpr int LEARN_PATH_UNITS = 260;
constexpr int LEARNED_ASIDE_NAMES = 9; // learned_en.aside1.qpl .. aside9
constexpr uint32_t LEARNED_SAVE_PERIOD_MS = 60000; // counts are saved at most once a minute

// What has been saved, and where a save may not go.
struct LearnStore {
    uint32_t savedChanges[LANGUAGE_CAPACITY] = {}; // the engine's change count at the last save or load
    bool blocked[LANGUAGE_CAPACITY] = {};          // a file that could not be set aside: left alone
    uint32_t lastSaveTick = 0;
    // Test builds pause or stop a save here, between the write and the rename.
    void (*betweenWriteAndRename)() = nullptr;
};

extern LearnStore learnStore;

// The language's file (aside 0) or its n-th set-aside name (1..9), or its
// temporary file (aside -1); false when the system names no folder or the
// path would not fit.
bool learnedFilePath(int language, int aside, char16_t path[LEARN_PATH_UNITS]);
// At start-up, after the word lists.
void loadLearnedWords();
// Every language whose learning changed since it was saved.
void saveLearnedWords();
// After a key press: a word kept or a forget at once, counts once a period.
void saveLearnedWordsIfDue();

void resetLearnStore();
