// The emoji panel's state: the tab and page shown, the search and its
// query, the skin tone offered and the default one, the recently used list.
//
// The panel shows pages of EMOJI_PAGE_SLOTS keys (EMOJI_SEARCH_SLOTS while
// searching, where the letter rows take the grid's place); a slot shows one
// entry of the current list, which leaves out what the panel cannot paint.
#pragma once

#include <cstdint>

#include "emoji/emojidata.h"

constexpr int EMOJI_COLUMNS = 10;
constexpr int EMOJI_GRID_ROWS = 3;
constexpr int EMOJI_PAGE_SLOTS = EMOJI_COLUMNS * EMOJI_GRID_ROWS;
constexpr int EMOJI_SEARCH_SLOTS = EMOJI_COLUMNS;
constexpr int EMOJI_RECENT_CAPACITY = 32;
constexpr int EMOJI_QUERY_UNITS = 24;
// The registry string of the recent list: each text, a space after each.
constexpr int EMOJI_RECENT_UNITS = EMOJI_RECENT_CAPACITY * EMOJI_TEXT_UNITS;

struct RecentEmoji {
    int16_t entry;
    int8_t tone;
};

struct EmojiPanel {
    int32_t tab = TabSmileys;
    int32_t page = 0;
    bool searching = false;
    char16_t query[EMOJI_QUERY_UNITS] = {};
    int32_t queryLength = 0;
    // The tones offered: for an entry (a long press), or, with
    // TONE_FOR_DEFAULT, only the default chosen; -1 while no tone is offered.
    int32_t toneFor = -1;
    int32_t defaultTone = 0;  // "EmojiTone", 0..5
    RecentEmoji recent[EMOJI_RECENT_CAPACITY] = {};
    int32_t recentCount = 0;  // most recent first
};
constexpr int32_t TONE_FOR_DEFAULT = -2;

extern EmojiPanel emojiPanel;

// The emoji the suggestion row offers beside the words; -1 for none.
extern int32_t suggestedEmoji;

// What is kept between runs (the recent list, the default tone) changed:
// the settings store, when it has set this, writes them.
extern void (*emojiSettingsChanged)();
void noteEmojiChanged();

// Opening the panel: the recent tab when it holds anything, the smileys else.
void openEmojiPanel();
void chooseEmojiTab(int32_t tab);
// The pages of the current list; false when there is none that way.
bool previousEmojiPage();
bool nextEmojiPage();
int32_t emojiPageCount();
// The entry and tone on a slot of the page shown; false for an empty slot.
bool emojiOnSlot(int32_t slot, int32_t* entry, int32_t* tone);

// The search: opening empties the query; letters are folded to lower case,
// other characters are left out.
void startEmojiSearch();
void endEmojiSearch();
bool addSearchLetter(char16_t c);
bool eraseSearchLetter();

// The tone an entry is typed with now: the default when it takes one.
int32_t toneForEntry(int32_t entry);
void offerTones(int32_t entry);
void closeTones();
// A tone picked from the offer: it becomes the default. The entry it was
// offered for (-1 for none) is returned, to be typed.
int32_t pickTone(int32_t tone);

// Typed: the entry moves to the front of the recent list with its tone.
void noteRecentEmoji(int32_t entry, int32_t tone);
// The stored string: each entry's text with its tone and a space; what it
// holds that is no known entry is left out. Returns the units written.
int32_t formatRecentEmoji(char16_t* out, int32_t cap);
void parseRecentEmoji(const char16_t* text, int32_t length);

// Which entries the panel leaves out: hasGlyphs answers for every code point
// of an entry's text but the joiners and selectors, for the font it is
// painted with (textStyle: the keyboard's).
void hideUnpaintableEmoji(bool (*hasGlyph)(char32_t codePoint, bool textStyle, void* context), void* context);

void resetEmojiPanel();
