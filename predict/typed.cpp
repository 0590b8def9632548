// The record of the word being typed.
//
// The keyboard cannot read the application's text, so input/typing.cpp tells
// the engine every character, named key and text it sends. Suggestions and
// autocorrect work only from this record.
#include "predict/typed.h"

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/learned.h"
#include "predict/settings.h"

TypedWord typedWord;

void clearTypedRecord() {
    typedWord.autoCapital = false;
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
}

void recordWordEnd() {
    if (typedWord.typedLength > 0) {
        char16_t folded[WORD_SLOT_UNITS];
        int n = typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX;
        for (int i = 0; i < n; ++i) folded[i] = foldAscii(typedWord.typedChars[i]);
        folded[n] = 0;
        typedWord.previousWordIndex = -1;
        if (wordLists[engineSettings.language].wordCount > 0)
            typedWord.previousWordIndex = findExactWord(engineSettings.language, folded);
        learnFinishedWord(typedWord.typedChars, n);
    }
    clearTypedRecord();
}

void recordSentenceChar(char16_t c) {
    int32_t& place = typedWord.sentencePlace;
    if (isWordChar(c)) {
        if (typedWord.typedLength == 0) {
            typedWord.wordStartsSentence = place == SentenceStart;
            typedWord.wordPlaceUnknown = place == SentenceUnknown;
            typedWord.capitalDeclined = false;
        }
        place = SentenceInside;
    } else if (c == u'.' || c == u'!' || c == u'?') {
        place = SentenceMark;
    } else if (c == u' ') {
        if (place == SentenceMark) place = SentenceStart;
    } else if (c == u'\n') {
        place = SentenceStart;
    } else if (!(place == SentenceMark && (c == u'"' || c == u')' || c == u']'))) {
        place = SentenceInside;
    }
}

bool capitalComesNext() {
    return engineSettings.autoCaps && !engineSettings.privateTyping && typedWord.typedLength == 0 &&
           typedWord.sentencePlace == SentenceStart && !typedWord.capitalDeclined;
}

bool isPronounI(const char16_t* w) {
    static const char16_t* const forms[] = {u"i", u"i'm", u"i'll", u"i've", u"i'd"};
    for (const char16_t* f : forms)
        if (u16eq(w, f)) return true;
    return false;
}

bool recordTypedChar(char16_t c) {
    if (engineSettings.privateTyping) return false; // nothing typed into a password field is kept
    recordSentenceChar(c);
    if (!isWordChar(c)) {
        recordWordEnd();
        return true;
    }
    // A 32nd character reaches the application but not the record.
    if (typedWord.typedLength < TYPED_WORD_MAX) typedWord.typedChars[typedWord.typedLength++] = c;
    if (typedWord.typedLength > 1) typedWord.autoCapital = false; // only right after it is it declined
    typedWord.typedChars[typedWord.typedLength] = 0;
    return true;
}

bool isWordChar(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'\''; }

bool endsWordWithCorrection(char16_t c) {
    return !isAsciiLetter(c) && !isAsciiDigit(c) && c != u'\'' && c != u'_';
}

void resetWordContext() {
    typedWord.previousWordIndex = -1;
    forgetPreviousWord();
    clearTypedRecord();
}

void resetTypedWord() { typedWord = TypedWord{}; }

