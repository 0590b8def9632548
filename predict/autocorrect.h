// Autocorrect of a finished word and its one-Backspace undo.
#pragma once

#include <cstdint>

#include "predict/settings.h"

// The last correction, kept for its one-Backspace undo.
struct AutocorrectUndo {
    bool undoPending = false;
    bool undoPronoun = false; // the correction was the capital of English I
    char16_t undoTypedWord[32] = {};
    int32_t undoReplacementLength = 0;
    int32_t undoSeparatorCount = 0;
};

extern AutocorrectUndo autocorrectUndo;

// The typed word ends with separatorCount separators to come: when it is to
// be corrected, the record and the undo take the replacement and out says
// what to send; false leaves the word as typed.
bool autocorrectWord(int32_t separatorCount, TypingDecision* out);
// The Backspace right after a correction: what brings the typed word back.
TypingDecision undoAutocorrect();
inline bool correctionUndoable() { return autocorrectUndo.undoPending; }
void discardAutocorrectUndo();


void resetAutocorrect();
