// The record of the word being typed. input/typing.cpp sends what is typed
// and tells the engine (predict/engine.h), so that the record stays in step
// with the application.
#pragma once

#include <cstdint>

constexpr int TYPED_WORD_MAX = 31;

// The word being typed and the previous word, as the engine records them.
struct TypedWord {
    char16_t typedChars[TYPED_WORD_MAX + 1] = {}; // as typed, NUL-terminated
    int32_t typedLength = 0;
    int32_t previousWordIndex = -1; // last finished dictionary word, -1 none
};

extern TypedWord typedWord;

bool isWordChar(char16_t c);
// Neither a letter, a digit, an apostrophe nor an underscore: a character
// that ends a word and may correct it first.
bool endsWordWithCorrection(char16_t c);
// The record's own steps; the events of predict/engine.h run them and then
// make the suggestions. False when nothing is kept (a password field).
bool recordTypedChar(char16_t c);
// The finished word becomes the previous word (its index, -1 when unknown).
void recordWordEnd();
void clearTypedRecord();
void resetWordContext();

void resetTypedWord();
