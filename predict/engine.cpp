// The prediction engine's events: the record follows, then the suggestions.
#include "predict/engine.h"

#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"

// Handed in by input/ before each event; kept here between them.
EngineSettings engineSettings;

void feedTypedChar(char16_t c) {
    if (recordTypedChar(c)) updateSuggestions();
}

void feedTypedText(const char16_t* text) {
    bool kept = false;
    for (const char16_t* c = text; *c; ++c) kept = recordTypedChar(*c) || kept;
    if (kept) updateSuggestions();
}

void endWord() {
    recordWordEnd();
    updateSuggestions();
}

void clearTypedWord() {
    clearTypedRecord();
    updateSuggestions();
}

void eraseTypedChar() {
    if (typedWord.typedLength > 0) typedWord.typedChars[--typedWord.typedLength] = 0;
    updateSuggestions();
}

void resetEngineSettings() { engineSettings = EngineSettings{}; }
