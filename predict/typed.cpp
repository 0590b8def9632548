// The record of the word being typed.
//
// The keyboard cannot read the application's text, so input/typing.cpp tells
// the engine every character, named key and text it sends. Suggestions and
// autocorrect work only from this record.
#include "predict/typed.h"

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/index.h"
#include "predict/langweight.h"
#include "predict/learned.h"
#include "predict/settings.h"

TypedWord typedWord;

namespace {

// A finished word tells whether the user wants the sentence capitals: the
// keyboard's capital kept, or a capital typed at a sentence start, brings
// them back. English I says nothing about sentence starts, and a word all in
// capitals is not a sentence's capital.
void noteCapitalHabit(const char16_t* folded, int n) {
    const char16_t* w = typedWord.typedChars;
    const bool pronoun = languageRules(engineSettings.language).pronounI && isPronounI(folded);
    if (pronoun) {
        if (w[0] == u'I' && !typedWord.wordAutoCapital) typedWord.pronounsDeclined = 0;
        return;
    }
    const bool shouted = n >= 2 && isAsciiUpper(w[1]);
    if (typedWord.wordAutoCapital || (typedWord.wordOwnCapital && !shouted)) typedWord.capitalsDeclined = 0;
}

} // namespace

void clearTypedRecord() {
    typedWord.autoCapital = false;
    typedWord.typedLength = 0;
    typedWord.typedChars[0] = 0;
}

void recordWordEnd() {
    if (typedWord.typedLength > 0) {
        char16_t folded[WORD_SLOT_UNITS];
        int n = typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX;
        u16fold(folded, typedWord.typedChars, n);
        noteCapitalHabit(folded, n);
        typedWord.previousWordIndex = -1;
        // A joined word follows its last part (gara-gara hujan as gara hujan).
        const int32_t part = typedPartStart();
        if (wordLists[engineSettings.language].wordCount > 0)
            typedWord.previousWordIndex = findExactWord(engineSettings.language, folded + part);
        noteWordLanguage(folded + part, n - part, typedWord.wordStartsSentence);
        learnFinishedWord(typedWord.typedChars, n, typedWordPlace());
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
            typedWord.wordAutoCapital = typedWord.autoCapital;
            typedWord.wordOwnCapital = place == SentenceStart && isAsciiUpper(c) && !typedWord.autoCapital;
        }
        place = SentenceInside;
    } else if (c == u'.' || c == u'!' || c == u'?') {
        typedWord.titleMark = c == u'.' && place == SentenceInside &&
                              isTitleAbbreviation(typedWord.typedChars, typedWord.typedLength);
        place = SentenceMark;
    } else if (c == u' ') {
        if (place == SentenceMark) place = typedWord.titleMark ? SentenceAfterTitle : SentenceStart;
    } else if (c == u'\n') {
        place = SentenceStart;
    } else if (place == SentenceStart && (c == u'"' || c == u'(' || c == u'[' || c == u'\u201C')) {
        // an opening quote or bracket: the sentence starts inside it
    } else if (!(place == SentenceMark && (c == u'"' || c == u')' || c == u']'))) {
        place = SentenceInside;
    }
}

bool isTitleAbbreviation(const char16_t* w, int n) {
    if (n == 1) return isAsciiUpper(w[0]) && !typedWord.wordAutoCapital; // the keyboard's capital is no initial
    static const char16_t* const titles[] = {
        u"mr",   u"mrs", u"ms",  u"dr",   u"st", u"mt",   u"jr",  u"sr",   u"prof", u"rev",   u"capt",
        u"col",  u"gen", u"lt",  u"sgt",  u"hon", u"gov", u"messrs",      u"bpk",  u"bp",    u"sdr",
        u"sdri", u"ir",  u"drs", u"dra",  u"hj", u"kh",   u"ny",  u"nn",   u"tn",   u"yth",
    };
    if (n > 6) return false;
    char16_t folded[8];
    u16fold(folded, w, n);
    for (const char16_t* t : titles)
        if (u16eq(folded, t)) return true;
    return false;
}

bool capitalComesNext() {
    return engineSettings.autoCaps && !engineSettings.privateTyping && typedWord.typedLength == 0 &&
           (typedWord.sentencePlace == SentenceStart || typedWord.sentencePlace == SentenceAfterTitle) && !typedWord.capitalDeclined &&
           typedWord.capitalsDeclined < DECLINES_TO_STOP;
}

bool pronounCapitalised() {
    return engineSettings.autoCaps && languageRules(engineSettings.language).pronounI && typedWord.pronounsDeclined < DECLINES_TO_STOP;
}

void declinePronounCapital() { ++typedWord.pronounsDeclined; }

bool isPronounI(const char16_t* w) {
    static const char16_t* const forms[] = {u"i", u"i'm", u"i'll", u"i've", u"i'd"};
    for (const char16_t* f : forms)
        if (u16eq(w, f)) return true;
    return false;
}

bool recordTypedChar(char16_t c) {
    if (engineSettings.privateTyping) return false; // nothing typed into a password field is kept
    recordSentenceChar(c);
    // A hyphen within a word joins its parts into one (gara-gara, di-share,
    // meeting-nya): the word ends, and is weighed, as a whole.
    const bool joins = c == u'-' && typedWord.typedLength > 0 && typedWord.typedLength < TYPED_WORD_MAX;
    if (!isWordChar(c) && !joins) {
        recordWordEnd();
        return true;
    }
    typedWord.keptAsTyped = false; // another word now
    // A 32nd character reaches the application but not the record.
    if (typedWord.typedLength < TYPED_WORD_MAX) typedWord.typedChars[typedWord.typedLength++] = c;
    if (typedWord.typedLength > 1) typedWord.autoCapital = false; // only right after it is it declined
    typedWord.typedChars[typedWord.typedLength] = 0;
    return true;
}

WordPlace typedWordPlace() {
    return typedWord.wordStartsSentence ? WordPlace::StartsSentence
           : typedWord.wordPlaceUnknown ? WordPlace::Unknown
                                        : WordPlace::WithinSentence;
}

bool isWordChar(char16_t c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'\''; }

bool endsWordWithCorrection(char16_t c) {
    return !isAsciiLetter(c) && !isAsciiDigit(c) && c != u'\'' && c != u'_' && c != u'-';
}

int32_t typedPartStart() {
    int32_t from = typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX;
    while (from > 0 && typedWord.typedChars[from - 1] != u'-') --from;
    return from;
}

void resetWordContext() {
    typedWord.previousWordIndex = -1;
    forgetPreviousWord();
    clearTypedRecord();
}

void currentLanguageWeights(float out[LANGUAGE_CAPACITY]) {
    char16_t folded[WORD_SLOT_UNITS];
    const int32_t n = typedWord.typedLength < TYPED_WORD_MAX ? typedWord.typedLength : TYPED_WORD_MAX;
    u16fold(folded, typedWord.typedChars, n);
    const bool sentenceStarts =
        n > 0 ? typedWord.wordStartsSentence
              : typedWord.sentencePlace == SentenceStart || typedWord.sentencePlace == SentenceMark;
    languageWeightsFor(folded, n, false, sentenceStarts, out);
}

void resetTypedWord() { typedWord = TypedWord{}; }

