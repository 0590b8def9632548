// Three completions or next-word predictions, the unknown-word mark, and the
// acceptance of a suggestion.
//
// The slots are derived state, recomputed from scratch from the typed word,
// the previous word, the settings and the dictionaries. Completions are the
// three most frequent words with the typed prefix (found through the word
// index, predict/index.h), with those that usually follow the previous word
// moved to the front.
#include "predict/suggest.h"

#include "app/state.h"
#include "base/text.h"
#include "input/privacy.h"
#include "platform/keys.h"
#include "predict/autocorrect.h"
#include "predict/index.h"
#include "predict/typed.h"
#include "surface/keytable.h"

SuggestionState suggestions;

namespace {

bool suggestionsShown() {
    return (app.predictEnabled || app.highlightEnabled) && isWordListUsable(app.language);
}

// Moves, stably, the candidates that follow the previous word to the front.
void promoteSuccessors(const int32_t* candidates, int32_t count) {
    int32_t successors[MAX_SUCCESSORS];
    int32_t successorCount = findSuccessors(typedWord.previousWordIndex, successors);
    if (successorCount == 0) return;
    const WordList& words = wordLists[app.language];
    bool follows[SUGGESTION_COUNT] = {};
    for (int k = 0; k < count; ++k)
        for (int s = 0; s < successorCount && !follows[k]; ++s)
            follows[k] = u16eq(words.word(candidates[k]), words.word(successors[s]));
    int slot = 0;
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < count; ++k)
            if (follows[k] == (pass == 0))
                u16copy(suggestions.suggestionTexts[slot++], WORD_SLOT_UNITS, words.word(candidates[k]));
}

} // namespace

void refreshSuggestions() {
    for (auto& slot : suggestions.suggestionTexts) slot[0] = 0;
    suggestions.unknownWord = false;
    if (!suggestionsShown() || typingIsPrivate()) return;
    const WordList& words = wordLists[app.language];

    if (typedWord.typedLength == 0) {
        if (!app.bigramEnabled || typedWord.previousWordIndex < 0) return;
        int32_t next[MAX_SUCCESSORS];
        int32_t count = findSuccessors(typedWord.previousWordIndex, next);
        for (int k = 0; k < count && k < SUGGESTION_COUNT; ++k)
            u16copy(suggestions.suggestionTexts[k], WORD_SLOT_UNITS, words.word(next[k]));
        return;
    }

    char16_t prefix[WORD_SLOT_UNITS];
    int n = typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX;
    for (int i = 0; i < n; ++i) prefix[i] = foldAscii(typedWord.typedChars[i]);
    prefix[n] = 0;
    int32_t candidates[SUGGESTION_COUNT];
    int32_t count = findCompletions(app.language, prefix, n, candidates);
    for (int k = 0; k < count; ++k)
        u16copy(suggestions.suggestionTexts[k], WORD_SLOT_UNITS, words.word(candidates[k]));
    if (count >= 2 && app.bigramEnabled && typedWord.previousWordIndex >= 0)
        promoteSuccessors(candidates, count);
    // A single unknown character is not flagged.
    if (typedWord.typedLength >= 2 && count == 0) suggestions.unknownWord = true;
}

void acceptSuggestion(int32_t slot) {
    discardAutocorrectUndo();
    if (slot == 0 && app.highlightEnabled && suggestions.unknownWord && typedWord.typedLength > 0) {
        typeText(u" "); // the unknown word stays as typed; the space ends it
        return;
    }
    if (slot < 0 || slot >= SUGGESTION_COUNT || suggestions.suggestionTexts[slot][0] == 0) return;
    char16_t word[WORD_SLOT_UNITS];
    u16copy(word, WORD_SLOT_UNITS, suggestions.suggestionTexts[slot]);
    int32_t n = typedWord.typedLength;
    // Only the first letter's case is carried over.
    if (n > 0 && isAsciiUpper(typedWord.typedChars[0]) && isAsciiLower(word[0])) word[0] -= 32;
    for (int i = 0; i < n; ++i) pressVirtualKey(vk::BACK);
    typeText(word);
    typeText(u" ");
}

void repaintSuggestionKeys() {
    if (!suggestionsShown() || keyTable.keyCount == 0) return;
    invalidateKeysOfKind(Suggestion);
}

void resetSuggestions() {
    suggestions = SuggestionState{};
    dropWordIndexes();
}
