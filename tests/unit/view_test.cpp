// The rows of every view, and everything that derives from them agreeing:
// the window height, the rows laid out, the keys shown and the suggestion row.
#include <algorithm>
#include <string>
#include <vector>

#include "app/metrics.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/view.h"
#include "tests/fake/fixture.h"

namespace {

class ViewTest : public ProgramTest {};

std::vector<int> rowsOf(const VisibleRows& v) { return std::vector<int>(v.rows, v.rows + v.count); }

// Every fact switched on, so a row missing from a view is the view's doing.
ViewFacts everything(View view) {
    ViewFacts f;
    f.view = view;
    f.recording = f.pinBar = f.suggestions = true;
    return f;
}

TEST_F(ViewTest, RowsOfEveryView) {
    struct Case {
        const char* name;
        ViewFacts facts;
        std::vector<int> rows;
        int firstMainRow;
    };
    ViewFacts compact = everything(View::QuickRow);
    compact.compact = true;
    compact.showFnRow = false; // the compact layout has no Fn row to hide
    ViewFacts noFn = {};
    noFn.showFnRow = false;
    const Case cases[] = {
        {"keys alone", ViewFacts{}, {0, 1, 2, 3, 4, 5}, 0},
        {"keys without the Fn row", noFn, {1, 2, 3, 4, 5}, 1},
        {"keys with every row above them", everything(View::Keys), {13, 14, 12, 0, 1, 2, 3, 4, 5}, 0},
        {"settings row under the banner", everything(View::SettingsRow), {13, 10, 14, 12, 0, 1, 2, 3, 4, 5}, 0},
        {"quick row, compact", compact, {13, 11, 14, 12, 0, 1, 2, 3}, 0},
        {"clipboard panel hides the rest", everything(View::ClipboardPanel), {20, 21, 22, 23, 24, 25}, -1},
        {"shortcut panel hides the rest", everything(View::ShortcutPanel), {30, 31, 32}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VisibleRows v = visibleRows(c.facts);
        EXPECT_EQ(rowsOf(v), c.rows);
        EXPECT_EQ(v.firstMainRow, c.firstMainRow);
    }
}

// Sets the program's state to the facts, by the rules that make each one true.
void setUpFacts(const ViewFacts& f) {
    app.view = f.view;
    app.compactMode = f.compact;
    app.showFnRow = f.showFnRow;
    app.recordingSlot = f.recording ? 4 : -1;
    if (f.pinBar) shortcutSlots[2] = ShortcutSlot{1, 2, 0x43, u"Copy", 1};
    if (f.suggestions) loadTestWords(0, "aku\n");
}

// For every view and every combination of the facts beside it, the window's
// height, the rows the geometry pass lays out and the keys the painter shows
// all come from the same rows.
TEST_F(ViewTest, HeightGeometryAndVisibilityFollowTheRowsInEveryCombination) {
    const int32_t everyClass[] = {0, 1, 2, 3, 4, 5, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 30, 31, 32};
    for (int view = 0; view < VIEW_COUNT; ++view) {
        for (int bits = 0; bits < 32; ++bits) {
            resetProgramState();
            ViewFacts f;
            f.view = View(view);
            f.compact = bits & 1;
            f.showFnRow = bits & 2;
            f.recording = bits & 4;
            f.pinBar = bits & 8;
            f.suggestions = bits & 16;
            setUpFacts(f);
            SCOPED_TRACE(testing::Message() << "view " << view << ", facts " << bits);

            const ViewFacts now = currentViewFacts();
            EXPECT_EQ(int(now.view), view);
            EXPECT_EQ(now.compact, f.compact);
            EXPECT_EQ(now.showFnRow, f.showFnRow);
            EXPECT_EQ(now.recording, f.recording);
            EXPECT_EQ(now.pinBar, f.pinBar);
            EXPECT_EQ(now.suggestions, f.suggestions);
            EXPECT_EQ(suggestionRowOn(), f.suggestions);

            const VisibleRows v = visibleRows(f);
            EXPECT_EQ(windowHeight(), v.count * 54 + 38);

            // The keys of each laid-out row lie on one band, in order from the top.
            buildKeyTable();
            layoutSurface(windowWidth(), windowHeight());
            int32_t lastTop = -1;
            for (int32_t r = 0; r < v.count; ++r) {
                int32_t top = -1;
                for (int32_t i = 0; i < keyTable.keyCount; ++i) {
                    const KeyRecord& k = keyTable.keys[i];
                    if (k.rowClass != v.rows[r]) continue;
                    EXPECT_FALSE(plat::rectEmpty(k.rect)) << "row " << v.rows[r];
                    if (top < 0) top = k.rect.top;
                    EXPECT_EQ(k.rect.top, top) << "row " << v.rows[r];
                }
                EXPECT_GT(top, lastTop) << "row " << v.rows[r];
                lastTop = top;
            }
            for (int32_t c : everyClass) {
                const bool listed = std::find(v.rows, v.rows + v.count, c) != v.rows + v.count;
                // The compact layout has no keys in classes 4 and 5, which stay "shown" with the keys.
                const bool unusedMain = f.compact && (c == 4 || c == 5) && v.firstMainRow >= 0;
                EXPECT_EQ(isClassVisible(c), listed || unusedMain) << "class " << c;
            }
            // Keys outside the rows keep an empty rectangle: nothing to paint or hit.
            for (int32_t i = 0; i < keyTable.keyCount; ++i) {
                const KeyRecord& k = keyTable.keys[i];
                const bool laidOut = std::find(v.rows, v.rows + v.count, k.rowClass) != v.rows + v.count;
                if (!laidOut) {
                    EXPECT_TRUE(plat::rectEmpty(k.rect)) << "key " << i;
                }
            }
        }
    }
}

} // namespace
