// The display's scale and the window's place on the screens: every size
// grows with the DPI on top of the own scale, a DPI change mid-run lands on
// the same window a start at that DPI gives, and the window is kept wholly
// inside the work area of its nearest monitor.
#include <algorithm>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/metrics.h"
#include "app/settings.h"
#include "input/dispatch.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "tests/fake/fixture.h"

namespace {

using plat::Rect;

std::string show(const Rect& r) {
    return "{" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "}";
}

bool same(const Rect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Everything the window shows that has a size.
struct Geometry {
    int width = 0, height = 0, band = 0;
    std::vector<Rect> buttons, keys;
    std::vector<int> fonts; // label, small, toolbar
};

Geometry geometry() {
    Geometry g;
    Rect client{};
    plat::clientRect(app.mainWindow, &client);
    g.width = client.right;
    g.height = client.bottom;
    g.band = bandHeight();
    for (const ToolbarButton& b : toolbarButtons) g.buttons.push_back(b.rect);
    for (int i = 0; i < keyTable.keyCount; ++i) g.keys.push_back(keyTable.keys[i].rect);
    for (plat::Gdi f : {fonts.labelFont, fonts.smallFont, fonts.toolbarFont}) g.fonts.push_back(fake::fontHeights[f]);
    return g;
}

class DisplayTest : public ProgramTest {
protected:
    static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
    void SetUp() override {
        ProgramTest::SetUp();
        giveLists();
    }
    static void giveLists() {
        fake::resources[101] = bytes("aku 10\nkamu 5\n");
        fake::resources[102] = bytes("the 10\nof 5\n");
    }
    // A fresh start on one monitor of the given DPI, with settings set up first.
    static Geometry startAt(int dpi, void (*settings)() = nullptr) {
        resetProgramState();
        giveLists();
        fake::systemDpi = dpi;
        fake::monitors[0].dpi = dpi;
        if (settings) settings();
        runKeyboard(nullptr);
        return geometry();
    }
};

// ------------------------------------------------------------------ scale

TEST_F(DisplayTest, At144DpiEverySizeIsOneAndAHalfTimesThatAt96) {
    struct Case {
        const char* name;
        void (*settings)();
    };
    const Case cases[] = {
        {"full layout", nullptr},
        {"compact", [] { fake::regSetDword(u"Compact", 1); }},
        {"no function row", [] { fake::regSetDword(u"ShowFn", 0); }},
        {"own scale 1.2", [] { fake::regSetDword(u"Scale", 120); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Geometry at96 = startAt(96, c.settings);
        const Geometry at144 = startAt(144, c.settings);
        // The window and the band are the products, truncated.
        EXPECT_EQ(at144.width, at96.width * 3 / 2);
        EXPECT_EQ(at144.height, at96.height * 3 / 2);
        EXPECT_EQ(at144.band, at96.band * 3 / 2);
        ASSERT_EQ(at144.fonts.size(), at96.fonts.size());
        for (size_t i = 0; i < at96.fonts.size(); ++i)
            EXPECT_NEAR(at144.fonts[i], at96.fonts[i] * 1.5, 1.0) << "font " << i;
        // Every edge is the product, truncated: no rounding drifts along a row.
        auto near = [](const std::vector<Rect>& big, const std::vector<Rect>& small, const char* what) {
            ASSERT_EQ(big.size(), small.size());
            for (size_t i = 0; i < small.size(); ++i) {
                const Rect& b = small[i];
                const Rect want = plat::rectEmpty(b) ? b : Rect{b.left * 3 / 2, b.top * 3 / 2, b.right * 3 / 2,
                                                               b.bottom * 3 / 2};
                EXPECT_TRUE(same(big[i], want)) << what << " " << i << ": " << show(big[i]) << " vs " << show(b);
            }
        };
        near(at144.buttons, at96.buttons, "button");
        near(at144.keys, at96.keys, "key");
    }
}

TEST_F(DisplayTest, TheOwnScaleMultipliesTheDisplaysAndKeepsItsMeaning) {
    startAt(144, [] { fake::regSetDword(u"Scale", 150); });
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 1620); // 720 x 1.5 x 1.5
    EXPECT_EQ(bandHeight(), 67);
    // The settings row's A+ stops at the own scale's top, whatever the display adds.
    runCommand(Command::ScaleUp);
    EXPECT_EQ(app.scale, 1.5f);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 1620);
    saveSettings();
    uint32_t stored = 0;
    ASSERT_TRUE(fake::regDword(u"Scale", &stored));
    EXPECT_EQ(stored, 150u);
}

TEST_F(DisplayTest, TheDpiChangeGivesWhatAStartAtThatDpiGives) {
    const Geometry at144 = startAt(144);
    const Rect started = fake::ownRect;

    startAt(96);
    fake::monitors[0].dpi = 144;
    // The system's suggestion: the old size scaled, at the corner the 144-DPI start chose.
    onDpiChanged(144, Rect{started.left, started.top, started.left + 1080, started.top + 624});
    EXPECT_TRUE(same(fake::ownRect, started)) << show(fake::ownRect) << " vs " << show(started);
    const Geometry moved = geometry();
    EXPECT_EQ(moved.width, at144.width);
    EXPECT_EQ(moved.height, at144.height);
    EXPECT_EQ(moved.fonts, at144.fonts);
    for (size_t i = 0; i < at144.keys.size(); ++i)
        EXPECT_TRUE(same(moved.keys[i], at144.keys[i])) << i << ": " << show(moved.keys[i]);
    for (size_t i = 0; i < at144.buttons.size(); ++i)
        EXPECT_TRUE(same(moved.buttons[i], at144.buttons[i])) << i;
    EXPECT_EQ(app.scale, 1.0f);
    EXPECT_EQ(fake::gdiBadDeletes, 0);
}

// Any program may send the message: a DPI no display has changes nothing.
TEST_F(DisplayTest, ADpiChangeOutsideTheDisplayScalesIsIgnored) {
    startAt(96);
    const Rect at = fake::ownRect;
    for (int dpi : {0, 47, 961, 65535}) {
        onDpiChanged(dpi, Rect{0, 0, 100000, 100000});
        EXPECT_EQ(app.dpi, 96) << dpi;
        EXPECT_TRUE(same(fake::ownRect, at)) << dpi << ": " << show(fake::ownRect);
    }
    onDpiChanged(480, Rect{at.left, at.top, at.left + 3600, at.top + 2080}); // 500 %
    EXPECT_EQ(app.dpi, 480);
}

TEST_F(DisplayTest, BackToTheFirstMonitorTheWindowIsAsBeforeAndKeepsTheOwnScale) {
    startAt(96, [] { fake::regSetDword(u"Scale", 120); });
    const Geometry before = geometry();
    const Rect at = fake::ownRect;
    onDpiChanged(192, Rect{at.left, at.top, at.left + 1728, at.top + 998});
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 1728); // 720 x 1.2 x 2
    EXPECT_EQ(app.scale, 1.2f);
    onDpiChanged(96, at);
    const Geometry after = geometry();
    EXPECT_TRUE(same(fake::ownRect, at)) << show(fake::ownRect);
    EXPECT_EQ(after.fonts, before.fonts);
    for (size_t i = 0; i < before.keys.size(); ++i) EXPECT_TRUE(same(after.keys[i], before.keys[i])) << i;
}

TEST_F(DisplayTest, ADragAcrossTheMonitorsEdgeKeepsItsGripAndIsNotPulledBack) {
    // The primary at 96 DPI; a 144-DPI screen to its right.
    startAt(96, [] {
        fake::monitors.push_back(fake::FakeMonitor{Rect{1280, 0, 3840, 1440}, Rect{1280, 0, 3840, 1400}, 144});
    });
    pointer.dragging = 1;
    pointer.dragOffsetX = 200; // the grip on the band
    pointer.dragOffsetY = 10;
    // Half over the edge: the window straddles both monitors.
    onDpiChanged(144, Rect{1000, 100, 2080, 724});
    EXPECT_EQ(pointer.dragOffsetX, 300);
    EXPECT_EQ(pointer.dragOffsetY, 15);
    EXPECT_EQ(fake::ownRect.left, 1000);

    // Without a drag the same change lands wholly on the new monitor.
    pointer.dragging = 0;
    onDpiChanged(144, Rect{1000, 100, 2080, 724});
    EXPECT_EQ(fake::ownRect.left, 1280);
}

TEST_F(DisplayTest, AWindowOpenedOnAMonitorOfAnotherDpiIsSizedForIt) {
    resetProgramState();
    giveLists();
    // The primary at 96 DPI; a 2560 x 1440 screen at 144 to its right.
    fake::monitors.push_back(fake::FakeMonitor{Rect{1280, 0, 3840, 1440}, Rect{1280, 0, 3840, 1400}, 144});
    fake::regSetDword(u"X", 2000);
    fake::regSetDword(u"Y", 900);
    runKeyboard(nullptr);
    EXPECT_EQ(app.dpi, 144);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 1080);
    EXPECT_EQ(fake::ownRect.bottom - fake::ownRect.top, 624);
    // Grown by half, it is pulled back above the taskbar.
    EXPECT_EQ(fake::ownRect.left, 2000);
    EXPECT_EQ(fake::ownRect.bottom, 1400);
    EXPECT_EQ(geometry().fonts, startAt(144).fonts);
}

TEST_F(DisplayTest, ThePopupsCellsAndSpacingFollowTheDisplay) {
    startAt(144);
    int32_t q = -1;
    for (int i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == Char && keyTable.keys[i].normalChar == u'q') q = i;
    ASSERT_GE(q, 0);
    showAlternatePopup(q);
    const Rect& key = keyTable.keys[q].rect;
    const Rect& base = pointer.popupBaseRect;
    EXPECT_EQ(base.right - base.left, 78); // the 52-pixel minimum cell, at 150 %
    EXPECT_EQ(key.top - base.bottom, 6);   // 4 pixels above the key, at 150 %
}

// The scan highlight's outline lies in the gaps between keys at every DPI:
// its width grows with the display as the gaps do.
TEST_F(DisplayTest, TheScanOutlineFollowsTheDisplay) {
    for (int dpi : {96, 144}) {
        SCOPED_TRACE(dpi);
        startAt(dpi);
        const int outline = dpi == 144 ? 6 : 4;
        PaintInput in;
        in.scanRect = Rect{100, 100, 160, 150};
        fake::drawOps.clear();
        paintModeMarks(nullptr, in);
        ASSERT_FALSE(fake::drawOps.empty());
        // The outer ring's top edge, outline - 1 thick.
        EXPECT_EQ(show(fake::drawOps[0].rect), show(Rect{100 - outline, 100 - outline, 160 + outline, 99}));
    }
}

// A glide's trail: dots in the mark colour on an edge, as wide as the display
// grows them, every GDI object it makes let go.
TEST_F(DisplayTest, TheGlideTrailGrowsWithTheDisplayInTheMarkColour) {
    int widths[2] = {};
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        startAt(dpi);
        PaintInput in;
        const TrailPoint trail[] = {{100, 100, displayPixels(4)}, {160, 100, displayPixels(4)}};
        in.trail = trail;
        in.trailCount = 2;
        fake::drawOps.clear();
        const int created = fake::gdiCreated, deleted = fake::gdiDeleted;
        paintGlideTrail(nullptr, in);
        EXPECT_EQ(fake::gdiCreated - created, fake::gdiDeleted - deleted);
        int marks = 0, edges = 0, widest = 0;
        for (const auto& op : fake::drawOps) {
            if (op.op != "round") continue;
            marks += op.color == in.colors.mark;
            edges += op.color == in.colors.markEdge;
            if (op.color == in.colors.mark) widest = std::max(widest, int(op.rect.right - op.rect.left));
        }
        EXPECT_GT(marks, 2); // the stroke between the points is filled in
        EXPECT_EQ(edges, marks);
        widths[dpi == 192] = widest;
    }
    EXPECT_GE(widths[1], 2 * widths[0] - 2);
}

// -------------------------------------------------------------- placement

TEST_F(DisplayTest, PlaceInsideMovesTheWindowWhollyIntoTheWorkArea) {
    const Rect work{0, 0, 1280, 760}; // a 1280 x 800 screen less a 40-pixel taskbar
    struct Case {
        const char* name;
        Rect window;
        int x, y;
    };
    const Case cases[] = {
        {"inside: kept", {100, 200, 820, 616}, 100, 200},
        {"touching every edge it can: kept", {560, 344, 1280, 760}, 560, 344},
        {"off the left", {-300, 200, 420, 616}, 0, 200},
        {"off the top", {100, -50, 820, 366}, 100, 0},
        {"off the right", {1000, 200, 1720, 616}, 560, 200},
        {"over the taskbar", {100, 500, 820, 916}, 100, 344},
        {"off two edges at once", {5000, 5000, 5720, 5416}, 560, 344},
        {"wider than the work area", {50, 100, 1670, 516}, 0, 100},
        {"larger both ways", {-20, -20, 1600, 1000}, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t x = -1, y = -1;
        placeInside(c.window, work, &x, &y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
    // A work area that does not start at the origin: a monitor left of the primary.
    int32_t x = 0, y = 0;
    placeInside(Rect{-3000, 10, -2280, 426}, Rect{-1920, 0, 0, 1040}, &x, &y);
    EXPECT_EQ(x, -1920);
    EXPECT_EQ(y, 10);
}

TEST_F(DisplayTest, ASavedPositionOpensTheWholeWindowInsideTheNearestWorkArea) {
    struct Case {
        const char* name;
        int x, y;
        Rect want; // 720 x 416 at 96 DPI
    };
    const Case cases[] = {
        {"inside", 100, 200, {100, 200, 820, 616}},
        {"far off the bottom right: the nearer second monitor", 5000, 5000, {2480, 564, 3200, 980}},
        {"off the left and the top", -300, -50, {0, 0, 720, 416}},
        {"half off the right", 900, 100, {560, 100, 1280, 516}},
        {"on a monitor left of this one that is gone", -1500, 300, {0, 300, 720, 716}},
        {"on the second monitor", 1400, 100, {1400, 100, 2120, 516}},
        {"across the two monitors: onto the one it overlaps most", 1000, 100, {1280, 100, 2000, 516}},
        {"off the second monitor's bottom", 1400, 990, {1400, 564, 2120, 980}},
    };
    for (const Case& c : cases) {
        resetProgramState();
        giveLists();
        fake::monitors[0].work = Rect{0, 0, 1280, 760};
        // A second 1920 x 1020 screen to the right, its work area 40 pixels shorter.
        fake::monitors.push_back(fake::FakeMonitor{Rect{1280, 0, 3200, 1020}, Rect{1280, 0, 3200, 980}, 96});
        fake::regSetDword(u"X", uint32_t(c.x));
        fake::regSetDword(u"Y", uint32_t(c.y));
        runKeyboard(nullptr);
        EXPECT_TRUE(same(fake::ownRect, c.want)) << c.name << ": " << show(fake::ownRect);
    }
}

TEST_F(DisplayTest, TheDefaultCornerAndAWindowLargerThanTheScreen) {
    // No saved position: the bottom-right corner, pulled above a taskbar that reaches it.
    resetProgramState();
    giveLists();
    fake::monitors[0].work = Rect{0, 0, 1280, 700};
    runKeyboard(nullptr);
    EXPECT_TRUE(same(fake::ownRect, Rect{520, 284, 1240, 700})) << show(fake::ownRect);

    // 1080 x 624 on an 800 x 600 screen: the top-left corner, toolbar and all, stays on it.
    resetProgramState();
    giveLists();
    fake::metrics[plat::Metric::ScreenWidth] = 800;
    fake::metrics[plat::Metric::ScreenHeight] = 600;
    fake::monitors[0] = fake::FakeMonitor{Rect{0, 0, 800, 600}, Rect{0, 0, 800, 560}, 96};
    fake::regSetDword(u"Scale", 150);
    fake::regSetDword(u"X", 300);
    fake::regSetDword(u"Y", 300);
    runKeyboard(nullptr);
    EXPECT_EQ(fake::ownRect.left, 0);
    EXPECT_EQ(fake::ownRect.top, 0);
}

// Every change of the window's size keeps it wholly on the work area of the
// monitor it is on, moved no further than the edges it went past, and the
// saved position is the new place.
TEST_F(DisplayTest, AWindowThatGrowsStaysWhollyOnItsWorkArea) {
    struct Case {
        const char* name;
        int dpi;
        void (*grow)();
        bool pastRight, pastBottom; // the edges it would have gone past
    };
    const Case cases[] = {
        {"five A+ on the settings row", 96,
         [] {
             runCommand(Command::ToggleSettingsRow);
             for (int i = 0; i < 5; ++i) runCommand(Command::ScaleUp);
         },
         true, true},
        {"the settings row at 144 DPI", 144, [] { runCommand(Command::ToggleSettingsRow); }, false, true},
        {"the clipboard panel at 1.5", 96,
         [] {
             runCommand(Command::ToggleClipboardPanel);
             for (int i = 0; i < 5; ++i) runCommand(Command::ScaleUp);
         },
         true, true},
        {"compact to full at 1.5", 96,
         [] {
             runCommand(Command::ToggleCompact);
             for (int i = 0; i < 5; ++i) runCommand(Command::ScaleUp);
             runCommand(Command::ToggleCompact);
         },
         true, true},
        {"the Fn row back at 144 DPI", 144,
         [] {
             runCommand(Command::ToggleFnRow);
             runCommand(Command::ToggleSettingsRow);
             runCommand(Command::ToggleFnRow);
         },
         false, true},
        {"a recording's banner over the settings row", 96,
         [] {
             runCommand(Command::ToggleSettingsRow);
             app.recordingSlot = 0;
             resizeWindow();
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAt(c.dpi, [] { fake::monitors[0].work = Rect{0, 0, 1280, 760}; });
        const Rect before = fake::ownRect;
        c.grow();
        const Rect& r = fake::ownRect;
        EXPECT_EQ(r.right - r.left, windowWidth());
        EXPECT_EQ(r.bottom - r.top, windowHeight());
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= 1280 && r.bottom <= 760) << show(r);
        // As little as needed: onto the edge it went past, the other way not at all.
        EXPECT_EQ(r.right == 1280, c.pastRight) << show(r);
        EXPECT_EQ(r.bottom == 760, c.pastBottom) << show(r);
        if (!c.pastRight) { EXPECT_EQ(r.left, before.left); }
        if (!c.pastBottom) { EXPECT_EQ(r.top, before.top); }
        saveSettings();
        uint32_t x = 0, y = 0;
        ASSERT_TRUE(fake::regDword(u"X", &x) && fake::regDword(u"Y", &y));
        EXPECT_EQ(int32_t(x), r.left);
        EXPECT_EQ(int32_t(y), r.top);
    }
}

TEST_F(DisplayTest, AWindowThatShrinksAgainStaysAtItsNewPlace) {
    startAt(96);
    runCommand(Command::ToggleSettingsRow);
    for (int i = 0; i < 5; ++i) runCommand(Command::ScaleUp);
    const Rect grown = fake::ownRect;
    EXPECT_TRUE(same(grown, Rect{200, 95, 1280, 800})) << show(grown); // the 1080 x 705
    // Registry written by the scale step itself, not only at the end.
    uint32_t x = 0, y = 0;
    ASSERT_TRUE(fake::regDword(u"X", &x) && fake::regDword(u"Y", &y));
    EXPECT_EQ(x, 200u);
    EXPECT_EQ(y, 95u);
    for (int i = 0; i < 5; ++i) runCommand(Command::ScaleDown);
    EXPECT_EQ(fake::ownRect.left, grown.left);
    EXPECT_EQ(fake::ownRect.top, grown.top);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 720);
}

TEST_F(DisplayTest, AWindowGrowsWithinItsOwnMonitorAndNotMidDrag) {
    // Near the right edge of the primary, a second screen beyond it.
    startAt(96, [] {
        fake::monitors.push_back(fake::FakeMonitor{Rect{1280, 0, 3200, 1080}, Rect{1280, 0, 3200, 1040}, 96});
        fake::regSetDword(u"X", 540);
        fake::regSetDword(u"Y", 100);
    });
    ASSERT_EQ(fake::ownRect.left, 540);
    runCommand(Command::ToggleClipboardPanel);
    for (int i = 0; i < 5; ++i) runCommand(Command::ScaleUp);
    // Grown across the edge it would lie mostly on the second; it is kept on its own.
    EXPECT_EQ(fake::ownRect.right, 1280);
    EXPECT_EQ(fake::ownRect.top, 100);

    // A finger drags the window while another steps the scale: the window
    // stays under the drag.
    startAt(96);
    const Rect at = fake::ownRect;
    pointer.dragging = 1;
    runCommand(Command::ScaleUp);
    EXPECT_EQ(fake::ownRect.left, at.left);
    EXPECT_EQ(fake::ownRect.top, at.top);
    pointer.dragging = 0;
}

TEST_F(DisplayTest, ADisplayChangeBringsBackAWindowLeftOffScreen) {
    fake::monitors.push_back(fake::FakeMonitor{Rect{1280, 0, 3200, 1080}, Rect{1280, 0, 3200, 1040}, 96});
    fake::regSetDword(u"X", 2400);
    fake::regSetDword(u"Y", 600);
    runKeyboard(nullptr);
    ASSERT_EQ(fake::ownRect.left, 2400);

    // Nothing moved: the window stays where it is.
    onDisplayChange();
    EXPECT_EQ(fake::ownRect.left, 2400);
    EXPECT_EQ(fake::ownRect.top, 600);

    // The second monitor is unplugged.
    fake::monitors.pop_back();
    onDisplayChange();
    EXPECT_TRUE(same(fake::ownRect, Rect{560, 384, 1280, 800})) << show(fake::ownRect);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, windowWidth());
}

} // namespace
