// Autocorrect of a finished word, and the one-Backspace undo.
//
// When a word of three or more characters that is not in the list ends, it is
// replaced in the application by the most frequent word within a small edit
// distance (1 for 3-5 characters, 2 for longer ones), before the separator is
// typed. The candidates are found through the word index (predict/index.h),
// which gives the word a scan of the whole list in frequency order would keep.
// The keystrokes of a correction and of its undo are sent by input/typing.cpp.
#include "predict/autocorrect.h"

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/engine.h"
#include "predict/index.h"
#include "predict/settings.h"
#include "predict/typed.h"

AutocorrectUndo autocorrectUndo;

namespace {

// A known word, or a known word followed by 's (a possessive such as tom's,
// which is spelled correctly yet not in the list), or a known word inside
// apostrophes used as quote marks or a plural possessive ('the, officers'):
// correcting those would delete the user's apostrophe.
// Indonesian writes its possessives as a suffix on the word (rumahnya,
// rumahku, rumahmu): a known word of three or more letters with one of them
// is spelled correctly too.
bool isKnownWord(const char16_t* w, int n) {
    if (findExactWord(engineSettings.language, w) >= 0) return true;
    if (n >= 3 && w[n - 2] == u'\'' && w[n - 1] == u's') {
        char16_t stem[WORD_SLOT_UNITS];
        u16copy(stem, n - 1, w); // the first n - 2 units
        if (findExactWord(engineSettings.language, stem) >= 0) return true;
    }
    if (engineSettings.language == 0) { // Indonesian
        static const char16_t* const possessives[] = {u"nya", u"ku", u"mu"};
        for (const char16_t* p : possessives) {
            const int k = u16len(p);
            if (n - k < 3 || !u16eq(w + n - k, p)) continue;
            char16_t stem[WORD_SLOT_UNITS];
            u16copy(stem, n - k + 1, w);
            if (findExactWord(engineSettings.language, stem) >= 0) return true;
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

bool autocorrectWord(int32_t separatorCount, TypingDecision* out) {
    const int32_t n = typedWord.typedLength;
    if (engineSettings.privateTyping) return false; // a corrected password is a corrupted one
    if (!engineSettings.autocorrect || !isWordListUsable(engineSettings.language) || n < 3) return false;
    const char16_t* typed = typedWord.typedChars;
    if (isAsciiDigit(typed[0])) return false;

    // A capital first letter is allowed; a digit or a later capital (acronyms,
    // mixed-case names) leaves the word alone.
    char16_t w[WORD_SLOT_UNITS];
    w[0] = foldAscii(typed[0]);
    for (int i = 1; i < n; ++i) {
        if (isAsciiDigit(typed[i]) || isAsciiUpper(typed[i])) return false;
        w[i] = typed[i];
    }
    w[n] = 0;
    if (isKnownWord(w, n)) return false;

    const int32_t maxDistance = n <= 5 ? 1 : 2;
    int32_t found = findNearestWord(engineSettings.language, w, maxDistance);
    if (found < 0) return false;

    char16_t r[WORD_SLOT_UNITS];
    u16copy(r, WORD_SLOT_UNITS, wordLists[engineSettings.language].word(found));
    if (isAsciiUpper(typed[0]) && isAsciiLower(r[0])) r[0] -= 32;

    u16copy(autocorrectUndo.undoTypedWord, WORD_SLOT_UNITS, typed);
    autocorrectUndo.undoReplacementLength = u16len(r);
    autocorrectUndo.undoSeparatorCount = separatorCount;
    autocorrectUndo.undoPending = true;
    out->deleteUnits = n;
    u16copy(out->text, WORD_SLOT_UNITS, r);
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
    feedTypedText(r);
    return true;
}

TypingDecision undoAutocorrect() {
    TypingDecision d;
    autocorrectUndo.undoPending = false;
    d.deleteUnits = autocorrectUndo.undoReplacementLength + (autocorrectUndo.undoSeparatorCount != 0 ? 1 : 0);
    u16copy(d.text, WORD_SLOT_UNITS, autocorrectUndo.undoTypedWord);
    feedTypedText(d.text);
    return d;
}

void discardAutocorrectUndo() { autocorrectUndo.undoPending = false; }

void resetAutocorrect() { autocorrectUndo = AutocorrectUndo{}; }
