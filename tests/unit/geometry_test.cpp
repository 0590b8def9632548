// The geometry pass: the toolbar at several scales, the rows of every view in
// order, each key's share of its row, the gap-less pin bar, and the last key
// of every row ending at the right margin whatever the rounding before it.
#include <string>
#include <vector>

#include "surface/geometry.h"
#include "surface/layouts.h"
#include "tests/fake/fixture.h"

namespace {

// Adds nothing to ProgramTest but a suite name. The fixture's set-up runs once per test, so the
// tests that loop over cases call resetProgramState themselves before each case.
class GeometryTest : public ProgramTest {};

bool sameRect(const plat::Rect& a, const plat::Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string show(const plat::Rect& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + "}";
}

// Variadic because the preprocessor would split the four edges at their commas; __VA_ARGS__ puts
// them back together inside the braces. The actual rectangle is evaluated a second time for the
// message when the check fails, so a failing lookup passed in here is reported twice.
#define EXPECT_RECT(actual, ...) \
    EXPECT_TRUE(sameRect((actual), plat::Rect{__VA_ARGS__})) << show(actual)

// Looks a button up by id, which is not its index: id 4 is close, yet close sits at index 7. The
// result refers to the live table, so a later layoutSurface changes what it shows.
const plat::Rect& buttonRect(int id) {
    for (const ToolbarButton& b : toolbarButtons)
        if (b.id == id) return b.rect;
    // A missing id is recorded as a failure, and the first button is returned so the reference
    // stays valid and the test can run on to its other checks.
    ADD_FAILURE() << "no button " << id;
    return toolbarButtons[0].rect;
}

// The first key of a row class, or of a kind with a value.
const KeyRecord& keyOf(int kind, int value) {
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == kind && keyTable.keys[i].value == value) return keyTable.keys[i];
    // As with the buttons, a miss fails the test but still returns a record. The key table must
    // have been built by then, or there is nothing meaningful to find.
    ADD_FAILURE() << "no key of kind " << kind << " value " << value;
    return keyTable.keys[0];
}

// First means first in table order, which is also the leftmost key of a row that is laid out. All
// keys of such a row share one top and bottom, so this key can speak for the whole row's height
// and place.
const KeyRecord& firstOfRow(int rowClass) {
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].rowClass == rowClass) return keyTable.keys[i];
    ADD_FAILURE() << "no key in row " << rowClass;
    return keyTable.keys[0];
}

// Loads a list for language 0. With it the suggestion row appears, which adds a row to the layout
// and so changes the window height a test needs for rows of 50 px.
void useWords() { loadTestWords(0, "aku\nkamu\n"); }
// Fills one shortcut slot so that the pin bar has a key for it. That key carries the slot's index
// as its value, not its position in the bar.
void pinSlot(int slot) { shortcutSlots[slot] = ShortcutSlot{1, 2, 0x43, u"Copy", 1}; }

TEST_F(GeometryTest, FullLayoutAtScaleOne) {
    useWords();
    buildKeyTable();
    updateToolbarButtons();
    // The height is chosen for whole numbers: a band of 30, margins of 6 above and below, seven
    // rows of 50 and six gaps of 4 make 416.
    layoutSurface(720, 416);

    EXPECT_EQ(bandHeight(), 30);
    // The group on the right is packed leftwards from 720 - 6 = 714 with gaps of 3: close takes 40
    // px to 674, so hide ends at 671. The gear stands apart at the left margin.
    EXPECT_RECT(buttonRect(4), 674, 3, 714, 27); // close
    EXPECT_RECT(buttonRect(8), 635, 3, 671, 27); // hide
    EXPECT_RECT(buttonRect(3), 574, 3, 632, 27); // compact
    EXPECT_RECT(buttonRect(9), 535, 3, 571, 27); // emoji
    EXPECT_RECT(buttonRect(6), 492, 3, 532, 27); // clipboard
    EXPECT_RECT(buttonRect(7), 453, 3, 489, 27); // shortcuts
    EXPECT_RECT(buttonRect(2), 414, 3, 450, 27); // star
    EXPECT_RECT(buttonRect(1), 371, 3, 411, 27); // Fn
    EXPECT_RECT(buttonRect(5), 6, 3, 42, 27);    // gear

    EXPECT_EQ(rowHeight(416, 7), 50);
    // Three words and the emoji's slot of half their width at the end.
    EXPECT_RECT(keyOf(Suggestion, 0).rect, 6, 36, 204, 86);
    // The four slots share 708 - 3 * 4 = 696 px over 3.5 units, so a word gets 198.86, cut to 198.
    // The emoji's slot runs on to the margin and is 102 wide instead of 99, taking up what the
    // truncation left.
    EXPECT_RECT(keyOf(Suggestion, 1).rect, 208, 36, 406, 86);
    EXPECT_RECT(keyOf(Suggestion, 2).rect, 410, 36, 608, 86);
    EXPECT_RECT(keyOf(EmojiSuggestion, 0).rect, 612, 36, 714, 86);
    EXPECT_RECT(keyTable.keys[0].rect, 6, 90, 56, 140);    // Esc
    EXPECT_RECT(keyTable.keys[1].rect, 60, 90, 101, 140);  // F1
    EXPECT_RECT(keyTable.keys[14].rect, 654, 90, 714, 140); // Del
    EXPECT_EQ(firstOfRow(1).rect.top, 144);
    EXPECT_EQ(firstOfRow(5).rect.bottom, 410); // 6 px left below the last row

    // Panel keys outside the view have no rectangle.
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (!isClassVisible(keyTable.keys[i].rowClass))
            EXPECT_TRUE(plat::rectEmpty(keyTable.keys[i].rect)) << i;
}

// Button widths and the band grow with the scale and are truncated, while the 6 px side margins
// and the 3 px gaps stay fixed.
TEST_F(GeometryTest, ToolbarAtOtherScales) {
    struct Case {
        float scale;
        int width, band;
        plat::Rect close, gear;
        std::vector<int> widths; // in table order
    };
    // At 1.1 a 36 px button becomes 39.6 and is cut to 39, and the 58 px one 63.8, cut to 63. At
    // 0.75 the band of 30 becomes 22.5, cut to 22, which puts the buttons' bottom at 19.
    const Case cases[] = {
        {1.5f, 1080, 45, {1014, 3, 1074, 42}, {6, 3, 60, 42}, {60, 54, 54, 60, 54, 87, 54, 60, 54}},
        {0.75f, 540, 22, {504, 3, 534, 19}, {6, 3, 33, 19}, {30, 27, 27, 30, 27, 43, 27, 30, 27}},
        {1.1f, 792, 33, {742, 3, 786, 30}, {6, 3, 45, 30}, {44, 39, 39, 44, 39, 63, 39, 44, 39}},
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.scale = c.scale;
        layoutSurface(c.width, 500);
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(bandHeight(), c.band);
        EXPECT_RECT(buttonRect(4), c.close.left, c.close.top, c.close.right, c.close.bottom);
        EXPECT_RECT(buttonRect(5), c.gear.left, c.gear.top, c.gear.right, c.gear.bottom);
        for (int i = 0; i < TOOLBAR_BUTTON_COUNT; ++i) {
            // The skip must come before the width is read: the cases list nine widths, none of
            // them for a button that is hidden here.
            if (!toolbarButtons[i].visible) continue; // "Stop" shows only while scanning
            const plat::Rect& r = toolbarButtons[i].rect;
            EXPECT_EQ(r.right - r.left, c.widths[i]) << i;
            EXPECT_EQ(r.bottom, c.band - 3) << i;
        }
        // Packed right to left with 3 px between neighbours.
        for (int i = 0; i + 1 < 7; ++i)
            EXPECT_EQ(toolbarButtons[i + 1].rect.left, toolbarButtons[i].rect.right + 3) << i;
    }
}

// Placement runs from right to left, so hiding Fn, the last of the group to be placed, moves
// nothing else. Hiding one further right shifts those placed after it.
TEST_F(GeometryTest, HiddenFnLeavesTheOtherButtonsInPlace) {
    layoutSurface(720, 416);
    // Copies of the rectangles, since the next layoutSurface overwrites the ones in the table.
    plat::Rect full[TOOLBAR_BUTTON_COUNT];
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; ++i) full[i] = toolbarButtons[i].rect;

    app.compactMode = 1;
    updateToolbarButtons();
    buildKeyTable();
    layoutSurface(720, 416);
    EXPECT_TRUE(plat::rectEmpty(buttonRect(1)));
    for (int i = 1; i < TOOLBAR_BUTTON_COUNT; ++i)
        EXPECT_TRUE(sameRect(toolbarButtons[i].rect, full[i])) << i;

    // A hidden button in the middle of the group leaves no hole.
    app.compactMode = 0;
    updateToolbarButtons();
    // Cleared by hand after updateToolbarButtons and before the layout, which reads the flag. The
    // 40 px button and its 3 px gap close up: shortcuts moves from 453 to 496 and Fn from 371 to
    // 414, while emoji, placed earlier, stays.
    toolbarButtons[3].visible = 0; // clipboard
    layoutSurface(720, 416);
    EXPECT_TRUE(plat::rectEmpty(buttonRect(6)));
    EXPECT_RECT(buttonRect(9), 535, 3, 571, 27);
    EXPECT_RECT(buttonRect(7), 496, 3, 532, 27);
    EXPECT_RECT(buttonRect(1), 414, 3, 454, 27);
}

// The order of the list is the order on screen, top to bottom: banner 13, settings 10 or quick row
// 11, pin bar 14, suggestions 12, then the key rows. A panel view replaces the whole list, even
// while recording. Slot 0 is a real recording slot, so 0 does not mean that nothing is being
// recorded.
TEST_F(GeometryTest, VisibleRowsOfEveryView) {
    struct Case {
        const char* name;
        void (*setup)();
        std::vector<int> rows;
    };
    const Case cases[] = {
        {"full, Fn row", [] {}, {0, 1, 2, 3, 4, 5}},
        {"full, no Fn row", [] { app.showFnRow = 0; }, {1, 2, 3, 4, 5}},
        {"compact ignores the Fn switch", [] { app.compactMode = 1; app.showFnRow = 0; }, {0, 1, 2, 3}},
        {"suggestions", [] { useWords(); }, {12, 0, 1, 2, 3, 4, 5}},
        {"suggestions need a usable list", [] { useWords(); app.language = 1; }, {0, 1, 2, 3, 4, 5}},
        {"highlight alone keeps suggestions", [] { useWords(); app.predictEnabled = 0; },
         {12, 0, 1, 2, 3, 4, 5}},
        {"quick row and pin bar", [] { app.view = View::QuickRow; pinSlot(2); }, {11, 14, 0, 1, 2, 3, 4, 5}},
        {"pin bar switched off", [] { app.pinBarEnabled = 0; pinSlot(2); }, {0, 1, 2, 3, 4, 5}},
        {"everything above the keys",
         [] { useWords(); app.compactMode = 1; app.recordingSlot = 0; app.view = View::SettingsRow; pinSlot(0); },
         {13, 10, 14, 12, 0, 1, 2, 3}},
        {"clipboard panel", [] { useWords(); app.view = View::ClipboardPanel; app.recordingSlot = 1; },
         {20, 21, 22, 23, 24, 25}},
        {"shortcut panel over the recording banner, words and pin bar",
         [] { useWords(); app.view = View::ShortcutPanel; app.recordingSlot = 2; pinSlot(0); }, {30, 31, 32}},
        {"clipboard panel over the pin bar", [] { app.view = View::ClipboardPanel; pinSlot(1); },
         {20, 21, 22, 23, 24, 25}},
    };
    for (const Case& c : cases) {
        resetProgramState();
        c.setup();
        int32_t rows[MAX_VISIBLE_ROWS];
        // Fills the caller's array and returns how many entries it wrote; those past n are
        // uninitialised, so the comparisons stop there.
        const int n = visibleRows(rows);
        EXPECT_EQ(std::vector<int>(rows, rows + n), c.rows) << c.name;
        // The rows laid out are exactly the classes the painter shows.
        for (int cls : {0, 1, 2, 3, 10, 11, 12, 13, 14, 20, 25, 30, 32}) {
            bool listed = std::find(rows, rows + n, cls) != rows + n;
            EXPECT_EQ(listed, isClassVisible(cls)) << c.name << ", class " << cls;
        }
    }
}

// Height 470 is eight rows of 54 plus 38. The row height still allows for a gap after the pin bar,
// but the layout leaves it out, so the rows below sit 4 px higher and the last ends at 460, 10 px
// above the window's bottom instead of 6.
TEST_F(GeometryTest, RecordingWithSettingsAndPinBarInCompactMode) {
    useWords();
    app.compactMode = 1;
    app.recordingSlot = 3;
    app.view = View::SettingsRow;
    pinSlot(5);
    buildKeyTable();
    updateToolbarButtons();
    layoutSurface(460, 8 * 54 + 38);

    // 8 rows of 50: banner, settings, pin bar, suggestions, main rows 0..3.
    EXPECT_RECT(keyOf(Banner, 0).rect, 6, 36, 454, 86);
    EXPECT_EQ(firstOfRow(SettingsRow).rect.top, 90);
    const KeyRecord& pin = firstOfRow(PinBarRow);
    EXPECT_EQ(pin.value, 5);
    EXPECT_RECT(pin.rect, 6, 144, 454, 194);
    // No gap after the pin bar.
    EXPECT_EQ(keyOf(Suggestion, 0).rect.top, 194);
    EXPECT_EQ(firstOfRow(0).rect.top, 248);
    EXPECT_EQ(firstOfRow(3).rect.top, 410);
    EXPECT_EQ(firstOfRow(3).rect.bottom, 460);
}

// At W 716 the bottom row has 660 px for 19.8 units, so a 1.2 key is exactly
// 40 px; the 32-bit product lands on 40, a double one would truncate to 39.
TEST_F(GeometryTest, SharesAreSinglePrecisionProducts) {
    buildKeyTable();
    layoutSurface(716, 416);
    const KeyRecord& pgUp = keyTable.keys[76];
    // The keys are picked by index, so the label is checked first: if the table's order changes,
    // the test stops here instead of measuring some other key.
    ASSERT_EQ(std::u16string(pgUp.label), u"PgUp");
    EXPECT_EQ(pgUp.rect.right - pgUp.rect.left, 40);
    EXPECT_EQ(keyTable.keys[77].rect.right - keyTable.keys[77].rect.left, 40);
}

// The slots pinned are not neighbours, yet the bar has three keys side by side: empty slots take
// no room.
TEST_F(GeometryTest, PinBarKeysTouchEachOther) {
    for (int s : {1, 4, 6}) pinSlot(s);
    buildKeyTable();
    layoutSurface(720, 416);
    std::vector<plat::Rect> bar;
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].rowClass == PinBarRow) bar.push_back(keyTable.keys[i].rect);
    ASSERT_EQ(bar.size(), 3u);
    EXPECT_EQ(bar[0].left, 6);
    EXPECT_EQ(bar[0].right, 242); // a third of 708, truncated
    EXPECT_EQ(bar[1].left, bar[0].right);
    EXPECT_EQ(bar[2].left, bar[1].right);
    EXPECT_EQ(bar[2].right, 714);
}

// Tile t starts at 36 + 54 * t, so the fifth covers 252 to 302 and the navigation row follows at
// 306. Row classes below ClipTileRow are those of the main view, including the suggestions that
// useWords would otherwise show.
TEST_F(GeometryTest, ClipboardPanelHasSixEqualRowsOfFullWidthTiles) {
    useWords();
    app.view = View::ClipboardPanel;
    buildKeyTable();
    layoutSurface(720, 6 * 54 + 38);
    for (int t = 0; t < 5; ++t)
        EXPECT_RECT(keyOf(ClipTile, t).rect, 6, 36 + 54 * t, 714, 86 + 54 * t);
    const KeyRecord& nav = firstOfRow(ClipNavRow);
    EXPECT_EQ(nav.rect.top, 306);
    EXPECT_EQ(nav.rect.bottom, 356);
    // Nothing of the main view can be hit behind the panel.
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].rowClass < ClipTileRow)
            EXPECT_TRUE(plat::rectEmpty(keyTable.keys[i].rect)) << i;
}

// Without the Fn row five rows share 308 px. The digits move up to 36, directly under the band,
// and the rows keep their 50 px.
TEST_F(GeometryTest, FullLayoutWithoutFnRowGivesFnKeysNoRectangle) {
    app.showFnRow = 0;
    buildKeyTable();
    layoutSurface(720, 5 * 54 + 38);
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].rowClass == 0) EXPECT_TRUE(plat::rectEmpty(keyTable.keys[i].rect)) << i;
    EXPECT_EQ(firstOfRow(1).rect.top, 36);
    EXPECT_EQ(firstOfRow(5).rect.bottom, 302);
}

TEST_F(GeometryTest, ClosingAPanelEmptiesItsKeys) {
    app.view = View::ClipboardPanel;
    buildKeyTable();
    layoutSurface(720, 362);
    ASSERT_FALSE(plat::rectEmpty(keyOf(ClipTile, 0).rect));
    app.view = View::Keys;
    // The key table is not rebuilt between the two layouts, so it is layoutSurface itself that has
    // to empty the rectangles of rows no longer shown. Stale ones would still take clicks meant
    // for the keys.
    layoutSurface(720, 362);
    EXPECT_TRUE(plat::rectEmpty(keyOf(ClipTile, 0).rect));
    EXPECT_FALSE(plat::rectEmpty(keyTable.keys[0].rect));
}

// Band, margins and six gaps need 30 + 12 + 24 = 66 px, more than the 40 there are, so the row
// height comes out negative. The keys must then have empty rectangles, not inverted ones.
TEST_F(GeometryTest, TooShortAWindowLeavesNothingToHit) {
    useWords();
    buildKeyTable();
    layoutSurface(720, 40);
    EXPECT_LT(rowHeight(40, 7), 0);
    for (int i = 0; i < keyTable.keyCount; ++i)
        EXPECT_TRUE(plat::rectEmpty(keyTable.keys[i].rect)) << i;
}

// Every row starts at the left margin, places its keys one gap apart and ends
// exactly at the right margin, for any width and scale and in every view.
TEST_F(GeometryTest, EveryRowEndsAtTheRightMargin) {
    struct ViewCase { const char* name; void (*setup)(); };
    const ViewCase views[] = {
        {"full", [] { useWords(); app.view = View::SettingsRow; pinSlot(0); pinSlot(9); }},
        {"full, quick row", [] { app.view = View::QuickRow; app.recordingSlot = 0; }},
        {"letters", [] { useWords(); app.compactMode = 1; }},
        {"symbols", [] { useWords(); app.compactMode = 1; app.layoutPage = 1; }},
        {"clipboard", [] { app.view = View::ClipboardPanel; }},
        {"shortcuts", [] { app.view = View::ShortcutPanel; }},
    };
    // Odd widths and fractional scales make the shares round differently from row to row. Together
    // with the views this gives 240 layouts.
    const int widths[] = {345, 460, 533, 690, 720, 811, 1080, 1333};
    const float scales[] = {0.75f, 0.9f, 1.0f, 1.3f, 1.5f};
    for (const ViewCase& v : views) {
        for (int w : widths) {
            for (float s : scales) {
                resetProgramState();
                v.setup();
                app.scale = s;
                buildKeyTable();
                layoutSurface(w, 600);
                int32_t rows[MAX_VISIBLE_ROWS];
                const int n = visibleRows(rows);
                for (int r = 0; r < n; ++r) {
                    // Neither the gap nor the 6 px margin depends on the scale, so the same
                    // numbers serve for all five.
                    const int gap = rows[r] == PinBarRow ? 0 : 4;
                    // expectLeft carries the previous key's right edge plus the gap along the row,
                    // so an overlap or a hole shows at the key where it begins. The -1 in last and
                    // top means that no key of the row has been seen yet.
                    int expectLeft = 6, last = -1, top = -1;
                    for (int i = 0; i < keyTable.keyCount; ++i) {
                        const KeyRecord& k = keyTable.keys[i];
                        if (k.rowClass != rows[r]) continue;
                        if (top < 0) top = k.rect.top;
                        EXPECT_EQ(k.rect.left, expectLeft) << v.name << " w" << w << " s" << s << " key " << i;
                        EXPECT_GT(k.rect.right, k.rect.left) << v.name << " key " << i;
                        EXPECT_EQ(k.rect.top, top) << v.name << " key " << i;
                        expectLeft = k.rect.right + gap;
                        last = i;
                    }
                    // A visible row must own at least one key. This has to be an ASSERT, because
                    // last is the index used on the next line.
                    ASSERT_GE(last, 0) << v.name << " row " << rows[r];
                    EXPECT_EQ(keyTable.keys[last].rect.right, w - 6)
                        << v.name << " w" << w << " s" << s << " row " << rows[r];
                }
            }
        }
    }
}

} // namespace
