// The prediction engine's events.
//
// predict/ calls no operating system, sends no key and paints nothing: input/
// tells it what reached the application (a character, the end of a word, a
// Backspace, a suggestion taken) and carries out what it answers. Each event
// brings the typed-word record (predict/typed.h) up to date and makes the
// suggestions (predict/suggest.h) once.
#pragma once

// A character reached the application: a word character extends the record,
// any other ends the word.
void feedTypedChar(char16_t c);
// The same for each unit of text.
void feedTypedText(const char16_t* text);
void endWord();
void clearTypedWord();
// A Backspace reached the application; the word before an empty one is not
// brought back.
void eraseTypedChar();
