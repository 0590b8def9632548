// Reading and writing the personal dictionary's files (app/learnstore.h).
//
// The folder is the one the system names for the user's local application
// data; every other part of a path is a constant of this file, so nothing
// from outside decides where a file goes.
//
// Sections: [paths], [the lock] learned.lock and its Forget time, [the
// clocks] what this keyboard learned when, [syncing] the read, merge and
// write under the lock, then the module's verbs.
#include "app/learnstore.h"

#include <cstdlib>

#include "app/metrics.h"
#include "app/state.h"
#include "base/text.h"
#include "platform/platform.h"
#include "predict/learned.h"

LearnStore learnStore;

namespace {

// ------------------------------------------------------------- [paths]

// A drive (C:\...) or a share (\\server\...), without parent steps or
// characters a file name cannot carry.
bool isPlainAbsolute(const char16_t* p, int n) {
    const bool drive = n >= 3 && isAsciiLetter(p[0]) && p[1] == u':' && p[2] == u'\\';
    const bool share = n >= 3 && p[0] == u'\\' && p[1] == u'\\' && p[2] != u'?' && p[2] != u'.';
    if (!drive && !share) return false;
    for (int i = 0; i < n; ++i) {
        const char16_t c = p[i];
        if (c < 0x20 || c == u'/' || c == u'*' || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|')
            return false;
        if (c == u'.' && i + 1 < n && p[i + 1] == u'.' && (i == 0 || p[i - 1] == u'\\')) return false;
    }
    return true;
}

bool learnedFolder(char16_t out[LEARN_PATH_UNITS]) {
    int n = plat::localAppDataFolder(out, LEARN_PATH_UNITS);
    if (n <= 0 || n >= LEARN_PATH_UNITS) return false;
    out[n] = 0;
    // Room for "\Quillpane" and the longest name behind it ("\learned_en.aside9.qpl").
    if (!isPlainAbsolute(out, n) || n + 11 + 24 >= LEARN_PATH_UNITS) return false;
    if (out[n - 1] != u'\\') u16append(out, LEARN_PATH_UNITS, u"\\");
    u16append(out, LEARN_PATH_UNITS, u"Quillpane");
    return true;
}

// Moves a file that cannot be read to the first free set-aside name; false
// when every name is taken or the rename fails, and then it stays where it is.
bool setAside(int language) {
    char16_t from[LEARN_PATH_UNITS], to[LEARN_PATH_UNITS];
    if (!learnedFilePath(language, 0, from)) return false;
    for (int n = 1; n <= LEARNED_ASIDE_NAMES; ++n) {
        if (!learnedFilePath(language, n, to) || plat::fileExists(to)) continue;
        return plat::moveFile(from, to, false);
    }
    return false;
}

// ------------------------------------------------------------ [the lock]
//
// learned.lock, held by one keyboard at a time while it reads and writes the
// learned files. Its 16 bytes: "QPLF", version 1 (2 bytes), 0 (2 bytes), and
// the system time of the last Forget in milliseconds since 1601 (8 bytes);
// anything else reads as no Forget.

constexpr size_t STAMP_BYTES = 16;

bool lockPath(char16_t path[LEARN_PATH_UNITS]) {
    if (!learnedFolder(path)) return false;
    u16append(path, LEARN_PATH_UNITS, u"\\learned.lock");
    return true;
}

uint64_t readForgetStamp(plat::File* lock) {
    uint8_t b[STAMP_BYTES + 1] = {};
    if (plat::fileSize(lock) != int64_t(STAMP_BYTES) || plat::readFile(lock, b, STAMP_BYTES + 1) != STAMP_BYTES) return 0;
    if (b[0] != 'Q' || b[1] != 'P' || b[2] != 'L' || b[3] != 'F' || b[4] != 1 || b[5] || b[6] || b[7]) return 0;
    uint64_t t = 0;
    for (int k = 7; k >= 0; --k) t = t << 8 | b[8 + k];
    return t;
}

bool writeForgetStamp(plat::File* lock, uint64_t t) {
    uint8_t b[STAMP_BYTES] = {'Q', 'P', 'L', 'F', 1, 0, 0, 0};
    for (int k = 0; k < 8; ++k) b[8 + k] = uint8_t(t >> (8 * k));
    return plat::replaceHeldFile(lock, b, STAMP_BYTES);
}

// ---------------------------------------------------------- [the clocks]
//
// A Forget elsewhere is a time; what this keyboard learned is counted in its
// clock. The clock's value now and then since the last read tells which of
// its changes came before that time.

void resetSamples(int language) {
    learnStore.samples[language][0] = LearnedClockSample{learnedClock(language), plat::systemTimeMs()};
    learnStore.sampleCount[language] = 1;
}

void noteClocks() {
    for (int language = 0; language < languageCount; ++language) {
        LearnedClockSample* s = learnStore.samples[language];
        int32_t& n = learnStore.sampleCount[language];
        const uint32_t clock = learnedClock(language);
        if (n > 0 && s[n - 1].clock == clock) continue;
        // Full: every other one goes (the first, the last read, stays), so a
        // change is at worst taken as later than it was, and kept.
        if (n == LEARNED_CLOCK_SAMPLES) {
            int32_t kept = 1;
            for (int32_t i = 2; i < n; i += 2) s[kept++] = s[i];
            n = kept;
        }
        s[n++] = LearnedClockSample{clock, plat::systemTimeMs()};
    }
}

// The clock's last value this keyboard saw at or before the time; -1 when
// none (nothing it learned came before).
int64_t clockAt(int language, uint64_t timeMs) {
    int64_t clock = -1;
    for (int32_t i = 0; i < learnStore.sampleCount[language]; ++i)
        if (learnStore.samples[language][i].timeMs <= timeMs) clock = learnStore.samples[language][i].clock;
    return clock;
}

// ------------------------------------------------------------- [syncing]

bool hasLearned(int language) { return learnedWordCount(language) > 0 || learnedPairCount(language) > 0; }

bool pending(int language) {
    return learnStore.blocked[language] || learnStore.unread[language] || learnStore.forgetPending[language] ||
           learning.changes[language] != learnStore.savedChanges[language];
}

// Writes the language's tables as they are; true when the file holds them.
bool writeLanguage(int language) {
    char16_t path[LEARN_PATH_UNITS], temporary[LEARN_PATH_UNITS];
    if (!learnedFilePath(language, 0, path) || !learnedFilePath(language, -1, temporary)) return false;
    const uint32_t changes = learning.changes[language];
    std::vector<uint8_t> bytes = serializeLearnedWords(language);
    if (!plat::writeNewFile(temporary, bytes.data(), bytes.size())) return false;
    if (learnStore.betweenWriteAndRename) learnStore.betweenWriteAndRename();
    if (!plat::moveFile(temporary, path, true)) return false;
    learnStore.savedChanges[language] = changes;
    learnStore.base[language].swap(bytes);
    return true;
}

// Under the lock: the file read again, what this keyboard learned since its
// base merged in, and the result written when it holds anything new.
// forgetStamp: another keyboard's Forget since this one last read, 0 none.
void syncLanguage(int language, uint64_t forgetStamp) {
    char16_t path[LEARN_PATH_UNITS];
    if (!learnedFilePath(language, 0, path)) return;
    if (learnStore.forgetPending[language]) {
        // The user's Forget: whatever the file held goes, damaged or not.
        if ((!plat::fileExists(path) && !hasLearned(language)) || writeLanguage(language)) {
            learnStore.forgetPending[language] = learnStore.blocked[language] = learnStore.unread[language] = false;
            learnStore.savedChanges[language] = learning.changes[language];
        } else {
            learnStore.retry = true;
        }
        return;
    }
    plat::FileOpen how = plat::FileOpen::Absent;
    plat::File* f = plat::openFile(path, &how);
    if (how == plat::FileOpen::Unreadable) { // never written over before it is read
        learnStore.unread[language] = true;
        learnStore.retry = true;
        return;
    }
    std::vector<uint8_t> bytes;
    bool oversized = false, readWhole = true;
    if (f) {
        const int64_t size = plat::fileSize(f);
        if (size < 0) readWhole = false;
        else if (uint64_t(size) > MAX_LEARNED_FILE_BYTES) oversized = true;
        else {
            bytes.resize(size_t(size));
            // A read cut short is a file being changed or a disk failing: not a damaged file.
            readWhole = plat::readFile(f, bytes.data(), bytes.size()) == bytes.size();
        }
        plat::closeFile(f);
    }
    if (!readWhole) {
        learnStore.unread[language] = true;
        learnStore.retry = true;
        return;
    }
    const int64_t forgotten = forgetStamp ? clockAt(language, forgetStamp) : -1;
    const std::vector<uint8_t>& base = learnStore.base[language];
    static const uint8_t none = 0;
    const uint8_t* file = f ? (bytes.empty() ? &none : bytes.data()) : nullptr;
    LearnedRead verdict = oversized ? LearnedRead::Oversized
                                    : mergeLearnedWords(language, file, bytes.size(), base.empty() ? nullptr : base.data(),
                                                        base.size(), forgotten);
    bool setAsideNow = false;
    if (verdict != LearnedRead::Ok) {
        // A file that cannot be moved out of the way is not saved over either.
        if (!setAside(language)) {
            learnStore.blocked[language] = true;
            learnStore.unread[language] = false;
            learnStore.retry = true;
            return;
        }
        // What this keyboard holds is all that is left of the language.
        setAsideNow = true;
        file = nullptr;
        bytes.clear();
        mergeLearnedWords(language, nullptr, 0, nullptr, 0, forgotten);
    }
    learnStore.blocked[language] = learnStore.unread[language] = false;
    resetSamples(language);
    const bool changedHere = learning.changes[language] != learnStore.savedChanges[language];
    if (changedHere || (setAsideNow && hasLearned(language))) {
        if (writeLanguage(language)) return;
        learnStore.retry = true;
    } else {
        learnStore.savedChanges[language] = learning.changes[language];
    }
    // Nothing written: the file as read is what the tables hold besides this keyboard's changes.
    learnStore.base[language] = file ? bytes : std::vector<uint8_t>{};
}

// Set-aside copies and a temporary file of both languages: under the lock,
// a temporary file is what a save cut short left.
void removeStaleCopies() {
    char16_t path[LEARN_PATH_UNITS];
    for (int language = 0; language < languageCount; ++language)
        for (int aside = -1; aside <= LEARNED_ASIDE_NAMES; ++aside)
            if (aside != 0 && learnedFilePath(language, aside, path) && plat::fileExists(path)) plat::deleteFile(path);
}

// A language that cannot be saved is told on the keyboard, never kept silent.
void updateNotice() {
    bool blocked = false;
    for (bool b : learnStore.blocked) blocked = blocked || b;
    // Once tapped away it stays away until the files are in order again.
    const int32_t notice = !blocked ? 0 : app.learnNotice == 2 ? 2 : 1;
    if (notice == app.learnNotice) return;
    app.learnNotice = notice;
    if (app.mainWindow) resizeWindow();
}

void syncLearnedFiles(bool all, uint32_t waitMs) {
    learnStore.lastTryTick = learnStore.lastSaveTick = plat::tickCount();
    if (all) learnStore.lastReadTick = learnStore.lastTryTick;
    learning.saveSoon = false;
    learnStore.retry = false;
    bool any = false;
    for (int language = 0; language < languageCount; ++language) any = any || all || pending(language);
    char16_t folder[LEARN_PATH_UNITS], lock[LEARN_PATH_UNITS];
    // No place for the files: learning stays in memory.
    if (!any || !learnedFolder(folder) || !lockPath(lock)) return;
    plat::File* held = plat::createFolder(folder) ? plat::holdFile(lock, waitMs) : nullptr;
    if (!held) {
        learnStore.retry = true;
        return;
    }
    const uint64_t stamp = readForgetStamp(held);
    // What was forgotten before this keyboard first read the files is in them already.
    if (!learnStore.stampRead && stamp > learnStore.forgetTime) learnStore.forgetTime = stamp;
    learnStore.stampRead = true;
    const bool forgottenElsewhere = stamp > learnStore.forgetTime;
    bool forgetting = false;
    for (bool f : learnStore.forgetPending) forgetting = forgetting || f;
    if (forgetting) removeStaleCopies();
    for (int language = 0; language < languageCount; ++language)
        if (all || forgottenElsewhere || pending(language)) syncLanguage(language, forgottenElsewhere ? stamp : 0);
    if (learnStore.forgetTime > stamp && !writeForgetStamp(held, learnStore.forgetTime)) learnStore.retry = true;
    if (stamp > learnStore.forgetTime) learnStore.forgetTime = stamp;
    plat::closeFile(held);
    updateNotice();
}

} // namespace

bool learnedFilePath(int language, int aside, char16_t path[LEARN_PATH_UNITS]) {
    if (!isLanguage(language) || aside < -1 || aside > LEARNED_ASIDE_NAMES) return false;
    if (!learnedFolder(path)) return false;
    // learned_CODE: the code is the table's constant, plain letters.
    u16append(path, LEARN_PATH_UNITS, u"\\learned_");
    char16_t code[8] = {};
    for (int i = 0; i < 7 && languageTable[language].code[i]; ++i) code[i] = char16_t(languageTable[language].code[i]);
    u16append(path, LEARN_PATH_UNITS, code);
    if (aside > 0) {
        u16append(path, LEARN_PATH_UNITS, u".aside");
        u16appendInt(path, LEARN_PATH_UNITS, aside);
    }
    u16append(path, LEARN_PATH_UNITS, aside < 0 ? u".qpl.tmp" : u".qpl");
    return true;
}

void loadLearnedWords() {
    for (int language = 0; language < languageCount; ++language) {
        learnStore.blocked[language] = learnStore.unread[language] = false;
        learnStore.savedChanges[language] = learning.changes[language];
        resetSamples(language);
    }
    syncLearnedFiles(true, LEARNED_FINAL_LOCK_WAIT_MS);
}

void saveLearnedWords(uint32_t waitMs) { syncLearnedFiles(false, waitMs); }

void saveLearnedWordsIfDue() {
    noteClocks();
    bool changed = false;
    for (int language = 0; language < languageCount; ++language)
        changed = changed || learning.changes[language] != learnStore.savedChanges[language];
    if (!changed) return;
    if (learning.saveSoon || plat::tickCount() - learnStore.lastSaveTick >= LEARNED_SAVE_PERIOD_MS) saveLearnedWords();
}

void learnedFilesTick() {
    const uint32_t now = plat::tickCount();
    // Another keyboard's words and Forget reach this one within a minute, not
    // only at its next save.
    if (now - learnStore.lastReadTick >= LEARNED_REREAD_MS) {
        noteClocks();
        syncLearnedFiles(true, LEARNED_LOCK_WAIT_MS);
        return;
    }
    if (learnStore.retry && now - learnStore.lastTryTick >= LEARNED_RETRY_MS) {
        noteClocks();
        saveLearnedWords();
        return;
    }
    saveLearnedWordsIfDue();
}

void forgetLearnedFiles() {
    forgetLearnedWords();
    const uint64_t now = plat::systemTimeMs();
    learnStore.forgetTime = now > learnStore.forgetTime ? now : learnStore.forgetTime + 1;
    for (int language = 0; language < languageCount; ++language) {
        learnStore.forgetPending[language] = true;
        learnStore.base[language].clear();
        resetSamples(language);
    }
    saveLearnedWords();
}

void resetLearnStore() { learnStore = LearnStore{}; }
