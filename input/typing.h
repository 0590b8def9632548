// The typing output: every character, named key and text the keyboard sends
// goes through here. Each asks the prediction engine (predict/), sends what it
// answers together with the keystroke, and repaints the suggestion row.
#pragma once

#include <cstdint>

#include "input/prediction.h" // refreshSuggestions, repaintSuggestionKeys
#include "predict/typed.h"

void typeCharacter(char16_t base, char16_t out);
void pressVirtualKey(int vk);
void typeText(const char16_t* text);
// Space as a word break (no Ctrl, Alt or Win held): corrects, then ends the word.
void typeWordSpace();
void deleteLastWord();
void acceptSuggestion(int32_t slot);
// An emoji or symbol as Unicode input: the word before it ends (as at a
// punctuation mark), and nothing of it is learned.
void typeEmoji(const char16_t* text);

// A glide's words, likeliest first (input/glide.cpp): the first is typed with
// a space after it (a space first when a word was being typed), the others
// fill the suggestion row; picking one of them replaces the glided word, and
// Backspace right after deletes it whole. A punctuation mark typed next takes
// the space's place.
struct GlideCandidate;
void typeGlidedWords(const GlideCandidate* words, int32_t count);
// The glided word is the last thing typed and its candidates are in the row.
bool glideCandidatesShown();
// Hover typing's glide: the letter its first dwell typed is taken back (the
// record as it was before it) and the glide's words typed in its place.
void replaceLetterWithGlide(const TypedWord& before, const GlideCandidate* words, int32_t count);
void resetGlideTyping();

