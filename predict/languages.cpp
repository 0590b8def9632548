// The table of languages (predict/languages.h).
#include "predict/languages.h"

#include <cstring>

namespace {

// Indonesian weighs its affixes and keeps the chat's consonant shortcuts and
// the English words written within it; English keeps its elisions, writes I
// and has a sound index. Resource ids are the ones the program has always
// carried (101 + language for the lists, 103 + language for the pairs...).
//
//  code  name           key    words bigrams index known sound offensive   rules
constexpr Language SHIPPED_LANGUAGES[] = {
    {"id", u"Indonesian", u"ID", {101, 103, 105, 107, 109, 111},
     {/*affixes*/ true, /*consonantShortcuts*/ true, /*likelySlipsOnly*/ true, /*elisions*/ false,
      /*pronounI*/ false, /*soundIndex*/ false, /*mixedIn*/ "en"}},
    {"en", u"English", u"EN", {102, 104, 106, 108, 110, 112},
     {/*affixes*/ false, /*consonantShortcuts*/ false, /*likelySlipsOnly*/ false, /*elisions*/ true,
      /*pronounI*/ true, /*soundIndex*/ true, /*mixedIn*/ nullptr}},
};
constexpr int SHIPPED_LANGUAGE_COUNT = sizeof SHIPPED_LANGUAGES / sizeof SHIPPED_LANGUAGES[0];
static_assert(SHIPPED_LANGUAGE_COUNT <= LANGUAGE_CAPACITY);

// Each kind's file name around the code: words_ + id + .txt.
const struct { const char* stem; const char* extension; } FILE_NAMES[RESOURCE_KINDS] = {
    {"words_", ".txt"}, {"bigrams_", ".bin"}, {"wordindex_", ".bin"}, {"known_", ".bin"}, {"soundindex_", ".bin"},
    {"offensive_", ".txt"},
};

const LanguageRules NO_RULES{};

} // namespace

int languageCount = SHIPPED_LANGUAGE_COUNT;
Language languageTable[LANGUAGE_CAPACITY] = {SHIPPED_LANGUAGES[0], SHIPPED_LANGUAGES[1]};
static_assert(SHIPPED_LANGUAGE_COUNT == 2, "list every shipped row in languageTable's initialiser");

int languageByCode(const char* code) {
    if (!code) return -1;
    for (int l = 0; l < languageCount; ++l)
        if (std::strcmp(languageTable[l].code, code) == 0) return l;
    return -1;
}

const LanguageRules& languageRules(int language) {
    return isLanguage(language) ? languageTable[language].rules : NO_RULES;
}

int resourceId(ResourceKind kind, int language) {
    if (!isLanguage(language) || int(kind) >= RESOURCE_KINDS) return 0;
    return languageTable[language].resources[int(kind)];
}

bool languageFileName(ResourceKind kind, int language, char16_t* out, int units) {
    if (!isLanguage(language) || int(kind) >= RESOURCE_KINDS || units <= 0) return false;
    const char* parts[] = {FILE_NAMES[int(kind)].stem, languageTable[language].code, FILE_NAMES[int(kind)].extension};
    int n = 0;
    for (const char* p : parts)
        for (; *p; ++p) {
            if (n + 1 >= units) {
                out[0] = 0;
                return false;
            }
            out[n++] = char16_t(static_cast<unsigned char>(*p));
        }
    out[n] = 0;
    return true;
}

int addLanguage(const Language& row) {
    if (languageCount >= LANGUAGE_CAPACITY) return -1;
    languageTable[languageCount] = row;
    return languageCount++;
}

void resetLanguages() {
    for (int l = 0; l < LANGUAGE_CAPACITY; ++l) languageTable[l] = l < SHIPPED_LANGUAGE_COUNT ? SHIPPED_LANGUAGES[l] : Language{};
    languageCount = SHIPPED_LANGUAGE_COUNT;
}
