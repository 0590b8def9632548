// The toolbar strip: its initial table, the compact-mode label and
// visibility, hit testing over gaps and hidden buttons, and its repaint.
#include <string>

#include "surface/geometry.h"
#include "tests/fake/fixture.h"

namespace {

class ToolbarTest : public ProgramTest {};

const ToolbarButton* button(int id) {
    for (const ToolbarButton& b : toolbarButtons)
        if (b.id == id) return &b;
    return nullptr;
}

TEST_F(ToolbarTest, ResetRestoresTheInitialTable) {
    toolbarButtons[4].label[0] = u'X';
    toolbarButtons[0].visible = 0;
    toolbarButtons[6].rect = plat::Rect{1, 2, 3, 4};
    resetToolbarButtons();
    struct Expect { int id; std::u16string label; int width, visible, leftEnd; };
    const Expect expected[] = {
        {1, u"Fn", 40, 1, 0},      {2, u"\u2605", 36, 1, 0}, {7, u"SC", 36, 1, 0},
        {6, u"Clip", 40, 1, 0},    {9, u"\u263A", 36, 1, 0}, {3, u"Compact", 58, 1, 0}, {8, u"\u25BE", 36, 1, 0},
        {4, u"\u2715", 40, 1, 0}, {5, u"\u2699", 36, 1, 1},    {10, u"\u25A0 Stop", 60, 0, 1},
    };
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; ++i) {
        const ToolbarButton& b = toolbarButtons[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(b.id, expected[i].id);
        EXPECT_EQ(std::u16string(b.label), expected[i].label);
        EXPECT_EQ(b.width, expected[i].width);
        EXPECT_EQ(b.visible, expected[i].visible);
        EXPECT_EQ(b.leftEnd, expected[i].leftEnd);
        EXPECT_TRUE(plat::rectEmpty(b.rect));
    }
}

TEST_F(ToolbarTest, CompactModeHidesFnAndOffersFull) {
    app.compactMode = 1;
    updateToolbarButtons();
    EXPECT_EQ(std::u16string(button(3)->label), u"Full");
    EXPECT_EQ(button(1)->visible, 0);

    app.compactMode = 0;
    updateToolbarButtons();
    EXPECT_EQ(std::u16string(button(3)->label), u"Compact");
    EXPECT_EQ(button(1)->visible, 1);
    for (const ToolbarButton& b : toolbarButtons) EXPECT_EQ(b.visible, b.id == 10 ? 0 : 1) << b.id;
}

TEST_F(ToolbarTest, HitTestFindsButtonsButNotGapsOrHiddenOnes) {
    layoutSurface(720, 416);
    // Every visible button answers with its id at its centre and its corners.
    for (const ToolbarButton& b : toolbarButtons) {
        if (!b.visible) continue;
        const plat::Rect& r = b.rect;
        EXPECT_EQ(toolbarHitTest((r.left + r.right) / 2, (r.top + r.bottom) / 2), b.id);
        EXPECT_EQ(toolbarHitTest(r.left, r.top), b.id);
        EXPECT_EQ(toolbarHitTest(r.right - 1, r.bottom - 1), b.id);
    }
    // Fn ends at 489 and the star starts at 492: the gap is 489..491.
    for (int x : {489, 490, 491}) EXPECT_EQ(toolbarHitTest(x, 15), 0) << x;
    EXPECT_EQ(toolbarHitTest(200, 15), 0); // the drag band between the gear and Fn
    EXPECT_EQ(toolbarHitTest(700, 1), 0);  // above the buttons
    EXPECT_EQ(toolbarHitTest(700, 27), 0); // below them

    // A hidden button is not hit even where its old rectangle lies.
    const plat::Rect fn = button(1)->rect;
    toolbarButtons[0].visible = 0;
    EXPECT_EQ(toolbarHitTest(fn.left + 5, 15), 0);
}

TEST_F(ToolbarTest, InvalidateRepaintsOnlyThatButtonWithoutErase) {
    layoutSurface(720, 416);
    invalidateToolbarButton(6);
    ASSERT_EQ(fake::invalidations.size(), 1u);
    EXPECT_FALSE(fake::invalidations[0].whole);
    EXPECT_FALSE(fake::invalidations[0].erase);
    EXPECT_EQ(fake::invalidations[0].rect.left, 492);
    EXPECT_EQ(fake::invalidations[0].rect.right, 532);

    fake::invalidations.clear();
    invalidateToolbarButton(0);
    invalidateToolbarButton(11);
    EXPECT_TRUE(fake::invalidations.empty());
}

} // namespace
