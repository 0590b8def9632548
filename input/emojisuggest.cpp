// The suggestion row's emoji slot, and typing the panel's entries.
#include "input/emojisuggest.h"

#include "base/text.h"
#include "emoji/panel.h"
#include "input/privacy.h"
#include "predict/engine.h"
#include "predict/languages.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "surface/keytable.h"
#include "surface/state.h"

namespace {

// The word being typed, kept after it ends: "the word just typed" until the
// next word or an emoji.
char16_t lastWord[TYPED_WORD_MAX + 1] = {};
int32_t lastWordLength = 0;

} // namespace

void updateEmojiSuggestion() {
    if (typedWord.typedLength > 0) {
        lastWordLength = typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX;
        for (int32_t i = 0; i < lastWordLength; ++i) lastWord[i] = typedWord.typedChars[i];
        lastWord[lastWordLength] = 0;
    }
    int32_t offered = -1;
    if (app.emojiSuggestEnabled && !typingIsPrivate() && lastWordLength > 0) {
        // The annotations are Indonesian and English: their rows' weights.
        float weights[LANGUAGE_CAPACITY] = {};
        currentLanguageWeights(weights);
        const int32_t id = languageByCode("id"), en = languageByCode("en");
        const float annotated[2] = {id >= 0 ? weights[id] : 0.0f, en >= 0 ? weights[en] : 0.0f};
        offered = emojiForKeyword(lastWord, lastWordLength, annotated);
    }
    if (offered == suggestedEmoji) return;
    suggestedEmoji = offered;
    if (keyTable.keyCount > 0) invalidateKeysOfKind(EmojiSuggestion);
}

void forgetEmojiWord() {
    lastWordLength = 0;
    lastWord[0] = 0;
}

