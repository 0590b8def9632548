// The emoji panel: the built-in file's checks, skin tones on sequences, the
// search's ranking, the keyword an emoji is offered for, the recent list and
// its stored string, the glyph test, and the panel driven as a user would
// (typing, the tones, the search that types nothing, the suggestion's slot).
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/access.h"
#include "app/appearance.h"
#include "app/commands.h"
#include "app/settings.h"
#include "emoji/cmap.h"
#include "emoji/emojidata.h"
#include "emoji/panel.h"
#include "input/dispatch.h"
#include "input/emojisuggest.h"
#include "input/press.h"
#include "input/scan.h"
#include "surface/access.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "tests/fake/fixture.h"

namespace {

// The committed file, read once; the tests adopt it in place.
const std::vector<uint8_t>& emojiFile() {
    static const std::vector<uint8_t> bytes = [] {
        std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/emoji.bin", std::ios::binary);
        return std::vector<uint8_t>{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }();
    return bytes;
}

std::u16string textOf(int32_t entry, int32_t tone) {
    char16_t out[EMOJI_TEXT_UNITS];
    int32_t n = emojiTextWithTone(entry, tone, out);
    return std::u16string(out, size_t(n));
}

// The entry whose text (with no tone) is this.
int32_t entryOf(const std::u16string& text) {
    int32_t entry = -1, tone = 0;
    if (!findEmojiText(text.data(), int32_t(text.size()), &entry, &tone) || tone != 0) return -1;
    return entry;
}

std::u16string nameOf(int32_t entry) {
    EmojiEntry e{};
    if (!emojiEntry(entry, &e)) return u"";
    return std::u16string(e.nameEn, size_t(e.nameEnLength));
}

class EmojiTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(adoptEmojiData(emojiFile().data(), emojiFile().size()));
    }
    std::vector<int32_t> search(const std::u16string& q) {
        int32_t found[EMOJI_SEARCH_MAX];
        int32_t n = searchEmoji(q.data(), int32_t(q.size()), found, EMOJI_SEARCH_MAX);
        return std::vector<int32_t>(found, found + n);
    }
};

// ------------------------------------------------------------------ the file

TEST_F(EmojiTest, TheFileHoldsEveryTabAndABrokenOneIsRefusedWhole) {
    EXPECT_GT(emojiCount(), 1800);
    int32_t next = 0;
    for (int32_t tab = 0; tab < EMOJI_TAB_COUNT; ++tab) {
        int32_t first = 0, count = 0;
        emojiTabRange(tab, &first, &count);
        EXPECT_EQ(count == 0, tab == TabRecent) << tab;
        if (count) EXPECT_EQ(first, next) << tab; // the tabs follow each other
        next += count;
    }
    EXPECT_EQ(next, emojiCount());

    std::vector<uint8_t> bad = emojiFile();
    struct Case { const char* what; size_t at; uint8_t value; size_t size; };
    const Case cases[] = {
        {"magic", 0, 'X', bad.size()},
        {"version", 4, 2, bad.size()},
        {"one byte short", 0, 'Q', bad.size() - 1},
        {"an entry's text beyond the units", 32 + 12 * 4 + 3, 0xFF, bad.size()},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = bad;
        b[c.at] = c.value;
        EXPECT_FALSE(adoptEmojiData(b.data(), c.size)) << c.what;
        EXPECT_FALSE(emojiDataLoaded()) << c.what;
    }
    // Terms out of order would break the binary search: the second term made the first.
    const uint32_t entries = bad[8] | bad[9] << 8 | bad[10] << 16;
    const size_t terms = 32 + 12 * 4 + size_t(entries) * 20;
    std::vector<uint8_t> b = bad;
    for (int i = 0; i < 12; ++i) b[terms + 12 + i] = b[terms + i];
    EXPECT_FALSE(adoptEmojiData(b.data(), b.size()));
    EXPECT_FALSE(adoptEmojiData(nullptr, 0));
}

// ----------------------------------------------------------------- the tones

TEST_F(EmojiTest, AToneGoesOnlyOnAnEmojiThatTakesOneAndInPlaceOfItsSelector) {
    struct Case { std::u16string base; int32_t tone; std::u16string typed; };
    const Case cases[] = {
        {u"\U0001F602", 3, u"\U0001F602"},                                  // tears of joy takes none
        {u"\U0001F44D", 3, u"\U0001F44D\U0001F3FD"},                        // thumbs up
        {u"\U0001F44D", 0, u"\U0001F44D"},                                  // no tone: as it is
        {u"\u270C\uFE0F", 5, u"\u270C\U0001F3FF"},                          // victory hand: the tone replaces U+FE0F
        {u"\U0001F469\u200D\U0001F4BB", 1, u"\U0001F469\U0001F3FB\u200D\U0001F4BB"}, // on the person, not the computer
        {u"\U0001F9D1\u200D\U0001F91D\u200D\U0001F9D1", 2,                  // both people holding hands
         u"\U0001F9D1\U0001F3FC\u200D\U0001F91D\u200D\U0001F9D1\U0001F3FC"},
        {u"#\uFE0F\u20E3", 4, u"#\uFE0F\u20E3"},                            // a keycap takes none
        {u"\U0001F1EE\U0001F1E9", 4, u"\U0001F1EE\U0001F1E9"},              // nor a flag
    };
    for (const Case& c : cases) {
        const int32_t e = entryOf(c.base);
        ASSERT_GE(e, 0) << nameOf(e).size();
        EXPECT_EQ(textOf(e, c.tone), c.typed) << std::string(nameOf(e).begin(), nameOf(e).end());
        // The stored form is recognised as the entry and its tone.
        int32_t entry = -1, tone = -1;
        ASSERT_TRUE(findEmojiText(c.typed.data(), int32_t(c.typed.size()), &entry, &tone));
        EXPECT_EQ(entry, e);
    }
    // The default tone reaches only the emoji that take one.
    emojiPanel.defaultTone = 3;
    EXPECT_EQ(toneForEntry(entryOf(u"\U0001F44D")), 3);
    EXPECT_EQ(toneForEntry(entryOf(u"\U0001F602")), 0);
    // A tone is never written past the caller's room.
    char16_t small[3];
    const char16_t hand[] = u"\u270B";
    EXPECT_EQ(applyTone(hand, 1, 1, 2, small, 3), 2);
    EXPECT_EQ(small[2], 0);
}

// ---------------------------------------------------------------- the search

TEST_F(EmojiTest, SearchRanksWholeNamesAndKeywordsBeforeBeginningsInBothLanguages) {
    const int32_t joy = entryOf(u"\U0001F602"), fire = entryOf(u"\U0001F525");
    // Indonesian keyword, English name, a beginning of either.
    std::vector<int32_t> r = search(u"tawa");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], joy);
    r = search(u"fire");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], fire); // its whole short name; the fire engine only has the word
    r = search(u"api");
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0], fire); // Indonesian "api"
    r = search(u"tears");
    ASSERT_FALSE(r.empty());
    EXPECT_NE(std::find(r.begin(), r.begin() + std::min<size_t>(3, r.size()), joy), r.end());
    // A beginning finds it too, behind the whole matches.
    r = search(u"terbaha");
    EXPECT_NE(std::find(r.begin(), r.end(), joy), r.end());
    EXPECT_TRUE(search(u"zzqx").empty());
    EXPECT_EQ(search(u"a").size(), size_t(EMOJI_SEARCH_MAX)); // capped
    // An entry the panel cannot paint is never a result.
    setEmojiHidden(joy, true);
    r = search(u"tawa");
    EXPECT_EQ(std::find(r.begin(), r.end(), joy), r.end());
}

TEST_F(EmojiTest, AKeywordOffersTheCommonestEmojiInTheLanguagesTheSentenceWeighs) {
    const float id[2] = {1.0f, 0.0f}, en[2] = {0.0f, 1.0f}, both[2] = {0.5f, 0.5f};
    struct Case { std::u16string word; const float* weights; std::u16string emoji; };
    const Case cases[] = {
        {u"senyum", id, u"\U0001F60A"},  {u"tertawa", id, u"\U0001F602"}, {u"Senyum", id, u"\U0001F60A"},
        {u"love", en, u"\u2764\uFE0F"}, {u"fire", en, u"\U0001F525"},    {u"api", both, u"\U0001F525"},
        {u"senyum", en, u""},            {u"love", id, u""},               {u"senyu", id, u""},
        {u"dan", id, u""},
    };
    for (const Case& c : cases) {
        const int32_t e = emojiForKeyword(c.word.data(), int32_t(c.word.size()), c.weights);
        EXPECT_EQ(e < 0 ? u"" : textOf(e, 0), c.emoji) << std::string(c.word.begin(), c.word.end());
    }
}

// ------------------------------------------------------------- the recent list

TEST_F(EmojiTest, TheRecentListKeepsTheNewestFirstOnceEachAndOutlivesARestart) {
    const int32_t joy = entryOf(u"\U0001F602"), thumbs = entryOf(u"\U0001F44D");
    noteRecentEmoji(joy, 0);
    noteRecentEmoji(thumbs, 3);
    noteRecentEmoji(thumbs, 1); // another tone is another entry
    noteRecentEmoji(joy, 0);    // again: to the front
    ASSERT_EQ(emojiPanel.recentCount, 3);
    EXPECT_EQ(emojiPanel.recent[0].entry, joy);
    EXPECT_EQ(emojiPanel.recent[1].tone, 1);
    EXPECT_EQ(emojiPanel.recent[2].tone, 3);

    saveEmojiSettings();
    const fake::RegValue& v = fake::registry.at(u"EmojiRecent");
    EXPECT_EQ(v.type, plat::REGTYPE_SZ);
    resetEmojiPanel();
    loadEmojiSettings();
    ASSERT_EQ(emojiPanel.recentCount, 3);
    EXPECT_EQ(emojiPanel.recent[0].entry, joy);
    EXPECT_EQ(emojiPanel.recent[2].entry, thumbs);

    // At most 32, the oldest dropping out.
    for (int32_t i = 0; i < 40; ++i) noteRecentEmoji(i, 0);
    EXPECT_EQ(emojiPanel.recentCount, EMOJI_RECENT_CAPACITY);
    EXPECT_EQ(emojiPanel.recent[0].entry, 39);
    EXPECT_EQ(emojiPanel.recent[31].entry, 8);

    // A stored string with junk, no NUL and repeats keeps only what it knows.
    const std::u16string stored = u"\U0001F602 nonsense  \U0001F602 \U0001F44D\U0001F3FF x";
    parseRecentEmoji(stored.data(), int32_t(stored.size()));
    ASSERT_EQ(emojiPanel.recentCount, 2);
    EXPECT_EQ(emojiPanel.recent[1].entry, thumbs);
    EXPECT_EQ(emojiPanel.recent[1].tone, 5);
}

// ------------------------------------------------------------------ the glyphs

// A 'cmap' with a format 4 subtable for the basic plane and a format 12 one for the rest.
std::vector<uint8_t> cmapOf(std::vector<std::pair<char32_t, char32_t>> ranges, bool full) {
    std::vector<uint8_t> t;
    auto u16 = [&t](uint32_t v) { t.push_back(uint8_t(v >> 8)); t.push_back(uint8_t(v)); };
    auto u32 = [&](uint32_t v) { u16(v >> 16); u16(v & 0xFFFF); };
    u16(0);
    u16(1);
    u16(3);
    u16(full ? 10 : 1);
    u32(12);
    if (full) {
        u16(12); u16(0); u32(16 + 12 * uint32_t(ranges.size())); u32(0); u32(uint32_t(ranges.size()));
        uint32_t glyph = 1;
        for (auto [a, b] : ranges) { u32(a); u32(b); u32(glyph); glyph += b - a + 1; }
    } else {
        ranges.push_back({0xFFFF, 0xFFFF});
        const uint32_t segs = uint32_t(ranges.size());
        u16(4); u16(16 + 8 * segs); u16(0); u16(segs * 2); u16(0); u16(0); u16(0);
        for (auto r : ranges) u16(r.second);
        u16(0);
        for (auto r : ranges) u16(r.first);
        for (auto r : ranges) u16(r.first == 0xFFFF ? 1 : uint16_t(1 - r.first)); // glyph 1 onwards
        for (size_t i = 0; i < ranges.size(); ++i) u16(0);
    }
    return t;
}

TEST_F(EmojiTest, AnEntryWhoseFontLacksAGlyphIsLeftOutOfThePanel) {
    const auto full = cmapOf({{0x1F3FB, 0x1F3FF}, {0x1F600, 0x1F64F}}, true);
    EXPECT_TRUE(cmapHasGlyph(full.data(), full.size(), 0x1F602));
    EXPECT_FALSE(cmapHasGlyph(full.data(), full.size(), 0x1F44D));
    const auto basic = cmapOf({{0x20, 0x7E}, {0x2190, 0x2199}}, false);
    EXPECT_TRUE(cmapHasGlyph(basic.data(), basic.size(), u'a'));
    EXPECT_TRUE(cmapHasGlyph(basic.data(), basic.size(), 0x2192));
    EXPECT_FALSE(cmapHasGlyph(basic.data(), basic.size(), 0x20AC));
    EXPECT_FALSE(cmapHasGlyph(basic.data(), basic.size(), 0x1F602));
    // Truncated tables answer no glyph rather than read past their end.
    for (size_t n = 0; n < full.size(); ++n) cmapHasGlyph(full.data(), n, 0x1F602);
    EXPECT_FALSE(cmapHasGlyph(full.data(), 20, 0x1F602));

    // The fonts as the system answers them: the emoji face has only the faces' block.
    fake::fontCmaps[u"Segoe UI Emoji"] = full;
    fake::fontCmaps[u"Segoe UI"] = basic;
    app.dpi = 96;
    createFonts();
    ASSERT_NE(chooseEmojiFace(), nullptr);
    EXPECT_EQ(std::u16string(chooseEmojiFace()), u"Segoe UI Emoji");
    EXPECT_FALSE(emojiHidden(entryOf(u"\U0001F602")));
    EXPECT_TRUE(emojiHidden(entryOf(u"\U0001F44D")));
    EXPECT_TRUE(emojiHidden(entryOf(u"\U0001F469\u200D\U0001F4BB")));
    int32_t arrow = -1, tone = 0;
    ASSERT_TRUE(findEmojiText(u"\u2192", 1, &arrow, &tone));
    EXPECT_FALSE(emojiHidden(arrow)); // a text symbol: the keyboard's font has it
    // The smileys' page starts with what can be painted.
    openEmojiPanel();
    int32_t entry = -1;
    ASSERT_TRUE(emojiOnSlot(0, &entry, &tone));
    EXPECT_EQ(textOf(entry, 0), u"\U0001F600");
}

// --------------------------------------------------------------- the panel

class EmojiPanelTest : public EmojiTest {
protected:
    void SetUp() override {
        EmojiTest::SetUp();
        app.mainWindow = fake::ownWindow = fake::addWindow(u"Quillpane", 1, 10);
        target.targetWindow = fake::addWindow(u"Edit", 2, 20);
        fake::foreground = target.targetWindow;
        emojiSettingsChanged = saveEmojiSettings; // as start-up sets it
        buildKeyTable();
        layoutSurface(720, 416);
    }
    int32_t keyOf(int32_t kind, int32_t value) {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == kind && keyTable.keys[i].value == value) return i;
        return -1;
    }
    int32_t labelled(const char16_t* label) {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (std::u16string(keyTable.keys[i].label) == label && isClassVisible(keyTable.keys[i].rowClass)) return i;
        return -1;
    }
    // A click on a key: pressed and released at once.
    void tap(int32_t key) {
        const plat::Rect& r = keyTable.keys[key].rect;
        ASSERT_FALSE(plat::rectEmpty(r)) << key;
        onMouseDown((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        onMouseUp((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    void openPanel() {
        runCommand(Command::ToggleEmojiPanel);
        ASSERT_EQ(app.view, View::EmojiPanel);
        layoutSurface(720, 416);
    }
    // The slot that shows this entry on the page.
    int32_t slotOf(int32_t entry) {
        for (int32_t s = 0; s < EMOJI_PAGE_SLOTS; ++s) {
            int32_t e = -1, t = 0;
            if (emojiOnSlot(s, &e, &t) && e == entry) return keyOf(EmojiKey, s);
        }
        return -1;
    }
};

TEST_F(EmojiPanelTest, AnEmojiTypesItsUnitsAsUnicodeInputAndEndsTheWordOnce) {
    loadTestWords(0, "aku\nkamu\n");
    openPanel();
    const int32_t joy = slotOf(entryOf(u"\U0001F602"));
    ASSERT_GE(joy, 0);
    fake::clearTrace();
    tap(joy);
    EXPECT_EQ(fake::unicodeText(), u"\U0001F602");
    EXPECT_EQ(emojiPanel.recent[0].entry, entryOf(u"\U0001F602"));
    EXPECT_EQ(typedWord.typedLength, 0);
    // Every unit went as a Unicode key-down and key-up, nothing else.
    EXPECT_EQ(fake::keyText().find("down 0"), std::string::npos) << fake::keyText();
}

TEST_F(EmojiPanelTest, ALongPressOffersTheTonesAndThePickTypesItAndBecomesTheDefault) {
    openPanel();
    chooseEmojiTab(TabPeople);
    const int32_t thumbs = slotOf(entryOf(u"\U0001F44D"));
    ASSERT_GE(thumbs, 0);
    const plat::Rect r = keyTable.keys[thumbs].rect;
    fake::clearTrace();
    onMouseDown((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    fake::primaryButton = true;
    onTimer(TIMER_LONG_PRESS);
    ASSERT_EQ(emojiPanel.toneFor, entryOf(u"\U0001F44D"));
    EXPECT_TRUE(isClassVisible(EmojiToneRow));
    onMouseUp((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(fake::unicodeText(), u""); // the release types nothing
    tap(keyOf(EmojiToneKey, 3));
    EXPECT_EQ(fake::unicodeText(), u"\U0001F44D\U0001F3FD");
    EXPECT_EQ(emojiPanel.defaultTone, 3);
    EXPECT_FALSE(isClassVisible(EmojiToneRow));
    // Remembered: written at once.
    EXPECT_EQ(fake::registry.at(u"EmojiTone").data[0], 3);
}

TEST_F(EmojiPanelTest, TheSearchTakesTheLetterRowsAndTypesNothingIntoTheTarget) {
    openPanel();
    runCommand(Command::ToggleEmojiSearch);
    ASSERT_TRUE(emojiPanel.searching);
    EXPECT_TRUE(isClassVisible(EmojiSearchRow));
    EXPECT_FALSE(isClassVisible(EmojiTabRow));
    EXPECT_TRUE(isClassVisible(3));  // the letter rows
    EXPECT_FALSE(isClassVisible(1)); // not the digits
    EXPECT_FALSE(isClassVisible(5)); // nor Space
    fake::clearTrace();
    for (const char16_t* l : {u"T", u"A", u"W", u"A"}) tap(labelled(l));
    tap(labelled(u"Shift"));
    EXPECT_EQ(fake::keyText(), "");
    EXPECT_EQ(std::u16string(emojiPanel.query), u"tawa");
    int32_t entry = -1, tone = 0;
    ASSERT_TRUE(emojiOnSlot(0, &entry, &tone));
    EXPECT_EQ(entry, entryOf(u"\U0001F602"));
    tap(labelled(u"\u232B"));
    EXPECT_EQ(std::u16string(emojiPanel.query), u"taw");
    // A result types as any emoji does, and the search stays open.
    tap(keyOf(EmojiKey, 0));
    EXPECT_FALSE(fake::unicodeText().empty());
    runCommand(Command::ToggleEmojiSearch);
    EXPECT_TRUE(isClassVisible(EmojiTabRow));
}

TEST_F(EmojiPanelTest, SenyumOffersItsEmojiInASlotOfItsOwnAndTakingItKeepsTheWord) {
    loadTestWords(0, "senyum\nsenyuman\nsenyumnya\n");
    layoutSurface(720, 416); // the suggestion row shows with a usable list
    const int32_t slot = keyOf(EmojiSuggestion, 0);
    for (const char16_t* l : {u"S", u"E", u"N", u"Y", u"U", u"M"}) tap(labelled(l));
    ASSERT_EQ(suggestedEmoji, entryOf(u"\U0001F60A"));
    // The word slots still hold words; nothing was corrected into an emoji.
    EXPECT_EQ(std::u16string(suggestionTexts[0]).substr(0, 6), u"senyum");
    fake::clearTrace();
    tap(slot);
    EXPECT_EQ(fake::unicodeText(), u"\U0001F60A");
    EXPECT_NE(fake::keyText().find("down 20"), std::string::npos); // the space that ends the word
    EXPECT_EQ(suggestedEmoji, -1); // offered once
    // Off with its switch.
    for (const char16_t* l : {u"S", u"E", u"N", u"Y", u"U", u"M"}) tap(labelled(l));
    EXPECT_GE(suggestedEmoji, 0);
    runCommand(Command::ToggleEmojiSuggest);
    EXPECT_EQ(suggestedEmoji, -1);
    EXPECT_EQ(fake::registry.at(u"EmojiSuggest").data[0], 0);
}

// Every emoji, tab and page key is a named button; the scan steps through the
// tab row, the emoji rows and the page keys; high contrast paints the panel in
// the system's colours, the emoji in its text colour.
TEST_F(EmojiPanelTest, ThePanelsKeysAreNamedScannedAndPaintedInTheSystemsColours) {
    openPanel();
    chooseEmojiTab(TabSmileys);
    AccessTree t;
    onAccessTree(&t);
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < t.count; ++i) names.push_back(t.elements[i].name);
    for (const char16_t* n : {u"Emoji", u"Recently used", u"Smileys and emotion", u"Flags", u"Kaomoji",
                              u"Text symbols", u"Search", u"Previous page", u"Next page", u"Tone", u"Keys",
                              u"face with tears of joy", u"grinning face"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << std::string(n, n + 1).size();
    // Every key shown is named: the whole page of emoji among them.
    int32_t emojiButtons = 0;
    for (int32_t i = 0; i < t.count; ++i) {
        EXPECT_NE(t.elements[i].name[0], 0) << i;
        if (t.elements[i].key >= 0 && keyTable.keys[t.elements[i].key].kind == EmojiKey) ++emojiButtons;
    }
    EXPECT_EQ(emojiButtons, EMOJI_PAGE_SLOTS);

    // The toolbar, then the tab row, the three rows of emoji and the page keys.
    const ScanRows rows = currentScanRows();
    ASSERT_EQ(rows.rowCount, 6);
    EXPECT_EQ(rows.itemCounts[1], EMOJI_TAB_COUNT + 1); // the tabs and the search key
    EXPECT_EQ(keyTable.keys[rows.target(1, 0)].kind, EmojiTabKey);
    for (int32_t r = 2; r < 5; ++r) EXPECT_EQ(rows.itemCounts[r], EMOJI_COLUMNS) << r;
    EXPECT_EQ(keyTable.keys[rows.target(5, 0)].command, Command::PreviousEmojiPage);

    // The emoji are asked for in their own colours; the tabs of text in the keyboard's font.
    fake::drawOps.clear();
    onPaint();
    int32_t coloured = 0, textTabs = 0;
    for (const auto& op : fake::drawOps) {
        if (op.op == "shaped") coloured += op.inColor;
        if (op.op == "text" && (op.text == u"^_^" || op.text == u"\u00AB\u00BB")) {
            ++textTabs;
            EXPECT_EQ(op.font, fonts.labelFont);
        }
    }
    EXPECT_GE(coloured, EMOJI_PAGE_SLOTS);
    EXPECT_EQ(textTabs, 2);

    // High contrast: the emoji in the theme's text colour on its faces, never their own.
    fake::highContrast = true;
    fake::systemColors = plat::SystemColors{0x000000, 0xFFFFFF, 0xFFEB1A, 0x000000, 0x000000, 0xFFFFFF,
                                            0x3FF23F, 0x00FFFF};
    onSystemColorsChanged();
    fake::drawOps.clear();
    onPaint();
    int32_t shaped = 0;
    for (const auto& op : fake::drawOps)
        if (op.op == "shaped") {
            ++shaped;
            EXPECT_TRUE(op.color == 0xFFFFFF || op.color == 0x000000) << std::hex << op.color;
            EXPECT_FALSE(op.inColor);
        }
    EXPECT_GE(shaped, EMOJI_PAGE_SLOTS);
}

} // namespace
