// Autocorrect of a finished word, and the one-Backspace undo.
//
// When a word of three or more characters that is not in the list ends, it is
// replaced in the application by a word within a small edit distance (1 for
// 3-5 characters, 2 for longer ones), before the separator is typed. The
// candidates come through the word index (predict/index.h); the one kept is
// the likeliest: how likely the slip is (predict/typo.h), how frequent the
// word is, and whether it usually follows the previous word. A frequent word
// a long way off loses to a less frequent one a likely slip away (bloking is
// blocking, not blowing), and after "mau", "mkan" is makan rather than akan.
// English words of five or more characters also take the words that sound
// alike (predict/phonetic.h), as people who spell by ear write them far from
// the word in letters: thort is thought, stashun station.
// The keystrokes of a correction and of its undo are sent by input/typing.cpp.
#include "predict/autocorrect.h"

#include <cmath>
#include <cstring>

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/engine.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/learned.h"
#include "predict/offensive.h"
#include "predict/morph.h"
#include "predict/phonetic.h"
#include "predict/settings.h"
#include "predict/typed.h"
#include "predict/typo.h"

AutocorrectUndo autocorrectUndo;

constexpr float FREQUENCY_WEIGHT = 0.7f;  // per natural-log step of the frequency rank
constexpr float FARTHER = 1.0f;           // added for a word two edits away
constexpr float FOLLOWS_PREVIOUS = 3.0f;  // taken off for a usual successor of the previous word
constexpr float SUCCESSOR_STEP = 0.25f;   // ...less for each place further down its successors
constexpr float SOUND_BASE = 2.5f;        // added for a word found by its sound alone
constexpr float SOUND_MOST = 5.0f;        // the farthest spelling of its sounds that is taken
constexpr int SOUND_FROM = 5;             // units of the shortest typed word looked up by its sound
constexpr float SOUNDS_NEAR = 1.5f;       // a word found by its sound this near...
constexpr float SOUNDS_APART = 1.5f;      // ...adds this to a word within reach of other sounds
constexpr float TWO_LIKELY_SLIPS = 6.5f;  // the most slip cost an Indonesian correction takes
constexpr int32_t FREQUENT_ENGLISH_WORDS = 20000; // English words left alone in Indonesian text

namespace {

constexpr int CANDIDATE_CAPACITY = 64;
constexpr int SOUND_CAPACITY = 32;

// A spelling the spelling dictionaries accept (predict/known.h) counts as
// known, a name only when typed with a capital.
bool isSpelledWord(const char16_t* w, int n, bool capitalised) {
    const KnownSpelling k = findKnownSpelling(engineSettings.language, w, n);
    return k == KnownSpelling::AnyCase || (capitalised && k == KnownSpelling::Capitalised);
}

// A known word, or a known word followed by 's (a possessive such as tom's,
// which is spelled correctly yet not in the list), or a known word inside
// apostrophes used as quote marks or a plural possessive ('the, officers'):
// correcting those would delete the user's apostrophe.
bool isKnownWord(const char16_t* w, int n, bool capitalised) {
    if (isLearnedWord(engineSettings.language, w)) return true;
    if (findExactWord(engineSettings.language, w) >= 0 || isSpelledWord(w, n, capitalised)) return true;
    if (n >= 3 && w[n - 2] == u'\'' && w[n - 1] == u's') {
        char16_t stem[WORD_SLOT_UNITS];
        u16copy(stem, n - 1, w); // the first n - 2 units
        if (findExactWord(engineSettings.language, stem) >= 0 || isSpelledWord(stem, n - 2, capitalised)) return true;
    }
    // An Indonesian possessive (rumahnya, rumahku) on a known spelling the
    // list lacks; the list's own words take theirs in predict/morph.h too.
    if (languageRules(engineSettings.language).affixes) {
        static const char16_t* const possessives[] = {u"nya", u"ku", u"mu"};
        for (const char16_t* p : possessives) {
            const int k = u16len(p);
            if (n - k < 3 || !u16eq(w + n - k, p)) continue;
            char16_t stem[WORD_SLOT_UNITS];
            u16copy(stem, n - k + 1, w);
            if (findExactWord(engineSettings.language, stem) >= 0 || isSpelledWord(stem, n - k, capitalised)) return true;
        }
    }
    int first = 0, end = n;
    while (first < end && w[first] == u'\'') ++first;
    while (end > first && w[end - 1] == u'\'') --end;
    if (first == 0 && end == n) return false;
    if (first == end) return true; // apostrophes only: nothing to correct
    char16_t core[WORD_SLOT_UNITS];
    u16copy(core, end - first + 1, w + first);
    return isKnownWord(core, end - first, capitalised);
}

bool hasApostrophe(const char16_t* w) {
    for (; *w; ++w)
        if (*w == u'\'') return true;
    return false;
}

// Chat writing shortens words to their consonants (yg, dgn, bgt, tdk): such a
// token is meant as typed, not a slip for a word near it.
bool looksLikeAbbreviation(const char16_t* w, int n) {
    if (!languageRules(engineSettings.language).consonantShortcuts || n > 5) return false;
    for (int i = 0; i < n; ++i)
        if (isVowel(w[i])) return false;
    return true;
}

// Indonesian is written with English mixed in (keep, fine, mall, charger): a
// word among the English list's frequent ones that the Indonesian list lacks
// is meant as typed. Few Indonesian slips make one (ada as ads).
bool isFrequentEnglishWord(const char16_t* folded) {
    const int mixedIn = languageByCode(languageRules(engineSettings.language).mixedIn);
    if (mixedIn < 0 || !isWordListUsable(mixedIn)) return false;
    const int32_t found = findExactWord(mixedIn, folded);
    return found >= 0 && found < FREQUENT_ENGLISH_WORDS;
}

// A correction two edits away in Indonesian must be two likely slips: the
// foreign words of its texts (popcon, manpages) are two unlikely edits from a
// word of the list. English keeps them: its poor spellers' words are often
// that far from the word meant.
bool isUnlikelyIndonesianSlip(const char16_t* w, int n, int32_t found) {
    const WordList& list = wordLists[engineSettings.language];
    return languageRules(engineSettings.language).likelySlipsOnly &&
           typoCost(w, n, list.word(found), list.length(found)) > TWO_LIKELY_SLIPS;
}

// A word built from a stem of the list (menakwilkan, diacu) is meant as typed
// unless the correction is the likelier word: its slip and frequency cost
// less than the stem's frequency (membiat is membuat, though biat is listed).
bool isLikelierThanCorrection(int32_t stem, const char16_t* w, int n, int32_t found) {
    const WordList& list = wordLists[engineSettings.language];
    const float correction =
        typoCost(w, n, list.word(found), list.length(found)) + FREQUENCY_WEIGHT * std::log(float(found + 1));
    return FREQUENCY_WEIGHT * std::log(float(stem + 1)) <= correction;
}

// The likeliest word the typed one (lower case, n units) was meant to be, -1
// for none.
int32_t chooseCorrection(const char16_t* w, int n) {
    const int language = engineSettings.language;
    CorrectionCandidate candidates[CANDIDATE_CAPACITY];
    const int32_t count = findCorrectionCandidates(language, w, n <= 5 ? 1 : 2, candidates, CANDIDATE_CAPACITY);
    int32_t sounds[SOUND_CAPACITY];
    const int32_t soundCount = n >= SOUND_FROM ? findSoundAlikes(language, w, n, sounds, SOUND_CAPACITY) : 0;
    if (count == 0 && soundCount == 0) return -1;
    int32_t successors[MAX_SUCCESSORS];
    const int32_t successorCount = findSuccessors(language, typedWord.previousWordIndex, successors);
    const WordList& list = wordLists[language];
    int32_t best = -1;
    float bestCost = 0;
    // The words within reach of the distance rule that were weighed, with
    // their costs: the sound of the typed word may yet count against them.
    struct Weighed {
        int32_t word;
        float cost;
    };
    Weighed weighed[CANDIDATE_CAPACITY];
    int32_t weighedCount = 0;
    auto weigh = [&](int32_t word, int32_t distance, float bonus) {
        if (isOffensiveWord(list.word(word), list.length(word))) return; // never put in the user's mouth
        float cost = typoCost(w, n, list.word(word), list.length(word)) + FREQUENCY_WEIGHT * std::log(float(word + 1)) -
                     bonus;
        if (distance > 1) cost += FARTHER;
        if (weighedCount < CANDIDATE_CAPACITY) weighed[weighedCount++] = Weighed{word, cost};
        if (best < 0 || cost < bestCost) {
            best = word;
            bestCost = cost;
        }
    };
    // The successors first, then the others: a word's cost is at least its
    // frequency's and that of the cheapest edits its distance takes, so in
    // index order the words of a distance past the point where that bound
    // passes the best cost cannot win, and are not weighed.
    bool follows[CANDIDATE_CAPACITY] = {};
    for (int32_t s = 0; s < successorCount; ++s)
        for (int32_t k = 0; k < count; ++k)
            if (!follows[k] && u16eq(list.word(successors[s]), list.word(candidates[k].word))) {
                follows[k] = true;
                weigh(candidates[k].word, candidates[k].distance, FOLLOWS_PREVIOUS - SUCCESSOR_STEP * float(s));
                break;
            }
    for (int32_t distance = 1; distance <= 2; ++distance) {
        const float least = distance * TYPO_COST_LEAST + (distance > 1 ? FARTHER : 0.0f);
        for (int32_t k = 0; k < count; ++k) {
            if (candidates[k].distance != distance || follows[k]) continue;
            if (best >= 0 && least + FREQUENCY_WEIGHT * std::log(float(candidates[k].word + 1)) >= bestCost) break;
            weigh(candidates[k].word, distance, 0.0f);
        }
    }
    if (soundCount == 0) return best;

    // Spellings by sound a long way off in letters (thort, cubbard, stashun),
    // weighed by how close they come as spellings of the same sounds. A word
    // costs at least its frequency's share, and is measured only as far as
    // it could still win, or tell that the typed word's sounds are near it.
    // A word in reach may yet cost SOUNDS_APART more (below).
    const float reachBest = best >= 0 ? bestCost + SOUNDS_APART : 0.0f;
    const SpelledWord typedSounds = spellOut(w, n);
    int32_t soundBest = -1;
    float soundBestCost = 0;
    bool soundsNear = false;
    for (int32_t k = 0; k < soundCount; ++k) {
        const int32_t word = sounds[k];
        if (isOffensiveWord(list.word(word), list.length(word))) continue;
        float bonus = 0;
        for (int32_t s = 0; s < successorCount; ++s)
            if (u16eq(list.word(successors[s]), list.word(word))) {
                bonus = FOLLOWS_PREVIOUS - SUCCESSOR_STEP * float(s);
                break;
            }
        const float fixed = SOUND_BASE + FREQUENCY_WEIGHT * std::log(float(word + 1)) - bonus;
        float limit = SOUND_MOST;
        if (best >= 0 && reachBest - fixed < limit) limit = reachBest - fixed;
        if (soundBest >= 0 && soundBestCost - fixed < limit) limit = soundBestCost - fixed;
        if (!soundsNear && limit < SOUNDS_NEAR) limit = SOUNDS_NEAR;
        const float cost = soundSpellingCost(typedSounds, list.word(word), list.length(word), limit);
        if (cost <= SOUNDS_NEAR) soundsNear = true;
        if (cost > limit || cost > SOUND_MOST) continue;
        if (soundBest < 0 || fixed + cost < soundBestCost) {
            soundBest = word;
            soundBestCost = fixed + cost;
        }
    }
    if (soundBest < 0) return best;
    if (best < 0 || soundBestCost < bestCost) return soundBest;
    if (!soundsNear) return best;
    // A word of the typed word's sounds is near: a slip to a word of other
    // sounds is the less likely reading (wallit is wallet, not wait).
    char typedKey[SOUND_KEY_UNITS];
    soundKey(w, n, typedKey);
    best = soundBest;
    bestCost = soundBestCost;
    for (int32_t k = 0; k < weighedCount; ++k) {
        float cost = weighed[k].cost;
        if (cost >= bestCost) continue;
        char key[SOUND_KEY_UNITS];
        soundKey(list.word(weighed[k].word), list.length(weighed[k].word), key);
        if (std::strcmp(key, typedKey) != 0) cost += SOUNDS_APART;
        if (cost < bestCost) {
            best = weighed[k].word;
            bestCost = cost;
        }
    }
    return best;
}

// A capitalised word that either language's list holds is a name (Boston in
// Indonesian text, Jakarta in English) and is left alone.
bool isNameOfEitherList(const char16_t* folded) {
    for (int l = 0; l < languageCount; ++l)
        if (l != engineSettings.language && isWordListUsable(l) && findExactWord(l, folded) >= 0) return true;
    return false;
}

// The typed word is replaced by r: the record and the undo take it, out says
// what to send.
void replaceTypedWord(const char16_t* r, int32_t separatorCount, TypingDecision* out) {
    const int32_t n = typedWord.typedLength;
    u16copy(autocorrectUndo.undoTypedWord, WORD_SLOT_UNITS, typedWord.typedChars);
    autocorrectUndo.undoReplacementLength = u16len(r);
    autocorrectUndo.undoSeparatorCount = separatorCount;
    autocorrectUndo.undoPending = true;
    autocorrectUndo.undoPronoun = false;
    out->deleteUnits = n;
    u16copy(out->text, WORD_SLOT_UNITS, r);
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
    const bool startsSentence = typedWord.wordStartsSentence, placeUnknown = typedWord.wordPlaceUnknown;
    const bool autoCapital = typedWord.wordAutoCapital, ownCapital = typedWord.wordOwnCapital;
    // Recorded without suggestions: the separator that ended the word comes
    // next and makes them, and the replacement's own would cost the keystroke
    // a second search of the lists, the learned words' included.
    for (const char16_t* c = r; *c; ++c) recordTypedChar(*c);
    typedWord.wordStartsSentence = startsSentence;
    typedWord.wordPlaceUnknown = placeUnknown;
    typedWord.wordAutoCapital = autoCapital;
    typedWord.wordOwnCapital = ownCapital;
}

// English "i" and its contractions come out as I when the capitals are on.
bool capitaliseI(int32_t separatorCount, TypingDecision* out) {
    const int32_t n = typedWord.typedLength;
    if (!pronounCapitalised() || n < 1 || n > 4) return false;
    if (typedWord.typedChars[0] != u'i' || !isPronounI(typedWord.typedChars)) return false;
    char16_t r[WORD_SLOT_UNITS];
    u16copy(r, WORD_SLOT_UNITS, typedWord.typedChars);
    r[0] = u'I';
    replaceTypedWord(r, separatorCount, out);
    typedWord.wordAutoCapital = true; // the keyboard's, not the user's
    autocorrectUndo.undoPronoun = true;
    return true;
}

} // namespace

bool autocorrectWord(int32_t separatorCount, TypingDecision* out) {
    const int32_t n = typedWord.typedLength;
    if (engineSettings.privateTyping) return false; // a corrected password is a corrupted one
    if (typedWord.keptAsTyped) return false;
    if (capitaliseI(separatorCount, out)) return true;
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
    if (isKnownWord(w, n, isAsciiUpper(typed[0]))) return false;
    if (isAsciiUpper(typed[0]) && isNameOfEitherList(w)) return false;
    if (isAsciiUpper(typed[0]) && !typedWord.wordStartsSentence && !typedWord.wordPlaceUnknown)
        return false; // a capital within a sentence: a name the lists lack
    if (looksLikeAbbreviation(w, n)) return false;
    if (isFrequentEnglishWord(w)) return false;
    // Indonesian: a word of the list with a possessive or a particle
    // (rumahnya, bukulah) is spelled correctly; a stem with other affixes is
    // weighed against the correction (predict/morph.h).
    IndonesianStem stem;
    if (languageRules(engineSettings.language).affixes) stem = findIndonesianStem(w, n);
    if (stem.word >= 0 && !stem.affixed) return false;

    int32_t found = chooseCorrection(w, n);
    if (found < 0) return false;
    // In English an apostrophe typed in a word the list lacks marks letters
    // left out on purpose (rev'rend, hankerin'): a word without one would take
    // it away. (Indonesian writes do'a for doa.)
    if (languageRules(engineSettings.language).elisions && hasApostrophe(w) &&
        !hasApostrophe(wordLists[engineSettings.language].word(found)))
        return false;
    if (isUnlikelyIndonesianSlip(w, n, found)) return false;
    if (stem.word >= 0 && isLikelierThanCorrection(stem.word, w, n, found)) return false;

    char16_t r[WORD_SLOT_UNITS];
    u16copy(r, WORD_SLOT_UNITS, wordLists[engineSettings.language].word(found));
    if (isAsciiUpper(typed[0]) && isAsciiLower(r[0])) r[0] -= 32;
    if (pronounCapitalised() && isPronounI(r)) r[0] = u'I';
    replaceTypedWord(r, separatorCount, out);
    return true;
}

TypingDecision undoAutocorrect() {
    TypingDecision d;
    autocorrectUndo.undoPending = false;
    if (autocorrectUndo.undoPronoun) declinePronounCapital();
    d.deleteUnits = autocorrectUndo.undoReplacementLength + (autocorrectUndo.undoSeparatorCount != 0 ? 1 : 0);
    u16copy(d.text, WORD_SLOT_UNITS, autocorrectUndo.undoTypedWord);
    // The user keeps the word: it is not corrected again.
    retractLastWord();
    learnKeptWord(d.text, typedWordPlace());
    feedTypedText(d.text);
    typedWord.keptAsTyped = true;
    return d;
}

void discardAutocorrectUndo() {
    // The keyboard's I kept: the user wants it.
    if (autocorrectUndo.undoPending && autocorrectUndo.undoPronoun) typedWord.pronounsDeclined = 0;
    autocorrectUndo.undoPending = false;
}

void resetAutocorrect() { autocorrectUndo = AutocorrectUndo{}; }
