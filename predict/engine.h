// The prediction engine's events.
//
// predict/ calls no operating system, sends no key and paints nothing: input/
// tells it what reached the application (a character, the end of a word, a
// Backspace, a suggestion taken) and carries out what it answers. Each event
// brings the typed-word record (predict/typed.h) up to date and makes the
// suggestions (predict/suggest.h) once.
#pragma once

#include "predict/typed.h"

// currentLanguageWeights, the languages' weights for the word being typed,
// is declared with the record (predict/typed.h).

// A character reached the application: a word character extends the record,
// any other ends the word.
void feedTypedChar(char16_t c);
// The same for each unit of text.
void feedTypedText(const char16_t* text);
void endWord();
// Enter: the word ends and a sentence starts.
void endLine();
// The caret may have moved: the word ends and its sentence place is unknown.
void clearTypedWord();
// Typing goes to another field: its first letter starts a sentence.
void startField();
// A lower-case letter about to be typed becomes that capital; true when it did.
// Backspace right after it declines the capital: the letter typed again stays
// lower case.
bool applyAutoCapital(char16_t* c);
// A Backspace reached the application; the word before an empty one is not
// brought back.
void eraseTypedChar();
