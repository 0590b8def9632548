// What the prediction engine is given and what it answers with: the settings
// it depends on and the privacy verdict, handed to it by input/ before each
// event, and the keystrokes a decision asks for.
#pragma once

#include <cstdint>

#include "predict/dictionary.h"

// The settings and the privacy verdict the engine was last handed.
struct EngineSettings {
    int32_t language = 0;      // a row of predict/languages.h: 0 Indonesian, 1 English
    bool predict = true;
    bool autocorrect = true;
    bool highlight = true;     // the unknown-word mark
    bool bigram = true;
    bool learn = true;         // the personal dictionary learns and is used
    bool autoCaps = true;      // sentence starts and English I come out capitalised
    bool mixed = true;         // every word is weighed in both languages (predict/langweight.h)
    bool privateTyping = false; // the input goes to a password field
};

extern EngineSettings engineSettings;

// What the application must receive: deleteUnits Backspaces, then text.
struct TypingDecision {
    int32_t deleteUnits = 0;
    char16_t text[WORD_SLOT_UNITS] = {};
};

void resetEngineSettings();
