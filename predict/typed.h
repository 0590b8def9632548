// The record of the word being typed. input/typing.cpp sends what is typed
// and tells the engine (predict/engine.h), so that the record stays in step
// with the application.
#pragma once

#include <cstdint>

#include "predict/learned.h"

constexpr int TYPED_WORD_MAX = 31;

// Where the next character falls in its sentence, as far as what was sent
// tells: the keyboard cannot read the application's text.
enum SentencePlace : int32_t {
    SentenceUnknown, // the caret may have moved, or a separator was erased
    SentenceStart,   // a new field, after Enter, or after . ! ? and a space
    SentenceMark,    // right after . ! ? (and closing quotes or brackets)
    SentenceInside,
    SentenceAfterTitle, // after a title's full stop and a space (Mr. Dr. Bpk.): a name comes next
};

// The word being typed and the previous word, as the engine records them.
struct TypedWord {
    char16_t typedChars[TYPED_WORD_MAX + 1] = {}; // as typed, NUL-terminated
    int32_t typedLength = 0;
    int32_t previousWordIndex = -1; // last finished dictionary word, -1 none
    int32_t sentencePlace = SentenceStart;
    bool titleMark = false;          // the full stop of SentenceMark ended a title (Mr, Dr, Bpk)
    bool wordStartsSentence = false; // the word being typed began at a sentence start
    bool wordPlaceUnknown = false;   // ...or where the sentence place was unknown
    bool autoCapital = false;        // ...with a capital the keyboard gave it
    bool capitalDeclined = false;    // that capital was erased: the next letter stays lower case
    bool keptAsTyped = false;        // ...brought back by undoing its correction: not corrected again
    bool wordAutoCapital = false;    // the word began with the keyboard's capital, still there
    bool wordOwnCapital = false;     // the word began a sentence with a capital the user typed
    // The user's habit, kept until another field or a restart: automatic
    // capitals (and English I) declined since one was last kept or the user
    // typed one; at DECLINES_TO_STOP they stop coming.
    int32_t capitalsDeclined = 0;
    int32_t pronounsDeclined = 0;
};

constexpr int32_t DECLINES_TO_STOP = 2;

extern TypedWord typedWord;

bool isWordChar(char16_t c);
// Where the word being typed (or just ended) began.
WordPlace typedWordPlace();
// Neither a letter, a digit, an apostrophe, an underscore nor a hyphen (which
// joins the parts of a word, predict/typed.cpp): a character that ends a
// word and may correct it first.
bool endsWordWithCorrection(char16_t c);
// Where the part of the typed word after its last hyphen begins (0 without
// one): completions complete that part.
int32_t typedPartStart();
// The record's own steps; the events of predict/engine.h run them and then
// make the suggestions. False when nothing is kept (a password field).
bool recordTypedChar(char16_t c);
// The finished word becomes the previous word (its index, -1 when unknown).
void recordWordEnd();
void clearTypedRecord();
void resetWordContext();
// What a sent character does to the sentence place.
void recordSentenceChar(char16_t c);
// A word (n units) that a full stop makes a title or an initial, not a
// sentence's end: Mr, Mrs, Dr, St, Prof and the like, Indonesian Bpk, Sdr,
// Ir, and a single capital the user typed.
bool isTitleAbbreviation(const char16_t* w, int n);
// The next letter comes out as a capital without a Shift: it starts a
// sentence, and the capitals are on.
bool capitalComesNext();
// English I and its contractions come out as I: the capitals are on and the
// user has not declined that one again and again.
bool pronounCapitalised();
// Backspace right after the keyboard's I: declined, as the sentence capitals are.
void declinePronounCapital();
// The English pronoun I and its contractions in lower case, as the word list
// holds them: with the capitals on they come out as I, I'm, I'll, I've, I'd.
bool isPronounI(const char16_t* w);

// The weights of the languages (summing to 1) for the word being typed, or
// the next word before one is typed (predict/langweight.h): what the glide
// decoder, the suggestions and the corrections take. With Mixed off the main
// language weighs 1.
void currentLanguageWeights(float out[LANGUAGE_CAPACITY]);
void resetTypedWord();
