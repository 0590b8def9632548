// The correction a finished word would get (see correction.h): the
// candidates through the word index (predict/index.h), the likeliest by the
// slip's likelihood (predict/typo.h), the word's frequency and whether it
// usually follows the previous word; English words of five or more
// characters also by their sound (predict/phonetic.h). A frequent word a long
// way off loses to a less frequent one a likely slip away (bloking is
// blocking, not blowing), and after "mau", "mkan" is makan rather than akan.
// With both languages at once every language likely enough is searched.
#include "predict/correction.h"

#include <cmath>
#include <cstring>

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/langweight.h"
#include "predict/languages.h"
#include "predict/learned.h"
#include "predict/morph.h"
#include "predict/offensive.h"
#include "predict/phonetic.h"
#include "predict/settings.h"
#include "predict/typed.h"
#include "predict/typo.h"
#include "predict/wordforms.h"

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
constexpr int32_t MIXED_IN_SPELLING_FROM = 6; // units of the shortest known spelling of a language mixed in kept
// Both languages at once (predict/langweight.h):
constexpr float LIKELY_LANGUAGE = 0.5f;     // a word a language this likely knows is left alone
constexpr float CORRECTING_LANGUAGE = 0.5f; // a correction may go to a word of a language this likely
constexpr float LANGUAGE_COST = 2.0f;       // per log step of a language's weight, added to its corrections
// The confidence rule: the most a correction may cost and still replace the
// typed word, more for a longer word (more letters to slip on) and for a
// typed word whose letters are less like a word than the correction's; a
// costlier one is offered in the first slot instead. Measured on the typo
// sets and the dev texts (bench/README.md).
constexpr float LIKELY_CORRECTION = 8.0f;
constexpr float LIKELY_PER_LETTER = 1.2f;   // per letter past four
constexpr float LIKELY_PER_LETTER_STEP = 0.2f; // per log step the correction's letters are likelier
// A language whose poor spellers' words are often far from the word meant
// (without likelySlipsOnly: English) lets a correction among its frequent
// words replace within a wider bound; a rarer one, or a typed word of three
// letters (too few to tell a slip from another word), keeps the bound above.
constexpr float FREQUENT_CORRECTION = 9.5f;
constexpr float FREQUENT_PER_LETTER = 2.5f;  // per letter past four
constexpr float KEEP_NAME = 3.0f;           // what keeping a name under the keyboard's capital costs

namespace {

constexpr int CANDIDATE_CAPACITY = 64;
constexpr int SOUND_CAPACITY = 32;

// A spelling the spelling dictionaries accept (predict/known.h) counts as
// known, a name only when typed with a capital.
bool isSpelledWord(int language, const char16_t* w, int n, bool capitalised) {
    const KnownSpelling k = findKnownSpelling(language, w, n);
    return k == KnownSpelling::AnyCase || (capitalised && k == KnownSpelling::Capitalised);
}

// A known word, or a known word followed by 's (a possessive such as tom's,
// which is spelled correctly yet not in the list), or a known word inside
// apostrophes used as quote marks or a plural possessive ('the, officers'):
// correcting those would delete the user's apostrophe.
bool isKnownWord(int language, const char16_t* w, int n, bool capitalised) {
    if (!isWordListUsable(language)) return false;
    if (isLearnedWord(language, w)) return true;
    if (findExactWord(language, w) >= 0 || isSpelledWord(language, w, n, capitalised)) return true;
    if (n >= 3 && w[n - 2] == u'\'' && w[n - 1] == u's') {
        char16_t stem[WORD_SLOT_UNITS];
        u16copy(stem, n - 1, w); // the first n - 2 units
        if (findExactWord(language, stem) >= 0 || isSpelledWord(language, stem, n - 2, capitalised)) return true;
    }
    // An Indonesian possessive (rumahnya, rumahku) on a known spelling the
    // list lacks; the list's own words take theirs in predict/morph.h too.
    if (languageRules(language).affixes) {
        static const char16_t* const possessives[] = {u"nya", u"ku", u"mu"};
        for (const char16_t* p : possessives) {
            const int k = u16len(p);
            if (n - k < 3 || !u16eq(w + n - k, p)) continue;
            char16_t stem[WORD_SLOT_UNITS];
            u16copy(stem, n - k + 1, w);
            if (findExactWord(language, stem) >= 0 || isSpelledWord(language, stem, n - k, capitalised)) return true;
        }
    }
    int first = 0, end = n;
    while (first < end && w[first] == u'\'') ++first;
    while (end > first && w[end - 1] == u'\'') --end;
    if (first == 0 && end == n) return false;
    if (first == end) return true; // apostrophes only: nothing to correct
    char16_t core[WORD_SLOT_UNITS];
    u16copy(core, end - first + 1, w + first);
    return isKnownWord(language, core, end - first, capitalised);
}

bool hasApostrophe(const char16_t* w) {
    for (; *w; ++w)
        if (*w == u'\'') return true;
    return false;
}

// Chat writing shortens words to their consonants (yg, dgn, bgt, tdk): such a
// token is meant as typed, not a slip for a word near it.
bool looksLikeAbbreviation(int language, const char16_t* w, int n) {
    if (!languageRules(language).consonantShortcuts || n > 5) return false;
    for (int i = 0; i < n; ++i)
        if (isVowel(w[i])) return false;
    return true;
}

// Indonesian is written with English mixed in (keep, fine, mall, charger): a
// word among the English list's frequent ones that the Indonesian list lacks
// is meant as typed, and with both languages at once any word of the English
// list (repost, univ, branding). Few Indonesian slips make one (ada as ads).
bool isFrequentEnglishWord(const char16_t* folded) {
    const int mixedIn = languageByCode(languageRules(engineSettings.language).mixedIn);
    if (mixedIn < 0 || !isWordListUsable(mixedIn)) return false;
    const int32_t found = findExactWord(mixedIn, folded);
    return found >= 0 && (found < FREQUENT_ENGLISH_WORDS || engineSettings.mixed);
}

// A spelling the language mixed in accepts and its list lacks (meetup,
// hashtag, webinar, playlist: the English list comes from subtitles) is as
// often what Indonesian chat borrows: with both languages at once one of six
// letters or more is meant as typed, its correction only offered. A shorter
// one is too often where an Indonesian slip lands (peris for persis).
bool isMixedInSpelling(const char16_t* folded, int n) {
    if (!engineSettings.mixed || n < MIXED_IN_SPELLING_FROM) return false;
    const int mixedIn = languageByCode(languageRules(engineSettings.language).mixedIn);
    return mixedIn >= 0 && isWordListUsable(mixedIn) &&
           findKnownSpelling(mixedIn, folded, n) == KnownSpelling::AnyCase;
}

// A correction two edits away in Indonesian must be two likely slips: the
// foreign words of its texts (popcon, manpages) are two unlikely edits from a
// word of the list. English keeps them: its poor spellers' words are often
// that far from the word meant.
// A correction into a language mixed in takes the same care: its words are
// the main language's foreign ones.
bool isUnlikelyIndonesianSlip(int language, const char16_t* w, int n, int32_t found) {
    const WordList& list = wordLists[language];
    return (languageRules(language).likelySlipsOnly || languageRules(engineSettings.language).likelySlipsOnly ||
            language != engineSettings.language) &&
           typoCost(w, n, list.word(found), list.length(found)) > TWO_LIKELY_SLIPS;
}

// A word built from a stem of the list (menakwilkan, diacu) is meant as typed
// unless the correction is the likelier word: its slip and frequency cost
// less than the stem's frequency (membiat is membuat, though biat is listed).
bool isLikelierThanCorrection(int language, int32_t stem, const char16_t* w, int n, int32_t found) {
    const WordList& list = wordLists[language];
    const float correction =
        typoCost(w, n, list.word(found), list.length(found)) + FREQUENCY_WEIGHT * std::log(float(found + 1));
    return FREQUENCY_WEIGHT * std::log(float(stem + 1)) <= correction;
}

// The likeliest word of the language the typed one (lower case, n units) was
// meant to be, -1 for none; *costOut its cost (slip, frequency, the previous
// word). previous is the previous word's index in the language's list.
int32_t chooseCorrection(int language, int32_t previous, const char16_t* w, int n, float* costOut) {
    CorrectionCandidate candidates[CANDIDATE_CAPACITY];
    const int32_t count = findCorrectionCandidates(language, w, n <= 5 ? 1 : 2, candidates, CANDIDATE_CAPACITY);
    int32_t sounds[SOUND_CAPACITY];
    const int32_t soundCount = n >= SOUND_FROM ? findSoundAlikes(language, w, n, sounds, SOUND_CAPACITY) : 0;
    if (count == 0 && soundCount == 0) return -1;
    int32_t successors[MAX_SUCCESSORS];
    const int32_t successorCount = findSuccessors(language, previous, successors);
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
    *costOut = bestCost;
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
    if (best < 0 || soundBestCost < bestCost) {
        *costOut = soundBestCost;
        return soundBest;
    }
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
    *costOut = bestCost;
    return best;
}

// A capitalised word that either language's list holds is a name (Boston in
// Indonesian text, Jakarta in English) and is left alone.
bool isNameOfEitherList(const char16_t* folded) {
    for (int l = 0; l < languageCount; ++l)
        if (l != engineSettings.language && isWordListUsable(l) && findExactWord(l, folded) >= 0) return true;
    return false;
}

} // namespace

namespace {

// The known-word test of predict/wordforms.h for one language.
bool knownInLanguage(const char16_t* w, int32_t n, void* context) {
    const int language = *static_cast<const int*>(context);
    return findExactWord(language, w) >= 0 || isSpelledWord(language, w, n, false) ||
           (engineSettings.learn && isLearnedWord(language, w));
}

// Chat's forms of a word the language knows: a held letter (yaaa), laughter
// (wkwkwk), and in Indonesian a foreign stem with Indonesian affixes
// (di-share, filenya, downloadin); in English typed without its apostrophe
// (dont) when English is mixed into another main language: in its own
// writing the apostrophe is put back.
bool isChatFormIn(int language, const char16_t* w, int n) {
    int l = language;
    if (isElongatedWord(w, n, knownInLanguage, &l, languageRules(language).consonantShortcuts)) return true;
    if (isRepeatedSyllable(w, n)) return true;
    if (languageRules(language).affixes && isRegionalSpelling(w, n, knownInLanguage, &l)) return true;
    if (languageRules(language).affixes)
        for (int other = 0; other < languageCount; ++other)
            if (other != language && isWordListUsable(other) && isIndonesianAffixOnStem(w, n, knownInLanguage, &other))
                return true;
    char16_t withApostrophe[WORD_SLOT_UNITS + 2];
    if (languageRules(language).elisions && language != engineSettings.language &&
        isContractionWithoutApostrophe(w, n, knownInLanguage, &l, withApostrophe))
        return true;
    return false;
}

// A letter held three times or more (sooo, pleaseee, yesss) is emphasis,
// which no slip makes: with both languages at once, a word of the language
// mixed in so held is meant as typed however unlikely that language is here.
// (English text has no language mixed in, and its typos hold a letter too:
// adresss.)
bool isHeldInMixedIn(const char16_t* w, int n) {
    int mixedIn = languageByCode(languageRules(engineSettings.language).mixedIn);
    return mixedIn >= 0 && isWordListUsable(mixedIn) && isElongatedWord(w, n, knownInLanguage, &mixedIn);
}

bool hasHyphen(const char16_t* w) {
    for (; *w; ++w)
        if (*w == u'-') return true;
    return false;
}

// The previous word's index in a language's list.
int32_t previousWordIn(int language) {
    return language == engineSettings.language ? typedWord.previousWordIndex
                                               : sentenceLanguages.previousWord[language];
}

// The likeliest correction of w in the language, with the language's own
// guards; -1 for none, else *cost its cost.
int32_t correctionIn(int language, const char16_t* w, int n, const IndonesianStem& stem, float* cost) {
    const int32_t found = chooseCorrection(language, previousWordIn(language), w, n, cost);
    if (found < 0) return -1;
    // In English an apostrophe typed in a word the list lacks marks letters
    // left out on purpose (rev'rend, hankerin'): a word without one would take
    // it away. (Indonesian writes do'a for doa.)
    if (languageRules(language).elisions && hasApostrophe(w) && !hasApostrophe(wordLists[language].word(found)))
        return -1;
    if (isUnlikelyIndonesianSlip(language, w, n, found)) return -1;
    if (language == engineSettings.language && stem.word >= 0 &&
        isLikelierThanCorrection(language, stem.word, w, n, found))
        return -1;
    return found;
}

// The most the correction (word found of the language) of w (n units) may
// cost and still replace it.
float likelyCorrectionCost(const char16_t* w, int n, int language, int32_t found) {
    float typedLetters = -1e30f;
    for (int l = 0; l < languageCount; ++l)
        if (isWordListUsable(l)) {
            const float x = letterLogLikelihood(l, w, n, true);
            if (x > typedLetters) typedLetters = x;
        }
    const WordList& list = wordLists[language];
    const float gap = letterLogLikelihood(language, list.word(found), list.length(found), true) - typedLetters;
    const float past = float(n > 4 ? n - 4 : 0);
    const float bound = LIKELY_CORRECTION + LIKELY_PER_LETTER * past + LIKELY_PER_LETTER_STEP * gap;
    if (language != engineSettings.language || languageRules(language).likelySlipsOnly ||
        found >= FREQUENT_ENGLISH_WORDS || n < 4)
        return bound;
    const float frequent = FREQUENT_CORRECTION + FREQUENT_PER_LETTER * past;
    return frequent > bound ? frequent : bound;
}

} // namespace

namespace {

CorrectionDecision decide() {
    CorrectionDecision d;
    const int32_t n = typedWord.typedLength;
    const int main = engineSettings.language;
    if (engineSettings.privateTyping) return d; // a corrected password is a corrupted one
    if (typedWord.keptAsTyped) return d;
    if (!engineSettings.autocorrect || !isWordListUsable(main) || n < 3 || n > TYPED_WORD_MAX) return d;
    const char16_t* typed = typedWord.typedChars;
    if (isAsciiDigit(typed[0])) return d;

    // A capital first letter is allowed; a digit or a later capital (acronyms,
    // mixed-case names) leaves the word alone.
    char16_t w[WORD_SLOT_UNITS];
    w[0] = foldAscii(typed[0]);
    for (int i = 1; i < n; ++i) {
        if (isAsciiDigit(typed[i]) || isAsciiUpper(typed[i])) return d;
        w[i] = typed[i];
    }
    w[n] = 0;
    // The keyboard's capital at a sentence start says nothing of a name: the
    // user's own capital does.
    const bool capital = isAsciiUpper(typed[0]);
    const bool ownCapital = capital && !typedWord.wordAutoCapital;
    if (isKnownWord(main, w, n, ownCapital)) return d;
    if (ownCapital && isNameOfEitherList(w)) return d;
    if (capital && !typedWord.wordStartsSentence && !typedWord.wordPlaceUnknown)
        return d; // a capital within a sentence: a name the lists lack
    // Joined by a hyphen (gara-gara, di-share, well-known): one word, never
    // corrected half by half.
    if (hasHyphen(w)) return d;
    if (looksLikeAbbreviation(main, w, n)) return d;
    if (isFrequentEnglishWord(w)) return d;
    if (isChatFormIn(main, w, n)) return d;
    if (languagesMixed() && isHeldInMixedIn(w, n)) return d;
    // Indonesian: a word of the list with a possessive or a particle
    // (rumahnya, bukulah) is spelled correctly; a stem with other affixes is
    // weighed against the correction (predict/morph.h).
    IndonesianStem stem;
    if (languageRules(main).affixes) stem = findIndonesianStem(w, n);
    if (stem.word >= 0 && !stem.affixed) return d;

    // Known only weakly: a name under the keyboard's capital, or a word of a
    // language unlikely here. Keeping it costs as a correction does (its
    // frequency, its language's weight): only a likelier word replaces it
    // (Teh cat: the cat; minum teh stays).
    float weights[LANGUAGE_CAPACITY];
    languageWeightsFor(w, n, true, typedWord.wordStartsSentence, weights);
    const bool mixed = languagesMixed();
    float keepCost = TYPO_COST_UNREACHABLE;
    if (capital && !ownCapital && (isKnownWord(main, w, n, true) || isNameOfEitherList(w)))
        keepCost = KEEP_NAME;
    if (mixed && isMixedInSpelling(w, n)) keepCost = 0;
    if (mixed)
        for (int l = 0; l < languageCount; ++l) {
            if (l == main || !isWordListUsable(l)) continue;
            const int32_t rank = findExactWord(l, w);
            if (rank < 0 && !isKnownWord(l, w, n, ownCapital) && !isChatFormIn(l, w, n) &&
                !(languageRules(l).affixes && findIndonesianStem(w, n).word >= 0))
                continue;
            if (weights[l] >= LIKELY_LANGUAGE) return d;
            const float cost = FREQUENCY_WEIGHT * std::log(float((rank >= 0 ? rank : WORD_LIST_CAPACITY) + 1)) +
                               LANGUAGE_COST * -std::log(weights[l] > 1e-3f ? weights[l] : 1e-3f);
            if (cost < keepCost) keepCost = cost;
        }

    // The likeliest correction in every language likely enough, each
    // language's cost raised by how unlikely it is here. Another language
    // than the main one is searched only where the sentence so far speaks
    // it: its letters alone would send a typo of the main language there.
    float context[LANGUAGE_CAPACITY];
    if (mixed) languageWeightsFor(w, 0, false, typedWord.wordStartsSentence, context);
    int32_t found = -1, foundLanguage = main;
    float foundCost = 0;
    for (int l = 0; l < languageCount; ++l) {
        if (l != main && !(mixed && context[l] >= CORRECTING_LANGUAGE)) continue;
        float cost = 0;
        const int32_t c = correctionIn(l, w, n, stem, &cost);
        if (c < 0) continue;
        if (mixed) cost += LANGUAGE_COST * -std::log(weights[l] > 1e-3f ? weights[l] : 1e-3f);
        if (found < 0 || cost < foundCost) {
            found = c;
            foundLanguage = l;
            foundCost = cost;
        }
    }
    if (found < 0) return d;

    u16copy(d.text, WORD_SLOT_UNITS, wordLists[foundLanguage].word(found));
    if (capital && isAsciiLower(d.text[0])) d.text[0] -= 32;
    if (pronounCapitalised() && isPronounI(d.text)) d.text[0] = u'I';
    d.language = foundLanguage;
    d.cost = foundCost;
    // Replaced only when the typed word is no word here and the correction
    // is a likely slip; otherwise it is offered and the word stays as typed.
    d.kind = foundCost < keepCost && foundCost <= likelyCorrectionCost(w, n, foundLanguage, found)
                 ? CorrectionDecision::Replace
                 : CorrectionDecision::Offer;
    return d;
}

// What a decision depends on: the record, the settings, the sentence so far
// and the data (each list's parse, the known sets, what was learned). The
// suggestions ask at every letter and the word's end asks again: the second
// answer is the first.
struct DecisionKey {
    char16_t typed[TYPED_WORD_MAX + 1];
    int32_t numbers[12];
    float evidence[LANGUAGE_CAPACITY];
    int32_t previous[LANGUAGE_CAPACITY];
};

DecisionKey currentKey() {
    DecisionKey k;
    std::memset(&k, 0, sizeof k);
    u16copy(k.typed, TYPED_WORD_MAX + 1, typedWord.typedChars);
    const EngineSettings& e = engineSettings;
    uint32_t data = 0;
    for (int l = 0; l < languageCount; ++l)
        data = data * 31u + wordLists[l].generation * 7u + uint32_t(knownSetWordCount(l)) + learning.changes[l];
    const int32_t numbers[12] = {typedWord.typedLength, typedWord.previousWordIndex,
                                 typedWord.wordStartsSentence | typedWord.wordPlaceUnknown << 1 |
                                     typedWord.wordAutoCapital << 2 | typedWord.keptAsTyped << 3,
                                 typedWord.pronounsDeclined, e.language,
                                 e.predict | e.autocorrect << 1 | e.highlight << 2 | e.bigram << 3 | e.learn << 4 |
                                     e.autoCaps << 5 | e.mixed << 6 | e.privateTyping << 7,
                                 int32_t(data), sentenceLanguages.words, languageCount, 0, 0, 0};
    std::memcpy(k.numbers, numbers, sizeof numbers);
    for (int l = 0; l < languageCount; ++l) {
        k.evidence[l] = sentenceLanguages.evidence[l];
        k.previous[l] = sentenceLanguages.previousWord[l];
    }
    return k;
}

DecisionKey lastKey;
CorrectionDecision lastDecision;
bool lastValid = false;

} // namespace

bool peekCorrection(CorrectionDecision* out) {
    const DecisionKey k = currentKey();
    if (!lastValid || std::memcmp(&k, &lastKey, sizeof k) != 0) return false;
    *out = lastDecision;
    return true;
}

CorrectionDecision decideCorrection() {
    const DecisionKey k = currentKey();
    if (lastValid && std::memcmp(&k, &lastKey, sizeof k) == 0) return lastDecision;
    lastDecision = decide();
    lastKey = k;
    lastValid = true;
    return lastDecision;
}
