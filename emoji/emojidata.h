// The built-in emoji, kaomoji and text symbols (data/emoji.bin, made by
// tools/emojibuild): each entry's UTF-16 text, short names and tab; the
// search over their names and keywords in Indonesian and English; the
// keyword an emoji is offered for beside the word suggestions; skin tones.
//
// The file is read in place and checked whole before it is taken: every
// offset and length against its size, the terms in order.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int EMOJI_RESOURCE = 200; // clear of the languages' ids (predict/languages.h)

// The panel's tabs, in order.
enum EmojiTab : int32_t {
    TabRecent = 0,
    TabSmileys, TabPeople, TabAnimals, TabFood, TabTravel, TabActivities, TabObjects, TabSymbols, TabFlags,
    TabKaomoji,
    TabTextSymbols,
};
constexpr int EMOJI_TAB_COUNT = 12;

// Skin tones: 0 none (the yellow default), 1..5 light to dark.
constexpr int EMOJI_TONE_COUNT = 6;
constexpr char32_t FIRST_TONE_MODIFIER = 0x1F3FB;

// One sequence with its tone applied fits this many units.
constexpr int EMOJI_TEXT_UNITS = 48;

struct EmojiEntry {
    const char16_t* text; // not NUL-terminated
    int32_t textLength;
    const char16_t* nameEn;
    int32_t nameEnLength;
    const char16_t* nameId;
    int32_t nameIdLength;
    uint8_t toneMask;     // bit i: a tone goes after code point i; 0: takes no tone
    uint8_t tab;
    bool textStyle;       // painted with the keyboard's font
    uint16_t rank;        // how common: lower first
};

// Takes a file's bytes, which must outlive the data; false (and nothing
// taken) when any part of it is out of bounds or out of order.
bool adoptEmojiData(const uint8_t* data, size_t size);
bool emojiDataLoaded();
int32_t emojiCount();
// Entry i; false outside the range.
bool emojiEntry(int32_t i, EmojiEntry* out);
// The entries of a tab: first and count (the recently used tab has none).
void emojiTabRange(int32_t tab, int32_t* first, int32_t* count);

// The entry's text with a tone: the modifier after every marked code point,
// in place of a presentation selector (U+FE0F) right after it. An entry that
// takes no tone, or tone 0, comes out as it is. NUL-terminated; its length.
int32_t emojiTextWithTone(int32_t entry, int32_t tone, char16_t out[EMOJI_TEXT_UNITS]);
// The same rule on any text and mask, for the tests and the tool's check.
int32_t applyTone(const char16_t* text, int32_t length, uint8_t mask, int32_t tone, char16_t* out, int32_t cap);
// The entry and tone a text is, as the recent list stores it; false for none.
bool findEmojiText(const char16_t* text, int32_t length, int32_t* entry, int32_t* tone);

// The search: entries whose names or keywords in either language begin with
// the query (lower-case letters), best first: a whole short name, a whole
// keyword, the name's first word, any other word; a whole match before a
// beginning; then the more common, then the earlier. Returns the count.
constexpr int EMOJI_SEARCH_MAX = 96;
int32_t searchEmoji(const char16_t* query, int32_t length, int32_t* results, int32_t cap);

// The emoji offered for a word (one of the emoji tabs): a whole short name or
// keyword in a language the word weighs in (weights of 0 Indonesian and 1
// English, as the sentence so far gives them), the heavier language first, a
// language of less than EMOJI_LANGUAGE_WEIGHT not at all; the more common
// first. -1 when the word is no keyword.
constexpr float EMOJI_LANGUAGE_WEIGHT = 0.2f;
int32_t emojiForKeyword(const char16_t* word, int32_t length, const float weights[2]);

// Entries the panel cannot paint (their font lacks a glyph) are left out of
// the tabs' pages, the search and the suggestions.
void setEmojiHidden(int32_t entry, bool hidden);
bool emojiHidden(int32_t entry);

void resetEmojiData();
