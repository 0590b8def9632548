// Autocorrect of a finished word, and the one-Backspace undo.
//
// When a word of three or more characters that is not in the list ends, it is
// replaced in the application by the most frequent word within a small edit
// distance (1 for 3-5 characters, 2 for longer ones), before the separator is
// typed. The candidates are found through the word index (predict/index.h),
// which gives the word a scan of the whole list in frequency order would keep.
#include "predict/autocorrect.h"

#include "app/state.h"
#include "base/text.h"
#include "input/inject.h"
#include "input/privacy.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/suggest.h"
#include "predict/typed.h"

AutocorrectUndo autocorrectUndo;

namespace {

constexpr int DISTANCE_ROWS = 33;
constexpr int DISTANCE_COLUMNS = 34;
constexpr int MAX_DISTANCE_UNITS = 32;

// Reused by every comparison, so that none allocates.
int32_t distanceMatrix[DISTANCE_ROWS][DISTANCE_COLUMNS];

int32_t min3(int32_t a, int32_t b, int32_t c) {
    int32_t m = a < b ? a : b;
    return m < c ? m : c;
}

// A known word, or a known word followed by 's (a possessive such as tom's,
// which is spelled correctly yet not in the list), or a known word inside
// apostrophes used as quote marks or a plural possessive ('the, officers'):
// correcting those would delete the user's apostrophe.
// Indonesian writes its possessives as a suffix on the word (rumahnya,
// rumahku, rumahmu): a known word of three or more letters with one of them
// is spelled correctly too.
bool isKnownWord(const char16_t* w, int n) {
    if (findExactWord(app.language, w) >= 0) return true;
    if (n >= 3 && w[n - 2] == u'\'' && w[n - 1] == u's') {
        char16_t stem[WORD_SLOT_UNITS];
        u16copy(stem, n - 1, w); // the first n - 2 units
        if (findExactWord(app.language, stem) >= 0) return true;
    }
    if (app.language == 0) { // Indonesian
        static const char16_t* const possessives[] = {u"nya", u"ku", u"mu"};
        for (const char16_t* p : possessives) {
            const int k = u16len(p);
            if (n - k < 3 || !u16eq(w + n - k, p)) continue;
            char16_t stem[WORD_SLOT_UNITS];
            u16copy(stem, n - k + 1, w);
            if (findExactWord(app.language, stem) >= 0) return true;
        }
    }
    int first = 0, end = n;
    while (first < end && w[first] == u'\'') ++first;
    while (end > first && w[end - 1] == u'\'') --end;
    if (first == 0 && end == n) return false;
    if (first == end) return true; // apostrophes only: nothing to correct
    char16_t core[WORD_SLOT_UNITS];
    u16copy(core, end - first + 1, w + first);
    return isKnownWord(core, end - first);
}

} // namespace

int32_t editDistance(const char16_t* a, const char16_t* b, int32_t maxDistance) {
    const int n = u16len(a), m = u16len(b);
    const int diff = n > m ? n - m : m - n;
    if (n > MAX_DISTANCE_UNITS || m > MAX_DISTANCE_UNITS || diff > maxDistance) return maxDistance + 1;
    auto& d = distanceMatrix;
    for (int i = 0; i <= n; ++i) d[i][0] = i;
    for (int j = 0; j <= m; ++j) d[0][j] = j;
    for (int i = 1; i <= n; ++i) {
        if (m == 0) return maxDistance + 1;
        bool withinReach = false;
        for (int j = 1; j <= m; ++j) {
            int32_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int32_t v = min3(d[i - 1][j - 1] + cost, d[i - 1][j] + 1, d[i][j - 1] + 1);
            if (i >= 2 && j >= 2 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1] && d[i - 2][j - 2] + 1 < v)
                v = d[i - 2][j - 2] + 1;
            d[i][j] = v;
            if (v <= maxDistance) withinReach = true;
        }
        // No later row can come back below the limit.
        if (!withinReach) return maxDistance + 1;
    }
    return d[n][m];
}

void autocorrectWord(int32_t separatorCount) {
    const int32_t n = typedWord.typedLength;
    if (typingIsPrivate()) return; // a corrected password is a corrupted one
    if (!app.autocorrectEnabled || !isWordListUsable(app.language) || n < 3) return;
    const char16_t* typed = typedWord.typedChars;
    if (isAsciiDigit(typed[0])) return;

    // A capital first letter is allowed; a digit or a later capital (acronyms,
    // mixed-case names) leaves the word alone.
    char16_t w[WORD_SLOT_UNITS];
    w[0] = foldAscii(typed[0]);
    for (int i = 1; i < n; ++i) {
        if (isAsciiDigit(typed[i]) || isAsciiUpper(typed[i])) return;
        w[i] = typed[i];
    }
    w[n] = 0;
    if (isKnownWord(w, n)) return;

    const int32_t maxDistance = n <= 5 ? 1 : 2;
    int32_t found = findNearestWord(app.language, w, maxDistance);
    if (found < 0) return;

    char16_t r[WORD_SLOT_UNITS];
    u16copy(r, WORD_SLOT_UNITS, wordLists[app.language].word(found));
    if (isAsciiUpper(typed[0]) && isAsciiLower(r[0])) r[0] -= 32;

    u16copy(autocorrectUndo.undoTypedWord, WORD_SLOT_UNITS, typed);
    autocorrectUndo.undoReplacementLength = u16len(r);
    for (int i = 0; i < n; ++i) tapKey(vk::BACK);
    sendUnicodeText(r);
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
    for (const char16_t* c = r; *c; ++c) feedTypedChar(*c);
    autocorrectUndo.undoSeparatorCount = separatorCount;
    autocorrectUndo.undoPending = true;
    repaintSuggestionKeys();
}

void undoAutocorrect() {
    autocorrectUndo.undoPending = false;
    int32_t backs = autocorrectUndo.undoReplacementLength + (autocorrectUndo.undoSeparatorCount != 0 ? 1 : 0);
    for (int i = 0; i < backs; ++i) tapKey(vk::BACK);
    for (const char16_t* c = autocorrectUndo.undoTypedWord; *c; ++c) {
        plat::sendKeyEvent(plat::KeyEvent{0, uint16_t(*c), plat::KEY_UNICODE});
        plat::sendKeyEvent(plat::KeyEvent{0, uint16_t(*c), plat::KEY_UNICODE | plat::KEY_UP});
    }
    for (const char16_t* c = autocorrectUndo.undoTypedWord; *c; ++c) feedTypedChar(*c);
}

void discardAutocorrectUndo() { autocorrectUndo.undoPending = false; }

void resetAutocorrect() { autocorrectUndo = AutocorrectUndo{}; }
