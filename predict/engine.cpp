// The prediction engine's events: the record follows, then the suggestions.
#include "predict/engine.h"

#include "base/text.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"

// Handed in by input/ before each event; kept here between them.
EngineSettings engineSettings;

void feedTypedChar(char16_t c) {
    if (isWordChar(c)) notePassedOver(c);
    if (recordTypedChar(c)) updateSuggestions();
}

void feedTypedText(const char16_t* text) {
    // One unit is a letter typed without a key of its own; more is a word
    // taken or brought back, which passes nothing over.
    if (text[0] && !text[1] && isWordChar(text[0])) notePassedOver(text[0]);
    bool kept = false;
    for (const char16_t* c = text; *c; ++c) kept = recordTypedChar(*c) || kept;
    if (kept) updateSuggestions();
}

void endWord() {
    recordWordEnd();
    updateSuggestions();
}

void endLine() {
    recordWordEnd();
    typedWord.sentencePlace = SentenceStart;
    updateSuggestions();
}

void clearTypedWord() {
    clearTypedRecord();
    typedWord.sentencePlace = SentenceUnknown;
    updateSuggestions();
}

void startField() {
    clearTypedRecord();
    // Another field may be another kind of writing: the capitals come again.
    typedWord.capitalsDeclined = 0;
    typedWord.pronounsDeclined = 0;
    typedWord.sentencePlace = SentenceStart;
    updateSuggestions();
}

bool applyAutoCapital(char16_t* c) {
    if (!isAsciiLower(*c) || !capitalComesNext()) return false;
    *c = char16_t(*c - 32);
    typedWord.autoCapital = true;
    return true;
}

void eraseTypedChar() {
    // A word erased back to nothing leaves the place it began at; an erased
    // separator leaves no telling what came before it.
    typedWord.keptAsTyped = false;
    if (typedWord.typedLength > 0) {
        typedWord.typedChars[--typedWord.typedLength] = 0;
        if (typedWord.typedLength == 0) {
            typedWord.sentencePlace = typedWord.wordStartsSentence ? SentenceStart : SentenceUnknown;
            typedWord.capitalDeclined = typedWord.autoCapital;
            typedWord.capitalsDeclined += typedWord.autoCapital;
            typedWord.autoCapital = false;
            typedWord.wordAutoCapital = false;
        }
    } else {
        typedWord.sentencePlace = SentenceUnknown;
    }
    updateSuggestions();
}

void resetEngineSettings() { engineSettings = EngineSettings{}; }
