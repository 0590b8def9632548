// The personal dictionary's files: one a language, learned_id.qpl and
// learned_en.qpl, in the user's %LOCALAPPDATA%\Quillpane. The engine makes
// and reads their bytes (predict/learned.h); this module reads and writes
// them. A save writes a temporary file beside the old one and renames it over
// it, so a save cut short leaves the old file or the new one. A damaged,
// foreign or oversized file is set aside under a name of its own (never
// deleted) and that language's learning starts afresh.
//
// Two keyboards of one user (two sessions on one profile) may share the
// files: every save holds learned.lock for itself, reads the file again and
// merges what this keyboard learned since it last read or wrote it into what
// is there now. The lock file also carries the time of the last Forget, so
// that the other keyboard drops what it learned before it. A file that is
// there but cannot be read now (another program holds it) is never written
// over: learning goes on in memory, the read is tried again in the
// background, and what it holds is merged in once it reads.
#pragma once

#include <cstdint>
#include <vector>

#include "predict/dictionary.h"

constexpr int LEARN_PATH_UNITS = 260;
constexpr int LEARNED_ASIDE_NAMES = 9; // learned_en.aside1.qpl .. aside9
constexpr uint32_t LEARNED_SAVE_PERIOD_MS = 60000; // counts are saved at most once a minute
constexpr uint32_t LEARNED_RETRY_MS = 5000;        // a read or save that failed is tried again
constexpr uint32_t LEARNED_REREAD_MS = 60000;      // the files are read again: another keyboard's words and Forget
constexpr uint32_t LEARNED_LOCK_WAIT_MS = 100;     // a save waits for another keyboard's save...
constexpr uint32_t LEARNED_FINAL_LOCK_WAIT_MS = 2000; // ...and the start and the last save longer
constexpr int LEARNED_CLOCK_SAMPLES = 32;

// When the language's clock had a value: what learning did before a time.
struct LearnedClockSample {
    uint32_t clock;
    uint64_t timeMs;
};

// What has been read and saved, and where a save may not go.
struct LearnStore {
    uint32_t savedChanges[LANGUAGE_CAPACITY] = {}; // the engine's change count at the last save or load
    bool blocked[LANGUAGE_CAPACITY] = {};       // a damaged file that could not be set aside: left alone
    bool unread[LANGUAGE_CAPACITY] = {};        // there, but not read yet: learning goes on in memory
    bool forgetPending[LANGUAGE_CAPACITY] = {}; // a Forget not yet written over the file
    bool retry = false;                      // a read or save to try again in the background
    std::vector<uint8_t> base[LANGUAGE_CAPACITY]; // the file as this keyboard last read or wrote it
    uint64_t forgetTime = 0; // the latest Forget known, this keyboard's or another's (system time)
    bool stampRead = false;  // learned.lock has been read once: a Forget before the start is no news
    LearnedClockSample samples[LANGUAGE_CAPACITY][LEARNED_CLOCK_SAMPLES] = {};
    int32_t sampleCount[LANGUAGE_CAPACITY] = {};
    uint32_t lastSaveTick = 0;
    uint32_t lastTryTick = 0;
    uint32_t lastReadTick = 0; // every file last read again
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
// Every language whose learning changed since it was saved. waitMs: how long
// another keyboard's save may hold the files before this one is left for later.
void saveLearnedWords(uint32_t waitMs = LEARNED_LOCK_WAIT_MS);
// After a key press: a word kept or a forget at once, counts once a period.
void saveLearnedWordsIfDue();
// Once a second: a read or save that failed is tried again, counts not saved
// for a period are saved.
void learnedFilesTick();
// "Forget": what was learned goes, from memory and from the files, set-aside
// copies and a temporary file left by a save cut short included.
void forgetLearnedFiles();

void resetLearnStore();
