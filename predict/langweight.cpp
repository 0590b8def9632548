// Language weights from the sentence and the word's letters.
//
//   [SECTION] letter models
//   [SECTION] a finished word's vote
//   [SECTION] weights
#include "predict/langweight.h"

#include <cmath>
#include <cstdlib>

#include "base/text.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/learned.h"
#include "predict/settings.h"

constexpr int LETTER_SYMBOLS = 28;          // a-z, the apostrophe (and digits, hyphens), the word's edge
constexpr int LETTER_EDGE = 27;
constexpr int LETTER_CELLS = LETTER_SYMBOLS * LETTER_SYMBOLS * LETTER_SYMBOLS;
constexpr int32_t LETTER_MODEL_WORDS = 30000; // the list's most frequent words make the model
constexpr float LETTER_SMOOTHING = 0.2f;      // added to every count of a context
constexpr float MAIN_HEAD_START = 1.5f;       // log-odds the main language starts a word with
constexpr float EVIDENCE_FADE = 0.6f;         // a finished word's vote counts this much less after each word
constexpr float VOTE_FLOOR = -3.0f;           // the most one word says against a language
constexpr float RANK_WEIGHT = 0.25f;          // per log step of a listed word's rank
constexpr float KNOWN_UNLISTED = -3.0f;       // a spelling the list lacks that the language knows
constexpr float UNKNOWN_WORD = -5.0f;         // a word the language does not know at all...
constexpr float LETTER_WEIGHT = 0.35f;        // ...weighed by its letters, this much a log step
constexpr float LETTER_SPAN = 6.0f;           // the most a finished word's letters count against a language
constexpr float TYPED_LETTER_SPAN = 2.5f;     // ...and the word being typed's: the sentence counts more

SentenceLanguages sentenceLanguages;

namespace {

struct LetterModel {
    float* logChance = nullptr; // LETTER_CELLS, by (two letters before, letter)
    uint32_t generation = 0;    // of the list it was counted from
};

LetterModel letterModels[LANGUAGE_CAPACITY];

int letterSymbol(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - u'a';
    if (c >= u'A' && c <= u'Z') return c - u'A';
    return 26;
}

// ------------------------------------------------------ [SECTION] letter models

void buildLetterModel(int language) {
    LetterModel& m = letterModels[language];
    const WordList& list = wordLists[language];
    if (!isWordListUsable(language)) {
        std::free(m.logChance);
        m = LetterModel{};
        return;
    }
    if (m.logChance && m.generation == list.generation) return;
    if (!m.logChance) m.logChance = static_cast<float*>(std::malloc(LETTER_CELLS * sizeof(float)));
    if (!m.logChance) return;
    float* counts = m.logChance; // counted in place, then turned into log chances
    for (int i = 0; i < LETTER_CELLS; ++i) counts[i] = 0;
    const int32_t words = list.wordCount < LETTER_MODEL_WORDS ? list.wordCount : LETTER_MODEL_WORDS;
    for (int32_t i = 0; i < words; ++i) {
        const char16_t* w = list.word(i);
        int a = LETTER_EDGE, b = LETTER_EDGE;
        for (; *w; ++w) {
            const int c = letterSymbol(*w);
            counts[(a * LETTER_SYMBOLS + b) * LETTER_SYMBOLS + c] += 1;
            a = b;
            b = c;
        }
        counts[(a * LETTER_SYMBOLS + b) * LETTER_SYMBOLS + LETTER_EDGE] += 1;
    }
    for (int context = 0; context < LETTER_SYMBOLS * LETTER_SYMBOLS; ++context) {
        float* row = counts + context * LETTER_SYMBOLS;
        float total = 0;
        for (int c = 0; c < LETTER_SYMBOLS; ++c) total += row[c];
        // The edge never follows the start, nor does anything follow the end:
        // those cells just take the smoothing.
        const float all = total + LETTER_SMOOTHING * LETTER_SYMBOLS;
        for (int c = 0; c < LETTER_SYMBOLS; ++c) row[c] = std::log((row[c] + LETTER_SMOOTHING) / all);
    }
    m.generation = list.generation;
}

const LetterModel* letterModel(int language) {
    if (!isLanguage(language) || !isWordListUsable(language)) return nullptr;
    LetterModel& m = letterModels[language];
    if (!m.logChance || m.generation != wordLists[language].generation) buildLetterModel(language);
    return m.logChance ? &m : nullptr;
}

float logSumExp(const float* v, int count) {
    float most = -1e30f;
    for (int i = 0; i < count; ++i)
        if (v[i] > most) most = v[i];
    if (most <= -1e29f) return most;
    float sum = 0;
    for (int i = 0; i < count; ++i) sum += std::exp(v[i] - most);
    return most + std::log(sum);
}

// ------------------------------------------------ [SECTION] a finished word's vote

// How well each language explains the word (log, unnormalised): a listed
// word by its rank, a known spelling, or the letters.
void explainWord(const char16_t* folded, int32_t n, float out[LANGUAGE_CAPACITY]) {
    float letters[LANGUAGE_CAPACITY];
    float bestLetters = -1e30f;
    for (int l = 0; l < languageCount; ++l) {
        letters[l] = -1e30f;
        if (!isWordListUsable(l)) continue;
        letters[l] = letterLogLikelihood(l, folded, n, true);
        if (letters[l] > bestLetters) bestLetters = letters[l];
    }
    for (int l = 0; l < languageCount; ++l) {
        out[l] = -1e30f;
        if (!isWordListUsable(l)) continue;
        const int32_t rank = n < WORD_SLOT_UNITS ? findExactWord(l, folded) : -1;
        if (rank >= 0) {
            out[l] = -RANK_WEIGHT * std::log(float(rank + 1));
        } else if ((engineSettings.learn && isLearnedWord(l, folded)) ||
                   findKnownSpelling(l, folded, n) == KnownSpelling::AnyCase) {
            out[l] = KNOWN_UNLISTED;
        } else {
            float d = letters[l] - bestLetters;
            if (d < -LETTER_SPAN / LETTER_WEIGHT) d = -LETTER_SPAN / LETTER_WEIGHT;
            out[l] = UNKNOWN_WORD + LETTER_WEIGHT * d;
        }
    }
}

} // namespace

float letterLogLikelihood(int language, const char16_t* folded, int32_t n, bool whole) {
    const LetterModel* m = letterModel(language);
    if (!m) return 0;
    float sum = 0;
    int a = LETTER_EDGE, b = LETTER_EDGE;
    for (int32_t i = 0; i < n; ++i) {
        const int c = letterSymbol(folded[i]);
        sum += m->logChance[(a * LETTER_SYMBOLS + b) * LETTER_SYMBOLS + c];
        a = b;
        b = c;
    }
    if (whole) sum += m->logChance[(a * LETTER_SYMBOLS + b) * LETTER_SYMBOLS + LETTER_EDGE];
    return sum;
}

void noteWordLanguage(const char16_t* folded, int32_t n, bool startsSentence) {
    if (startsSentence) resetSentenceLanguages();
    SentenceLanguages& s = sentenceLanguages;
    for (int l = 0; l < languageCount; ++l)
        s.previousWord[l] = isWordListUsable(l) && n < WORD_SLOT_UNITS ? findExactWord(l, folded) : -1;
    ++s.words;
    if (!languagesMixed()) return;
    float explained[LANGUAGE_CAPACITY];
    explainWord(folded, n, explained);
    const float all = logSumExp(explained, languageCount);
    for (int l = 0; l < languageCount; ++l) {
        float vote = explained[l] - all;
        if (vote < VOTE_FLOOR) vote = VOTE_FLOOR;
        s.evidence[l] = EVIDENCE_FADE * s.evidence[l] + vote;
    }
}

void resetSentenceLanguages() { sentenceLanguages = SentenceLanguages{}; }

// -------------------------------------------------------------- [SECTION] weights

bool languagesMixed() {
    if (!engineSettings.mixed) return false;
    int usable = 0;
    for (int l = 0; l < languageCount; ++l) usable += isWordListUsable(l);
    return usable > 1 && isWordListUsable(engineSettings.language);
}

void languageWeightsFor(const char16_t* folded, int32_t n, bool whole, bool sentenceStarts, float out[LANGUAGE_CAPACITY]) {
    if (!languagesMixed()) {
        for (int l = 0; l < languageCount; ++l) out[l] = l == engineSettings.language ? 1.0f : 0.0f;
        return;
    }
    // A word that starts a sentence owes nothing to the last one.
    float score[LANGUAGE_CAPACITY];
    float letters[LANGUAGE_CAPACITY];
    float bestLetters = -1e30f;
    for (int l = 0; l < languageCount; ++l) {
        score[l] = -1e30f;
        letters[l] = -1e30f;
        if (!isWordListUsable(l)) continue;
        score[l] = (sentenceStarts ? 0.0f : sentenceLanguages.evidence[l]) +
                   (l == engineSettings.language ? MAIN_HEAD_START : 0.0f);
        if (n > 0) {
            letters[l] = letterLogLikelihood(l, folded, n, whole);
            if (letters[l] > bestLetters) bestLetters = letters[l];
        }
    }
    if (n > 0)
        for (int l = 0; l < languageCount; ++l) {
            if (!isWordListUsable(l)) continue;
            float d = LETTER_WEIGHT * (letters[l] - bestLetters);
            score[l] += d < -TYPED_LETTER_SPAN ? -TYPED_LETTER_SPAN : d;
        }
    const float all = logSumExp(score, languageCount);
    for (int l = 0; l < languageCount; ++l) out[l] = isWordListUsable(l) ? std::exp(score[l] - all) : 0.0f;
}

void prepareLanguageWeights() {
    for (int l = 0; l < languageCount; ++l) buildLetterModel(l);
}

void resetLanguageWeights() {
    for (LetterModel& m : letterModels) {
        std::free(m.logChance);
        m = LetterModel{};
    }
    resetSentenceLanguages();
}
