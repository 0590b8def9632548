// Three completions or next-word predictions, the unknown-word mark, and
// what taking a suggestion means.
//
// The slots are derived state, recomputed from scratch from the typed word,
// the previous word, the settings and the dictionaries; only the words the
// user passed over while typing this word are remembered. Completions are the
// words with the typed prefix that usually follow the previous word, then
// the most frequent words with it (found through the word index,
// predict/index.h), three in all, none of them passed over; in Indonesian a
// listed word's possessive form fills a slot left once its ending is begun.
#include "predict/suggest.h"

#include <cmath>

#include "base/text.h"
#include "predict/correction.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/languages.h"
#include "predict/langweight.h"
#include "predict/learned.h"
#include "predict/offensive.h"
#include "predict/settings.h"
#include "predict/typed.h"

SuggestionState suggestions;

// Both languages at once (predict/langweight.h):
constexpr float PICKED_LANGUAGE = 0.25f; // a language this likely gives its words
constexpr float PICK_STEP = 1.2f;        // log steps a language's next pick counts less
constexpr float PICK_RARITY = 0.1f;      // ...and per log step of its frequency rank

namespace {

bool beginsWith(const char16_t* word, const char16_t* prefix, int n) {
    for (int i = 0; i < n; ++i)
        if (word[i] != prefix[i]) return false;
    return true;
}

// An offensive word is offered only once it is typed in full (typed units).
bool hiddenOffensive(const char16_t* word, int32_t typed) {
    const int32_t n = u16len(word);
    if (n <= typed) return false;
    char16_t folded[WORD_SLOT_UNITS];
    u16fold(folded, word, n);
    return isOffensiveWord(folded, n);
}

// The passed-over words shown at a typed length below the current one: those
// of an erased letter, and all of them once the word ends, are forgotten.
void forgetLaterPassedOver() {
    int32_t kept = 0;
    for (int32_t k = 0; k < suggestions.passedCount; ++k)
        if (suggestions.passedAt[k] < typedWord.typedLength) {
            if (kept != k) u16copy(suggestions.passedWords[kept], WORD_SLOT_UNITS, suggestions.passedWords[k]);
            suggestions.passedAt[kept++] = suggestions.passedAt[k];
        }
    suggestions.passedCount = kept;
}

// Whether the previous word tells what the typed one is: it is known,
// next-word prediction is on, and the typed word does not start another
// sentence (the pairs were counted within sentences).
bool previousWordIsContext(int32_t previous) {
    return engineSettings.bigram && previous >= 0 && !typedWord.wordStartsSentence;
}

// The words offered for the prefix (n units): those that usually follow the
// previous word and begin with it come first, in the table's order, even
// those less frequent than the three most frequent completions; those fill
// the slots left. A word passed over comes after the others, nor is one
// offered twice: the row stays full while words have the prefix.
int32_t offerCompletions(int language, int32_t previous, const char16_t* prefix, int n, const int32_t* completions,
                         int32_t count, const char16_t* const* passed, int32_t passedCount,
                         int32_t chosen[SUGGESTION_COUNT]) {
    const WordList& words = wordLists[language];
    int32_t kept = 0;
    bool passedToo = false;
    auto keep = [&](int32_t w) {
        if (hiddenOffensive(words.word(w), n)) return;
        for (int32_t k = 0; k < kept; ++k)
            if (u16eq(words.word(chosen[k]), words.word(w))) return;
        if (!passedToo)
            for (int32_t k = 0; k < passedCount; ++k)
                if (u16eq(passed[k], words.word(w))) return;
        chosen[kept++] = w;
    };
    int32_t successors[MAX_SUGGESTED_SUCCESSORS];
    const int32_t successorCount =
        previousWordIsContext(previous) ? findSuccessors(language, previous, successors, MAX_SUGGESTED_SUCCESSORS) : 0;
    for (int round = 0; round < 2 && kept < SUGGESTION_COUNT; ++round) {
        passedToo = round == 1;
        if (passedToo && passedCount == 0) break;
        for (int32_t s = 0; s < successorCount && kept < SUGGESTION_COUNT; ++s)
            if (words.length(successors[s]) >= n && beginsWith(words.word(successors[s]), prefix, n))
                keep(successors[s]);
        for (int32_t k = 0; k < count && kept < SUGGESTION_COUNT; ++k) keep(completions[k]);
    }
    return kept;
}

// The previous word's index in a language's list: the record's for the main
// language, the sentence's for the others.
int32_t previousWordIn(int language) {
    return language == engineSettings.language ? typedWord.previousWordIndex
                                               : sentenceLanguages.previousWord[language];
}

// Each language's picks, in its own order, merged into the slots by the
// languages' weights: a pick counts its language's weight (log), less a
// step for each pick before it of the same language and a little for its
// rarity. With one language weighing 1 its order is kept as it is.
struct LanguagePicks {
    int32_t words[SUGGESTION_COUNT];
    int32_t count = 0;
};

void mergePicks(const LanguagePicks* picks, const float* weights) {
    int32_t taken[LANGUAGE_CAPACITY] = {};
    int32_t filled = 0;
    while (filled < SUGGESTION_COUNT) {
        int best = -1;
        float bestScore = 0;
        for (int l = 0; l < languageCount; ++l) {
            if (taken[l] >= picks[l].count || weights[l] <= 0) continue;
            const float score = std::log(weights[l]) - PICK_STEP * float(taken[l]) -
                                PICK_RARITY * std::log(float(picks[l].words[taken[l]] + 1));
            if (best < 0 || score > bestScore) {
                best = l;
                bestScore = score;
            }
        }
        if (best < 0) break;
        const char16_t* w = wordLists[best].word(picks[best].words[taken[best]++]);
        bool twice = false;
        for (int32_t k = 0; k < filled && !twice; ++k) twice = u16eq(suggestions.suggestionTexts[k], w);
        if (!twice) u16copy(suggestions.suggestionTexts[filled++], WORD_SLOT_UNITS, w);
    }
}

} // namespace

bool suggestionRowShownFor(int32_t language, bool predict, bool highlight) {
    return (predict || highlight) && isWordListUsable(language);
}

bool suggestionsShown() {
    return suggestionRowShownFor(engineSettings.language, engineSettings.predict, engineSettings.highlight);
}

static void makeBuiltInSuggestions();
static void addLearnedSuggestions();

// A name is shown with its capital (John, Tehran): the main language's list
// holds it as a name (its known set marks it so), or, a word of other lists
// only, every one of them that holds it does. An English possessive is the
// name's (John's).
static bool isListedName(const char16_t* w) {
    int32_t n = u16len(w);
    char16_t stem[WORD_SLOT_UNITS];
    if (n >= 4 && w[n - 2] == u'\'' && w[n - 1] == u's') {
        u16copy(stem, n - 1, w);
        w = stem;
        n -= 2;
    }
    const int main = engineSettings.language;
    if (findExactWord(main, w) >= 0) return findKnownSpelling(main, w, n) == KnownSpelling::Capitalised;
    bool named = false;
    for (int language = 0; language < languageCount; ++language) {
        if (language == main) continue;
        const KnownSpelling k = findKnownSpelling(language, w, n);
        if (k == KnownSpelling::Capitalised) named = true;
        else if (k == KnownSpelling::AnyCase || findExactWord(language, w) >= 0) return false;
    }
    return named;
}

// Each word is shown as taking it would type it: with the typed word's
// capital, all in capitals after two or more typed so, with a capital at the
// start of a sentence, and English I as one.
static void followTypedCase() {
    const bool capital =
        typedWord.typedLength > 0 ? isAsciiUpper(typedWord.typedChars[0]) : capitalComesNext();
    int capitals = 0;
    bool shouted = true;
    for (int i = 0; i < typedWord.typedLength; ++i) {
        capitals += isAsciiUpper(typedWord.typedChars[i]);
        shouted = shouted && !isAsciiLower(typedWord.typedChars[i]);
    }
    shouted = shouted && capitals >= 2; // I' is not

    const bool pronoun = pronounCapitalised();
    for (auto& slot : suggestions.suggestionTexts) {
        if (shouted)
            for (char16_t* c = slot; *c; ++c) *c = isAsciiLower(*c) ? char16_t(*c - 32) : *c;
        else if ((capital || isListedName(slot)) && isAsciiLower(slot[0])) slot[0] = char16_t(slot[0] - 32);
        else if (pronoun && isPronounI(slot)) slot[0] = u'I';
    }
}

// The correction the word's end would make, or would offer, goes first,
// marked (surface/render.cpp), so the user sees it coming and can pick
// another; the other words move along, none shown twice.
static bool previewPending = false;

// now: work the decision out; otherwise show it only when already made.
static void showCorrection(bool now) {
    suggestions.correctionSlot = -1;
    suggestions.correctionReplaces = false;
    suggestions.keepSlot = 0;
    previewPending = false;
    if (!suggestionsShown() || engineSettings.privateTyping || typedWord.typedLength < 3 ||
        !engineSettings.autocorrect)
        return;
    CorrectionDecision d;
    if (now) {
        d = decideCorrection();
    } else if (!peekCorrection(&d)) {
        previewPending = true;
        return;
    }
    if (d.kind == CorrectionDecision::None) return;
    // A correction among the completions already is marked where it is.
    for (int32_t s = 0; s < SUGGESTION_COUNT; ++s)
        if (suggestions.suggestionTexts[s][0] && learnedSameWord(suggestions.suggestionTexts[s], d.text)) {
            suggestions.correctionSlot = s;
            suggestions.correctionReplaces = d.kind == CorrectionDecision::Replace;
            return;
        }
    // While words begin with the typed letters they keep the row (a
    // correction there would take the place of the word being typed);
    // once none does, the correction goes first.
    if (!suggestions.unknownWord) return;
    char16_t row[SUGGESTION_COUNT][WORD_SLOT_UNITS] = {};
    u16copy(row[0], WORD_SLOT_UNITS, d.text);
    int32_t filled = 1;
    // An unknown typed word keeps its red slot beside it, to be kept.
    if (suggestions.unknownWord && engineSettings.highlight) {
        suggestions.keepSlot = 1;
        filled = 2;
    }
    for (int32_t s = 0; s < SUGGESTION_COUNT && filled < SUGGESTION_COUNT; ++s) {
        const char16_t* w = suggestions.suggestionTexts[s];
        if (w[0] && !learnedSameWord(w, d.text)) u16copy(row[filled++], WORD_SLOT_UNITS, w);
    }
    for (int32_t s = 0; s < SUGGESTION_COUNT; ++s) u16copy(suggestions.suggestionTexts[s], WORD_SLOT_UNITS, row[s]);
    suggestions.correctionSlot = 0;
    suggestions.correctionReplaces = d.kind == CorrectionDecision::Replace;
}

void updateSuggestions() {
    makeBuiltInSuggestions();
    addLearnedSuggestions();
    followTypedCase();
    showCorrection(false);
}

bool correctionPreviewPending() { return previewPending; }

void showCorrectionPreview() {
    if (previewPending) showCorrection(true); // on the row as it stands: nothing moved it yet
}

void notePassedOver(char16_t c) {
    forgetLaterPassedOver();
    const int32_t at = typedWord.typedLength;
    if (!suggestionsShown() || engineSettings.privateTyping || at >= TYPED_WORD_MAX) return;
    const int32_t inPart = at - typedPartStart(); // the slots complete the part after a hyphen
    for (const auto& slot : suggestions.suggestionTexts) {
        if (!slot[0] || suggestions.passedCount == PASSED_OVER_CAPACITY) continue;
        // The same letter in another case may be the word in that case
        // (wahai shown, W typed for Wahai): not passed over.
        if (u16len(slot) > inPart && slot[inPart] != c && foldAscii(slot[inPart]) == foldAscii(c)) continue;
        // Nor a name shown with the capital the user did not type (John for
        // jo): typing on in lower case does not say it is not the word.
        if (inPart > 0 && isAsciiUpper(slot[0]) && isAsciiLower(typedWord.typedChars[at - inPart])) continue;
        u16fold(suggestions.passedWords[suggestions.passedCount], slot, u16len(slot));
        suggestions.passedAt[suggestions.passedCount++] = at;
    }
}

// A listed word typed in full and the start of a possessive or -lah after it
// (duitn, pelayanann, rumahk): the word with its ending (duitnya) takes a
// slot the completions left (after them, even those passed over). The lists
// leave such forms out, as autocorrect knows them from their stem, so no
// completion would offer them.
static bool offerPossessives(const char16_t* prefix, int n, const float* weights) {
    static const char16_t* const endings[] = {u"nya", u"ku", u"mu", u"lah"};
    constexpr int SHORTEST_STEM = 3;
    int32_t filled = 0;
    while (filled < SUGGESTION_COUNT && suggestions.suggestionTexts[filled][0]) ++filled;
    bool offered = false;
    for (int l = 0; l < languageCount && filled < SUGGESTION_COUNT; ++l) {
        if (!languageRules(l).affixes || weights[l] < PICKED_LANGUAGE || !isWordListUsable(l)) continue;
        for (const char16_t* ending : endings) {
            const int length = u16len(ending);
            for (int k = 1; k <= length && k < n && filled < SUGGESTION_COUNT; ++k) {
                const int stem = n - k;
                if (stem < SHORTEST_STEM || stem + length >= WORD_SLOT_UNITS || !beginsWith(prefix + stem, ending, k))
                    continue;
                char16_t word[WORD_SLOT_UNITS];
                u16copy(word, stem + 1, prefix);
                if (findExactWord(l, word) < 0) continue;
                u16copy(word + stem, WORD_SLOT_UNITS - stem, ending);
                bool twice = false;
                for (int32_t s = 0; s < filled && !twice; ++s) twice = u16eq(suggestions.suggestionTexts[s], word);
                if (twice) continue;
                u16copy(suggestions.suggestionTexts[filled++], WORD_SLOT_UNITS, word);
                offered = true;
            }
        }
    }
    return offered;
}

static void makeBuiltInSuggestions() {
    for (auto& slot : suggestions.suggestionTexts) slot[0] = 0;
    suggestions.unknownWord = false;
    forgetLaterPassedOver();
    if (!suggestionsShown() || engineSettings.privateTyping) return;
    // The sentence so far weighs the languages' words; the typed letters
    // choose among them already, and would let a few letters that look
    // foreign bring another language's words in.
    float weights[LANGUAGE_CAPACITY];
    const bool startsSentence = typedWord.typedLength > 0 ? typedWord.wordStartsSentence
                                                          : typedWord.sentencePlace == SentenceStart ||
                                                                typedWord.sentencePlace == SentenceMark;
    languageWeightsFor(u"", 0, false, startsSentence, weights);

    if (typedWord.typedLength == 0) {
        // The previous word's likeliest successors, unless a sentence starts
        // (the word before it ended another); the most frequent words fill
        // the slots they leave, and all three where the previous word is
        // unknown, absent or in the sentence before.
        if (!engineSettings.bigram) return;
        const bool sentenceStarts =
            typedWord.sentencePlace == SentenceStart || typedWord.sentencePlace == SentenceMark;
        LanguagePicks picks[LANGUAGE_CAPACITY];
        for (int l = 0; l < languageCount; ++l) {
            if (weights[l] < PICKED_LANGUAGE || !isWordListUsable(l)) continue;
            const WordList& list = wordLists[l];
            int32_t next[SUGGESTION_COUNT];
            const int32_t previous = previousWordIn(l);
            const int32_t count = previous >= 0 && !sentenceStarts ? findSuccessors(l, previous, next, SUGGESTION_COUNT) : 0;
            LanguagePicks& p = picks[l];
            auto pick = [&](int32_t w) {
                if (hiddenOffensive(list.word(w), 0)) return;
                for (int32_t k = 0; k < p.count; ++k)
                    if (p.words[k] == w) return;
                p.words[p.count++] = w;
            };
            for (int32_t k = 0; k < count; ++k) pick(next[k]);
            for (int32_t w = 0; w < list.wordCount && p.count < SUGGESTION_COUNT; ++w) pick(w);
        }
        mergePicks(picks, weights);
        return;
    }

    // After a hyphen the part after it is completed, and right after it the
    // part before comes first: reduplication (gara-gara, kupu-kupu).
    char16_t prefix[WORD_SLOT_UNITS];
    const int32_t from = typedPartStart();
    int n = (typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX) - from;
    u16fold(prefix, typedWord.typedChars + from, n);
    if (n == 0) {
        int32_t before = from - 1;
        while (before > 0 && typedWord.typedChars[before - 1] != u'-') --before;
        if (from - 1 - before > 0) u16fold(suggestions.suggestionTexts[0], typedWord.typedChars + before, from - 1 - before);
        return;
    }
    // Only the passed-over words with the prefix can take a place, so as many
    // more completions are looked up (and two for words listed twice).
    const char16_t* passed[PASSED_OVER_CAPACITY];
    int32_t passedCount = 0;
    for (int32_t k = 0; k < suggestions.passedCount; ++k)
        if (beginsWith(suggestions.passedWords[k], prefix, n)) passed[passedCount++] = suggestions.passedWords[k];
    // A few more take the place of offensive words, which wait until typed in full.
    constexpr int32_t HIDDEN_SPARE = 3;
    int32_t candidates[SUGGESTION_COUNT + 2 + PASSED_OVER_CAPACITY + HIDDEN_SPARE];
    const int32_t wanted = (passedCount > 0 ? SUGGESTION_COUNT + 2 + passedCount : SUGGESTION_COUNT) + HIDDEN_SPARE;
    LanguagePicks picks[LANGUAGE_CAPACITY];
    bool any = false;
    for (int l = 0; l < languageCount; ++l) {
        if (weights[l] < PICKED_LANGUAGE || !isWordListUsable(l)) continue;
        const int32_t count = findCompletions(l, prefix, n, candidates, wanted);
        any = any || count > 0;
        if (count >= 1)
            picks[l].count = offerCompletions(l, previousWordIn(l), prefix, n, candidates, count, passed, passedCount,
                                              picks[l].words);
    }
    mergePicks(picks, weights);
    if (offerPossessives(prefix, n, weights)) any = true;
    // A single unknown character is not flagged.
    if (typedWord.typedLength >= 2 && !any) suggestions.unknownWord = true;
}

SuggestionChoice chooseSuggestion(int32_t slot) {
    SuggestionChoice choice;
    if (slot == suggestions.keepSlot && engineSettings.highlight && suggestions.unknownWord && typedWord.typedLength > 0 &&
        suggestions.suggestionTexts[slot][0] == 0) {
        choice.kind = SuggestionChoice::KeepTyped;
        learnKeptWord(typedWord.typedChars, typedWordPlace());
        return choice;
    }
    if (slot < 0 || slot >= SUGGESTION_COUNT || suggestions.suggestionTexts[slot][0] == 0) return choice;
    choice.kind = SuggestionChoice::Replace;
    u16copy(choice.word, WORD_SLOT_UNITS, suggestions.suggestionTexts[slot]);
    const int32_t from = typedPartStart();
    choice.deleteUnits = typedWord.typedLength - from;
    // Only the first letter's case is carried over.
    if (choice.deleteUnits > 0 && isAsciiUpper(typedWord.typedChars[from]) && isAsciiLower(choice.word[0]))
        choice.word[0] -= 32;
    return choice;
}

// A learned word passed over is not offered again, as a built-in one is not;
// but a capital typed first passes over none of the words shown before it:
// one of them may be the word, wanted with the capital.
static bool learnedPassedOver(const char16_t* folded) {
    const bool capitalFirst = typedWord.typedLength > 0 && isAsciiUpper(typedWord.typedChars[0]);
    for (int32_t k = 0; k < suggestions.passedCount; ++k)
        if (suggestions.passedAt[k] < typedWord.typedLength && !(capitalFirst && suggestions.passedAt[k] == 0) &&
            u16eq(suggestions.passedWords[k], folded))
            return true;
    return false;
}

// The learned words that followed the previous word (right after a word: the
// pairs typed twice or more, or lately) first, then the built-in words that
// usually follow it, then the other learned words (the pairs typed once) and
// built-in ones, at most LEARNED_SLOTS learned ones in all: a learned word
// the user has not written after this one is weaker evidence than the
// table's. A learned word also lifts the unknown-word mark.
static void addLearnedSuggestions() {
    if (!engineSettings.learn || engineSettings.privateTyping || !suggestionsShown()) return;
    const char16_t* learned[LEARNED_SLOTS];
    bool followers[LEARNED_SLOTS] = {};
    int32_t count = 0;
    if (typedWord.typedLength == 0) {
        if (engineSettings.bigram)
            count = findLearnedSuccessors(engineSettings.language, learned, followers,
                                          typedWord.sentencePlace == SentenceStart);
    } else {
        bool anyKnown = false;
        const int32_t from = typedPartStart();
        const int32_t n = (typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX) - from;
        if (n > 0)
            count = findLearnedCompletions(engineSettings.language, typedWord.typedChars + from, n, learned, &anyKnown,
                                           followers, learnedPassedOver, typedWordPlace());
        if (anyKnown) suggestions.unknownWord = false;
    }
    // A built-in word the user writes as a name is shown so.
    for (auto& slot : suggestions.suggestionTexts)
        if (slot[0])
            if (const char16_t* form = learnedForm(engineSettings.language, slot)) u16copy(slot, WORD_SLOT_UNITS, form);
    if (count == 0) return;
    // Which built-in suggestions are usual successors of the previous word
    // (none of a word that starts a sentence: that word ended another).
    bool successor[SUGGESTION_COUNT] = {};
    const bool startsSentence = typedWord.typedLength == 0 ? typedWord.sentencePlace == SentenceStart : typedWord.wordStartsSentence;
    if (engineSettings.bigram && typedWord.previousWordIndex >= 0 && !startsSentence) {
        int32_t next[MAX_SUGGESTED_SUCCESSORS]; // as deep as the completions look
        const int32_t nextCount = findSuccessors(engineSettings.language, typedWord.previousWordIndex, next,
                                                 MAX_SUGGESTED_SUCCESSORS);
        for (int32_t s = 0; s < SUGGESTION_COUNT; ++s) {
            if (suggestions.suggestionTexts[s][0] == 0) continue;
            char16_t folded[WORD_SLOT_UNITS];
            u16fold(folded, suggestions.suggestionTexts[s], u16len(suggestions.suggestionTexts[s]));
            const int32_t w = findExactWord(engineSettings.language, folded);
            for (int32_t k = 0; k < nextCount && !successor[s]; ++k) successor[s] = w >= 0 && next[k] == w;
        }
    }
    char16_t merged[SUGGESTION_COUNT][WORD_SLOT_UNITS];
    int32_t used = 0;
    auto add = [&](const char16_t* w) {
        if (w[0] == 0 || used >= SUGGESTION_COUNT || hiddenOffensive(w, typedWord.typedLength)) return;
        for (int32_t k = 0; k < used; ++k)
            if (learnedSameWord(merged[k], w)) return;
        u16copy(merged[used++], WORD_SLOT_UNITS, w);
    };
    for (int32_t k = 0; k < count; ++k)
        if (followers[k]) add(learned[k]);
    for (int32_t s = 0; s < SUGGESTION_COUNT; ++s)
        if (successor[s]) add(suggestions.suggestionTexts[s]);
    // The rest by how much the user writes each, lately most, and the
    // built-in order among the words never learned.
    const char16_t* rest[LEARNED_SLOTS + SUGGESTION_COUNT];
    uint64_t restWeight[LEARNED_SLOTS + SUGGESTION_COUNT];
    int32_t restCount = 0;
    auto offer = [&](const char16_t* w) {
        if (w[0] == 0) return;
        // Right after a word the rest are pairs typed once, already in their order.
        const uint64_t weight = typedWord.typedLength > 0 ? learnedWordWeight(engineSettings.language, w) : 0;
        int32_t at = restCount++;
        while (at > 0 && restWeight[at - 1] < weight) {
            rest[at] = rest[at - 1];
            restWeight[at] = restWeight[at - 1];
            --at;
        }
        rest[at] = w;
        restWeight[at] = weight;
    };
    for (int32_t k = 0; k < count; ++k)
        if (!followers[k]) offer(learned[k]);
    for (int32_t s = 0; s < SUGGESTION_COUNT; ++s)
        if (!successor[s]) offer(suggestions.suggestionTexts[s]);
    for (int32_t k = 0; k < restCount; ++k) add(rest[k]);
    for (int32_t s = 0; s < SUGGESTION_COUNT; ++s)
        u16copy(suggestions.suggestionTexts[s], WORD_SLOT_UNITS, s < used ? merged[s] : u"");
}

void resetSuggestions() {
    suggestions = SuggestionState{};
    previewPending = false;
    dropWordIndexes();
}
