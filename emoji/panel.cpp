// The emoji panel's tab, pages, search, tones and recent list.
//
// Sections:
//   [state]   the panel and its current list
//   [pages]   tabs and pages
//   [search]  the query
//   [tones]   the offer and the default
//   [recent]  the list and its stored string
#include "emoji/panel.h"

#include "base/text.h"

// ---------------------------------------------------------------- [state]

EmojiPanel emojiPanel;
int32_t suggestedEmoji = -1;
void (*emojiSettingsChanged)() = nullptr;

void noteEmojiChanged() {
    // The callback is optional; with none set, changes go unreported.
    if (emojiSettingsChanged) emojiSettingsChanged();
}

namespace {

// As large as the data's limit on entries, so a full tab fits, and each entry number fits in
// int16_t.
constexpr int LIST_CAPACITY = 4096;

// What the current tab or search shows, in order, without the hidden entries.
struct CurrentList {
    int16_t entries[LIST_CAPACITY];
    int8_t tones[LIST_CAPACITY]; // -1: the entry's default
    int32_t count = 0;
};
CurrentList list;

// The page size depends on searching, so a page number from one mode means something else in the
// other. Code that switches modes sets the page back to 0.
int32_t pageSlots() { return emojiPanel.searching ? EMOJI_SEARCH_SLOTS : EMOJI_PAGE_SLOTS; }

// Has to run after any change to the tab, the query, the recent list or the hidden marks, and
// after searching is set, since that picks both the source and the page size.
void rebuildList() {
    list.count = 0;
    auto add = [](int32_t entry, int32_t tone) {
        // Hidden entries are dropped before paging, so they leave no empty slots.
        if (list.count >= LIST_CAPACITY || emojiHidden(entry)) return;
        list.entries[list.count] = int16_t(entry);
        list.tones[list.count] = int8_t(tone);
        ++list.count;
    };
    if (emojiPanel.searching) {
        int32_t found[EMOJI_SEARCH_MAX];
        int32_t n = searchEmoji(emojiPanel.query, emojiPanel.queryLength, found, EMOJI_SEARCH_MAX);
        for (int32_t i = 0; i < n; ++i) add(found[i], -1);
    } else if (emojiPanel.tab == TabRecent) {
        // Recent entries keep the tone they were used with; the other sources pass -1 and follow
        // the default.
        for (int32_t i = 0; i < emojiPanel.recentCount; ++i) add(emojiPanel.recent[i].entry, emojiPanel.recent[i].tone);
    } else {
        int32_t first = 0, count = 0;
        emojiTabRange(emojiPanel.tab, &first, &count);
        for (int32_t i = first; i < first + count; ++i) add(i, -1);
    }
    // Counted after the list is filled, as the count depends on it. A list that shrank pulls the
    // page back to its last one.
    const int32_t pages = emojiPageCount();
    if (emojiPanel.page >= pages) emojiPanel.page = pages - 1;
    if (emojiPanel.page < 0) emojiPanel.page = 0;
}

} // namespace

// ---------------------------------------------------------------- [pages]

void openEmojiPanel() {
    emojiPanel.searching = false;
    emojiPanel.toneFor = -1;
    emojiPanel.page = 0;
    // With nothing used yet, the recent tab would be empty, so the panel opens on the first emoji
    // tab.
    emojiPanel.tab = emojiPanel.recentCount > 0 ? TabRecent : TabSmileys;
    rebuildList();
}

void chooseEmojiTab(int32_t tab) {
    if (tab < 0 || tab >= EMOJI_TAB_COUNT) return;
    emojiPanel.tab = tab;
    emojiPanel.page = 0;
    emojiPanel.searching = false;
    emojiPanel.toneFor = -1;
    rebuildList();
}

int32_t emojiPageCount() {
    const int32_t slots = pageSlots();
    // Rounds up: 21 entries at 10 a page make (21 + 9) / 10 = 3 pages. An empty list still has one
    // page, so page 0 is valid at all times.
    return list.count == 0 ? 1 : (list.count + slots - 1) / slots;
}

bool previousEmojiPage() {
    if (emojiPanel.page <= 0) return false;
    --emojiPanel.page;
    return true;
}

bool nextEmojiPage() {
    if (emojiPanel.page + 1 >= emojiPageCount()) return false;
    ++emojiPanel.page;
    return true;
}

bool emojiOnSlot(int32_t slot, int32_t* entry, int32_t* tone) {
    if (slot < 0 || slot >= pageSlots()) return false;
    // With 10 slots a page, slot 3 of page 2 is list index 23. On the last page the index can pass
    // the end, which the next check catches.
    const int32_t i = emojiPanel.page * pageSlots() + slot;
    if (i < 0 || i >= list.count) return false;
    *entry = list.entries[i];
    *tone = list.tones[i] >= 0 ? list.tones[i] : toneForEntry(*entry);
    return true;
}

// --------------------------------------------------------------- [search]

void startEmojiSearch() {
    // The tab is left as it was, so endEmojiSearch returns to it. Until a letter is typed the
    // query is empty, searchEmoji finds nothing and the list is empty.
    emojiPanel.searching = true;
    emojiPanel.toneFor = -1;
    emojiPanel.query[0] = 0;
    emojiPanel.queryLength = 0;
    emojiPanel.page = 0;
    rebuildList();
}

void endEmojiSearch() {
    emojiPanel.searching = false;
    emojiPanel.page = 0;
    rebuildList();
}

bool addSearchLetter(char16_t c) {
    // One unit is kept for the terminator. A refused letter leaves the query and page untouched.
    if (!emojiPanel.searching || !isAsciiLetter(c) || emojiPanel.queryLength >= EMOJI_QUERY_UNITS - 1) return false;
    // Folded here because searchEmoji compares units as they are, against the stored terms.
    emojiPanel.query[emojiPanel.queryLength++] = foldAscii(c);
    emojiPanel.query[emojiPanel.queryLength] = 0;
    emojiPanel.page = 0;
    rebuildList();
    return true;
}

bool eraseSearchLetter() {
    if (!emojiPanel.searching || emojiPanel.queryLength == 0) return false;
    emojiPanel.query[--emojiPanel.queryLength] = 0;
    emojiPanel.page = 0;
    rebuildList();
    return true;
}

// ---------------------------------------------------------------- [tones]

int32_t toneForEntry(int32_t entry) {
    EmojiEntry e;
    if (!emojiEntry(entry, &e) || !e.toneMask) return 0;
    return emojiPanel.defaultTone;
}

void offerTones(int32_t entry) {
    EmojiEntry e;
    // For an entry that takes no tone this does nothing, so an offer already open stays open.
    if (entry == TONE_FOR_DEFAULT || (emojiEntry(entry, &e) && e.toneMask)) emojiPanel.toneFor = entry;
}

void closeTones() { emojiPanel.toneFor = -1; }

int32_t pickTone(int32_t tone) {
    // Read before the offer is closed, as closing overwrites it. A tone out of range still closes
    // the offer but leaves the default alone.
    const int32_t entry = emojiPanel.toneFor;
    emojiPanel.toneFor = -1;
    if (tone < 0 || tone >= EMOJI_TONE_COUNT) return -1;
    emojiPanel.defaultTone = tone;
    // The picked tone becomes the default in either case; an entry comes back only if the offer
    // was made for one.
    return entry >= 0 ? entry : -1;
}

// --------------------------------------------------------------- [recent]

void noteRecentEmoji(int32_t entry, int32_t tone) {
    if (entry < 0 || entry >= emojiCount()) return;
    // at is the place the shift below overwrites: the free place after the end, the oldest entry
    // when the list is full, or the same emoji's old place if the loop finds it. For A B C, noting
    // C gives at = 2 and the result C A B.
    int32_t at = emojiPanel.recentCount < EMOJI_RECENT_CAPACITY ? emojiPanel.recentCount : EMOJI_RECENT_CAPACITY - 1;
    for (int32_t i = 0; i < emojiPanel.recentCount; ++i)
        if (emojiPanel.recent[i].entry == entry && emojiPanel.recent[i].tone == tone) at = i;
    // True only for a new emoji in a list with room; when full or repeated, the count stays.
    if (at == emojiPanel.recentCount) ++emojiPanel.recentCount;
    for (int32_t i = at; i > 0; --i) emojiPanel.recent[i] = emojiPanel.recent[i - 1];
    emojiPanel.recent[0] = RecentEmoji{int16_t(entry), int8_t(tone)};
    if (emojiPanel.tab == TabRecent && !emojiPanel.searching) rebuildList();
    noteEmojiChanged();
}

int32_t formatRecentEmoji(char16_t* out, int32_t cap) {
    int32_t n = 0;
    if (cap <= 0) return 0;
    for (int32_t i = 0; i < emojiPanel.recentCount; ++i) {
        char16_t text[EMOJI_TEXT_UNITS];
        const int32_t len = emojiTextWithTone(emojiPanel.recent[i].entry, emojiPanel.recent[i].tone, text);
        // Counts the separating space and keeps a unit for the terminator, so the string ends
        // after a whole emoji and never inside one.
        if (len == 0 || n + len + 1 > cap - 1) break;
        for (int32_t k = 0; k < len; ++k) out[n++] = text[k];
        out[n++] = u' ';
    }
    out[n] = 0;
    return n;
}

// The emoji data has to be loaded first, since each piece is looked up among its entries. Pieces
// that match none are skipped.
void parseRecentEmoji(const char16_t* text, int32_t length) {
    emojiPanel.recentCount = 0;
    int32_t start = 0;
    // Runs one step past the last unit, so a final piece with no space after it is still taken.
    for (int32_t i = 0; i <= length && emojiPanel.recentCount < EMOJI_RECENT_CAPACITY; ++i) {
        if (i < length && text[i] != u' ' && text[i] != 0) continue;
        int32_t entry = -1, tone = 0;
        bool dup = false;
        if (i > start && findEmojiText(text + start, i - start, &entry, &tone)) {
            for (int32_t k = 0; k < emojiPanel.recentCount; ++k)
                dup = dup || (emojiPanel.recent[k].entry == entry && emojiPanel.recent[k].tone == tone);
            // Kept in string order, which formatRecentEmoji writes newest first.
            if (!dup) emojiPanel.recent[emojiPanel.recentCount++] = RecentEmoji{int16_t(entry), int8_t(tone)};
        }
        if (i < length && text[i] == 0) break;
        start = i + 1;
    }
    if (emojiPanel.tab == TabRecent) rebuildList();
}

// ---------------------------------------------------------------- [paint]

void hideUnpaintableEmoji(bool (*hasGlyph)(char32_t, bool, void*), void* context) {
    for (int32_t i = 0; i < emojiCount(); ++i) {
        EmojiEntry e;
        emojiEntry(i, &e);
        bool all = true;
        // Stops at the first code point without a glyph, as one missing part is enough to hide the
        // entry.
        for (int32_t k = 0; k < e.textLength && all; ++k) {
            char32_t c = e.text[k];
            if (c >= 0xD800 && c < 0xDC00 && k + 1 < e.textLength) {
                // Joins a surrogate pair: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (e.text[k + 1] - 0xDC00);
                ++k;
            }
            // Joiners and selectors only shape the glyphs around them.
            if (c == 0x200D || c == 0xFE0F || c == 0xFE0E) continue;
            all = hasGlyph(c, e.textStyle, context);
        }
        // Written both ways, so a later run with another font can bring an entry back.
        setEmojiHidden(i, !all);
    }
    // The current list was filtered with the old marks, so it is built again.
    rebuildList();
}

void resetEmojiPanel() {
    // Also drops the recent list and the default tone. The callback is cleared without being
    // called, so the reset is not reported as a change.
    emojiPanel = EmojiPanel{};
    list.count = 0;
    suggestedEmoji = -1;
    emojiSettingsChanged = nullptr;
}
