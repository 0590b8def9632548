// Autocorrect of a finished word and its one-Backspace undo.
#pragma once

#include <cstdint>

struct AutocorrectUndo {
    bool undoPending = false;
    char16_t undoTypedWord[32] = {};
    int32_t undoReplacementLength = 0;
    int32_t undoSeparatorCount = 0;
};

extern AutocorrectUndo autocorrectUndo;

void autocorrectWord(int32_t separatorCount);
// Restricted Damerau-Levenshtein; maxDistance + 1 once it is exceeded.
int32_t editDistance(const char16_t* a, const char16_t* b, int32_t maxDistance);
void undoAutocorrect();
void discardAutocorrectUndo();

void resetAutocorrect();
