// Reading the word lists, their carried indexes, the bigram tables and the
// known spellings.
#include "app/data.h"

#include <cstdint>
#include <cstdlib>

#include "base/text.h"
#include "emoji/emojidata.h"
#include "platform/platform.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/languages.h"
#include "predict/offensive.h"
#include "predict/phonetic.h"

constexpr int PATH_UNITS = 260;
constexpr int64_t MAX_EMOJI_FILE_BYTES = 4 << 20;

// The named file in the executable's directory.
static void dataFilePath(const char16_t* fileName, char16_t path[PATH_UNITS]) {
    int n = plat::modulePath(path, PATH_UNITS);
    if (n <= 0 || n >= PATH_UNITS) n = 0;
    path[n] = 0;
    int lastSlash = -1;
    for (int i = 0; i < n; ++i)
        if (path[i] == u'\\') lastSlash = i;
    if (lastSlash >= 0) path[lastSlash + 1] = 0;
    u16append(path, PATH_UNITS, fileName);
}

// Reads the whole named data file of 1..maxSize bytes; null when it cannot be read.
static uint8_t* readNamedDataFile(const char16_t* fileName, int64_t maxSize, size_t* size) {
    char16_t path[PATH_UNITS];
    dataFilePath(fileName, path);
    plat::File* f = plat::openFile(path);
    if (!f) return nullptr;
    int64_t n = plat::fileSize(f);
    if (n < 1 || n > maxSize) {
        plat::closeFile(f);
        return nullptr;
    }
    uint8_t* buf = static_cast<uint8_t*>(std::malloc(size_t(n)));
    if (!buf) {
        plat::closeFile(f);
        return nullptr;
    }
    if (plat::readFile(f, buf, size_t(n)) != size_t(n)) {
        std::free(buf);
        plat::closeFile(f);
        return nullptr;
    }
    plat::closeFile(f);
    *size = size_t(n);
    return buf;
}

// The data file of the kind for the language, likewise.
static uint8_t* readDataFile(ResourceKind kind, int language, int64_t maxSize, size_t* size) {
    char16_t fileName[PATH_UNITS];
    if (!languageFileName(kind, language, fileName, PATH_UNITS)) return nullptr;
    return readNamedDataFile(fileName, maxSize, size);
}

// The language's resource of the kind; false when it has none or it is absent.
static bool findLanguageResource(ResourceKind kind, int language, const uint8_t** data, uint32_t* size) {
    const int id = resourceId(kind, language);
    return id != 0 && plat::findResource(id, data, size);
}

void loadLanguageData() {
    // Kind by kind: every list, then every pair table, then the known sets.
    for (int language = 0; language < languageCount; ++language) loadWordList(language);
    for (int language = 0; language < languageCount; ++language) loadBigramTable(language);
    for (int language = 0; language < languageCount; ++language) loadKnownSet(language);
    for (int language = 0; language < languageCount; ++language) loadOffensiveWords(language);
}

void loadWordList(int language) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!(findLanguageResource(ResourceKind::Words, language, &data, &size) &&
          parseWordList(language, data, size) > 0)) {
        size_t n = 0;
        uint8_t* buf = readDataFile(ResourceKind::Words, language, MAX_WORD_FILE_BYTES, &n);
        if (!buf) return;
        parseWordList(language, buf, n);
        std::free(buf);
    }
    // The index made at build time is taken only for the list it was made
    // from; otherwise it is built on first use.
    if (isWordListUsable(language) && findLanguageResource(ResourceKind::WordIndex, language, &data, &size))
        adoptWordIndex(language, data, size);
    // Likewise the sound index, built here for any other list so that no
    // correction waits for it.
    if (isWordListUsable(language) &&
        !(findLanguageResource(ResourceKind::SoundIndex, language, &data, &size) && adoptSoundIndex(language, data, size)))
        buildSoundIndex(language);
}

void loadBigramTable(int language) {
    const uint8_t* data = nullptr;
    uint32_t resourceSize = 0;
    if (findLanguageResource(ResourceKind::Bigrams, language, &data, &resourceSize) && resourceSize % 4 == 0) {
        adoptBigramTable(language, data, resourceSize); // read in place: a resource stays
        return;
    }
    size_t size = 0;
    uint8_t* fileBuffer = readDataFile(ResourceKind::Bigrams, language, MAX_BIGRAM_FILE_BYTES, &size);
    if (!fileBuffer) return;
    parseBigramTable(language, fileBuffer, size);
    std::free(fileBuffer);
}

void loadEmojiData() {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (plat::findResource(EMOJI_RESOURCE, &data, &size) && adoptEmojiData(data, size)) return;
    // Read in place: the buffer stays for the run.
    size_t n = 0;
    uint8_t* buf = readNamedDataFile(u"emoji.bin", MAX_EMOJI_FILE_BYTES, &n);
    if (buf && !adoptEmojiData(buf, n)) std::free(buf);
}

void loadKnownSet(int language) {
    const uint8_t* data = nullptr;
    uint32_t resourceSize = 0;
    if (findLanguageResource(ResourceKind::KnownSet, language, &data, &resourceSize) &&
        adoptKnownSet(language, data, resourceSize, false))
        return;
    // A file is read in place too, so its buffer stays for the set's life.
    size_t size = 0;
    uint8_t* fileBuffer = readDataFile(ResourceKind::KnownSet, language, MAX_KNOWN_FILE_BYTES, &size);
    if (fileBuffer && !adoptKnownSet(language, fileBuffer, size, true)) std::free(fileBuffer);
}

void loadOffensiveWords(int language) {
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    if (findLanguageResource(ResourceKind::Offensive, language, &data, &size)) adoptOffensiveWords(language, data, size);
}
