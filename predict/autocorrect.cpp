// Autocorrect of a finished word, and the one-Backspace undo.
//
// When a word of three or more characters that no likely language knows
// ends, the correction predict/correction.h decides on replaces it in the
// application before the separator is typed, or, not likely enough, is only
// offered (the suggestions show it first while the word is typed).
// The keystrokes of a correction and of its undo are sent by input/typing.cpp.
#include "predict/autocorrect.h"

#include "base/text.h"
#include "predict/correction.h"
#include "predict/engine.h"
#include "predict/learned.h"
#include "predict/settings.h"
#include "predict/typed.h"

AutocorrectUndo autocorrectUndo;

namespace {

// The typed word is replaced by r: the record and the undo take it, out says
// what to send.
void replaceTypedWord(const char16_t* r, int32_t separatorCount, TypingDecision* out) {
    const int32_t n = typedWord.typedLength;
    u16copy(autocorrectUndo.undoTypedWord, WORD_SLOT_UNITS, typedWord.typedChars);
    autocorrectUndo.undoReplacementLength = u16len(r);
    autocorrectUndo.undoSeparatorCount = separatorCount;
    autocorrectUndo.undoPending = true;
    autocorrectUndo.undoPronoun = false;
    out->deleteUnits = n;
    u16copy(out->text, WORD_SLOT_UNITS, r);
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
    const bool startsSentence = typedWord.wordStartsSentence, placeUnknown = typedWord.wordPlaceUnknown;
    const bool autoCapital = typedWord.wordAutoCapital, ownCapital = typedWord.wordOwnCapital;
    // Recorded without suggestions: the separator that ended the word comes
    // next and makes them, and the replacement's own would cost the keystroke
    // a second search of the lists, the learned words' included.
    for (const char16_t* c = r; *c; ++c) recordTypedChar(*c);
    typedWord.wordStartsSentence = startsSentence;
    typedWord.wordPlaceUnknown = placeUnknown;
    typedWord.wordAutoCapital = autoCapital;
    typedWord.wordOwnCapital = ownCapital;
}

// English "i" and its contractions come out as I when the capitals are on.
bool capitaliseI(int32_t separatorCount, TypingDecision* out) {
    const int32_t n = typedWord.typedLength;
    if (!pronounCapitalised() || n < 1 || n > 4) return false;
    if (typedWord.typedChars[0] != u'i' || !isPronounI(typedWord.typedChars)) return false;
    char16_t r[WORD_SLOT_UNITS];
    u16copy(r, WORD_SLOT_UNITS, typedWord.typedChars);
    r[0] = u'I';
    replaceTypedWord(r, separatorCount, out);
    typedWord.wordAutoCapital = true; // the keyboard's, not the user's
    autocorrectUndo.undoPronoun = true;
    return true;
}

} // namespace

bool autocorrectWord(int32_t separatorCount, TypingDecision* out) {
    if (engineSettings.privateTyping) return false;
    if (!typedWord.keptAsTyped && capitaliseI(separatorCount, out)) return true;
    const CorrectionDecision d = decideCorrection();
    if (d.kind != CorrectionDecision::Replace) return false;
    replaceTypedWord(d.text, separatorCount, out);
    return true;
}

TypingDecision undoAutocorrect() {
    TypingDecision d;
    autocorrectUndo.undoPending = false;
    if (autocorrectUndo.undoPronoun) declinePronounCapital();
    d.deleteUnits = autocorrectUndo.undoReplacementLength + (autocorrectUndo.undoSeparatorCount != 0 ? 1 : 0);
    u16copy(d.text, WORD_SLOT_UNITS, autocorrectUndo.undoTypedWord);
    // The user keeps the word: it is not corrected again.
    retractLastWord();
    learnKeptWord(d.text, typedWordPlace());
    feedTypedText(d.text);
    typedWord.keptAsTyped = true;
    return d;
}

void discardAutocorrectUndo() {
    // The keyboard's I kept: the user wants it.
    if (autocorrectUndo.undoPending && autocorrectUndo.undoPronoun) typedWord.pronounsDeclined = 0;
    autocorrectUndo.undoPending = false;
}

void resetAutocorrect() { autocorrectUndo = AutocorrectUndo{}; }
