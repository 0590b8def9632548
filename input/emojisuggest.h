// The emoji offered in the suggestion row's slot of its own: the one whose
// keyword (in the current language first) is the word being typed or the
// word just typed. Taking it types the emoji after the word; nothing is
// ever corrected into one.
#pragma once

// Made again after each stroke (from repaintSuggestionKeys); repaints the slot when it changed.
void updateEmojiSuggestion();
// An emoji was typed: the word before it is done with.
void forgetEmojiWord();
