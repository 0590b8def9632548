// The emoji file comes from the executable or from any file beside it, a
// font's character map from whatever font the system gave, and the recent
// list from the registry: taking a file must refuse any offset or count that
// does not fit its size or order, and the search, the keyword lookup, the
// tones and the glyph test must stay inside what they were given.
//
// The first byte chooses: even, the rest is an emoji file (then looked up);
// odd, the rest is a 'cmap' table (then asked for code points).
#include <cstdlib>
#include <cstring>
#include <vector>

#include "emoji/cmap.h"
#include "emoji/emojidata.h"
#include "emoji/panel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // A copy of its own: the data is read in place, two-byte aligned.
    std::vector<uint8_t> rest(data + 1, data + size);
    if (data[0] & 1) {
        static const char32_t probes[] = {0x20, 0x41, 0xFFFF, 0x1F602, 0x10FFFF, 0};
        for (char32_t c : probes) (void)cmapHasGlyph(rest.data(), rest.size(), c);
        for (size_t at = 0; at + 3 <= rest.size() && at < 64; at += 3)
            (void)cmapHasGlyph(rest.data(), rest.size(), char32_t(rest[at] << 16 | rest[at + 1] << 8 | rest[at + 2]));
        return 0;
    }
    resetEmojiPanel();
    if (!adoptEmojiData(rest.data(), rest.size())) {
        if (emojiDataLoaded()) std::abort();
        return 0;
    }
    static const char16_t* const queries[] = {u"a", u"tawa", u"fire", u"zz", u"senyum"};
    const float weights[2] = {0.5f, 0.5f};
    for (const char16_t* q : queries) {
        int32_t n = 0;
        while (q[n]) ++n;
        int32_t found[EMOJI_SEARCH_MAX];
        const int32_t count = searchEmoji(q, n, found, EMOJI_SEARCH_MAX);
        for (int32_t i = 0; i < count; ++i)
            if (found[i] < 0 || found[i] >= emojiCount()) std::abort();
        const int32_t e = emojiForKeyword(q, n, weights);
        if (e >= emojiCount()) std::abort();
    }
    char16_t text[EMOJI_TEXT_UNITS];
    for (int32_t i = 0; i < emojiCount() && i < 64; ++i)
        for (int32_t tone = 0; tone < EMOJI_TONE_COUNT; ++tone) {
            const int32_t n = emojiTextWithTone(i, tone, text);
            if (n < 0 || n >= EMOJI_TEXT_UNITS || text[n] != 0) std::abort();
        }
    for (int32_t tab = 0; tab < EMOJI_TAB_COUNT; ++tab) {
        chooseEmojiTab(tab);
        int32_t entry = -1, tone = 0;
        for (int32_t s = 0; s < EMOJI_PAGE_SLOTS; ++s)
            if (emojiOnSlot(s, &entry, &tone) && (entry < 0 || entry >= emojiCount())) std::abort();
    }
    // The units of the file as a stored recent list.
    std::vector<char16_t> stored(rest.size() / 2);
    std::memcpy(stored.data(), rest.data(), stored.size() * 2);
    parseRecentEmoji(stored.data(), int32_t(stored.size() < 4096 ? stored.size() : 4096));
    if (emojiPanel.recentCount < 0 || emojiPanel.recentCount > EMOJI_RECENT_CAPACITY) std::abort();
    char16_t out[EMOJI_RECENT_UNITS + 1];
    (void)formatRecentEmoji(out, EMOJI_RECENT_UNITS + 1);
    resetEmojiData();
    return 0;
}
