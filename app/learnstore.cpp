// Reading and writing the personal dictionary's files (app/learnstore.h).
//
// The folder is the one the system names for the user's local application
// data; every other part of a path is a constant of this file, so nothing
// from outside decides where a file goes.
#include "app/learnstore.h"

#include <cstdlib>

#include "base/text.h"
#include "platform/platform.h"
#include "predict/learned.h"

LearnStore learnStore;

namespace {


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

bool saveLanguage(int language) {
    char16_t folder[LEARN_PATH_UNITS], path[LEARN_PATH_UNITS], temporary[LEARN_PATH_UNITS];
    if (!learnedFolder(folder) || !learnedFilePath(language, 0, path) || !learnedFilePath(language, -1, temporary))
        return false;
    const uint32_t changes = learning.changes[language];
    const std::vector<uint8_t> bytes = serializeLearnedWords(language);
    if (!plat::createFolder(folder) || !plat::writeNewFile(temporary, bytes.data(), bytes.size())) return false;
    if (learnStore.betweenWriteAndRename) learnStore.betweenWriteAndRename();
    if (!plat::moveFile(temporary, path, true)) return false;
    learnStore.savedChanges[language] = changes;
    return true;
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
        char16_t path[LEARN_PATH_UNITS];
        learnStore.blocked[language] = false;
        if (!learnedFilePath(language, 0, path)) continue;
        plat::File* f = plat::openFile(path);
        if (!f) continue; // none yet: nothing learned
        const int64_t size = plat::fileSize(f);
        LearnedRead verdict = LearnedRead::Oversized;
        if (size >= 0 && uint64_t(size) <= MAX_LEARNED_FILE_BYTES) {
            uint8_t* bytes = static_cast<uint8_t*>(std::malloc(size > 0 ? size_t(size) : 1));
            if (bytes && plat::readFile(f, bytes, size_t(size)) == size_t(size))
                verdict = readLearnedWords(language, bytes, size_t(size));
            else
                verdict = LearnedRead::Damaged;
            std::free(bytes);
        }
        plat::closeFile(f);
        // Anything but a good read leaves the language with nothing learned.
        if (verdict != LearnedRead::Ok) {
            // A file that cannot be moved out of the way is not saved over either.
            learnStore.blocked[language] = !setAside(language);
        }
        learnStore.savedChanges[language] = learning.changes[language];
    }
    learning.saveSoon = false;
    learnStore.lastSaveTick = plat::tickCount();
}

void saveLearnedWords() {
    for (int language = 0; language < languageCount; ++language)
        if (!learnStore.blocked[language] && learning.changes[language] != learnStore.savedChanges[language])
            saveLanguage(language);
    learning.saveSoon = false;
    learnStore.lastSaveTick = plat::tickCount();
}

void saveLearnedWordsIfDue() {
    bool changed = false;
    for (int language = 0; language < languageCount; ++language)
        changed = changed || learning.changes[language] != learnStore.savedChanges[language];
    if (!changed) return;
    if (learning.saveSoon || plat::tickCount() - learnStore.lastSaveTick >= LEARNED_SAVE_PERIOD_MS) saveLearnedWords();
}

void resetLearnStore() { learnStore = LearnStore{}; }
