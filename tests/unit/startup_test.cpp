// Start-up: the defaults on an empty machine, the order of the steps, the
// window's first position, the repairs of settings the data cannot support,
// and the exit code when the window cannot be created.
#include <algorithm>

#include "app/metrics.h"
#include "tests/fake/fixture.h"

namespace {

// Each test sets up a fake machine through resources, stored settings and failure switches, runs
// the whole program once with runKeyboard, and then reads the program state and the fake's
// records. The preparation has to come first, because the call returns only when the program has
// ended.
class StartupTest : public ProgramTest {
protected:
    static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
    // Resource 101 is the list for language 0, 102 the one for language 1. Without them a start
    // switches prediction off and changes the language, so tests of other things supply both.
    void giveBothLists() {
        fake::resources[101] = bytes("aku 10\nkamu 5\n");
        fake::resources[102] = bytes("the 10\nof 5\n");
    }
    // Position of the first log entry equal to the step. A missing step gives the largest size_t,
    // which would pass any "not earlier than" check, so callers must test for it separately.
    static size_t indexOf(const std::string& step) {
        auto it = std::find(fake::callLog.begin(), fake::callLog.end(), step);
        return it == fake::callLog.end() ? size_t(-1) : size_t(it - fake::callLog.begin());
    }
};

TEST_F(StartupTest, EmptyMachineGivesTheDefaults) {
    giveBothLists();
    EXPECT_EQ(runKeyboard(nullptr), 0);
    EXPECT_EQ(app.scale, 1.0f);
    EXPECT_EQ(app.opacity, 245);
    EXPECT_EQ(fake::alpha, 245);
    EXPECT_EQ(app.compactMode, 0);
    EXPECT_EQ(app.showFnRow, 1);
    EXPECT_EQ(app.language, 0);
    EXPECT_EQ(app.predictEnabled, 1);
    EXPECT_EQ(app.autocorrectEnabled, 1);
    EXPECT_EQ(app.highlightEnabled, 1);
    EXPECT_EQ(app.pinBarEnabled, 1);
    EXPECT_EQ(app.recordingSlot, -1);
    EXPECT_EQ(typedWord.typedLength, 0);
    // Bottom-right corner of the primary screen, 40 and 80 pixels in.
    int w = windowWidth(), h = windowHeight();
    EXPECT_EQ(w, 720);
    // The fake screen is 1280 x 800. The right edge lies at 1240 and, with a width of 720, the
    // left one at 520.
    EXPECT_EQ(fake::ownRect.right, 1280 - 40);
    EXPECT_EQ(fake::ownRect.bottom, 800 - 80);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, w);
    EXPECT_EQ(fake::ownRect.bottom - fake::ownRect.top, h);
    EXPECT_EQ(app.mainWindow, fake::ownWindow);
    EXPECT_TRUE(fake::dpiAwareCalled);
}

TEST_F(StartupTest, StepsRunInOrder) {
    giveBothLists();
    runKeyboard(nullptr);
    // Only these steps are compared; others may be logged between them.
    const std::vector<std::string> order = {"dpi", "registry read", "resource 101", "resource 102", "resource 103",
                                            "resource 104", "register class", "create window", "alpha 245",
                                            "show", "loop"};
    size_t last = 0;
    for (const auto& step : order) {
        size_t at = indexOf(step);
        ASSERT_NE(at, size_t(-1)) << step;
        EXPECT_GE(at, last) << step << " ran too early";
        last = at;
    }
    EXPECT_TRUE(fake::hookInstalled);     // WM_CREATE ran inside the creation
    EXPECT_TRUE(fake::clipboardListener);
}

// If X alone were used, the window would span 100 to 820; it stays in the default corner instead.
TEST_F(StartupTest, XWithoutYIsIgnored) {
    fake::regSetDword(u"X", 100);
    runKeyboard(nullptr);
    EXPECT_EQ(fake::ownRect.right, 1280 - 40);
}

TEST_F(StartupTest, EnglishWithoutAnEnglishListStartsInIndonesian) {
    fake::resources[101] = bytes("aku\n");
    fake::regSetDword(u"Lang", 1);
    // The stored language has no list, so the one that has is chosen, and prediction can stay on.
    runKeyboard(nullptr);
    EXPECT_EQ(app.language, 0);
    EXPECT_EQ(app.predictEnabled, 1);
}

TEST_F(StartupTest, NoWordListSwitchesPredictionOffAndNoTableSwitchesBigramsOff) {
    runKeyboard(nullptr);
    EXPECT_EQ(app.language, 1); // neither list usable: the fallback is English
    EXPECT_EQ(app.predictEnabled, 0);
    EXPECT_EQ(app.autocorrectEnabled, 0);
    EXPECT_EQ(app.highlightEnabled, 0);
    EXPECT_EQ(app.bigramEnabled, 0);
}

// A single table is enough to keep the switch on, even though the other language has none.
TEST_F(StartupTest, OneBigramTableKeepsBigramsOn) {
    giveBothLists();
    fake::resources[104] = {0, 0, 1, 0};
    runKeyboard(nullptr);
    EXPECT_EQ(app.bigramEnabled, 1);
}

TEST_F(StartupTest, CompactModeOpensNarrowOnTheLettersPage) {
    giveBothLists();
    fake::regSetDword(u"Compact", 1);
    fake::regSetDword(u"Scale", 150);
    // Set to another page beforehand, so that the 0 below must come from the start itself.
    app.layoutPage = 1;
    runKeyboard(nullptr);
    EXPECT_EQ(app.layoutPage, 0);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 690); // 460 x 1.5
}

// One keyboard a session: a second start asks the first to show itself and
// ends before it reads or writes anything.
TEST_F(StartupTest, ASecondStartShowsTheRunningKeyboardAndEnds) {
    giveBothLists();
    fake::otherKeyboardRunning = true;
    // Handing over to the running keyboard is a normal end, hence code 0 and not the 1 of a failed
    // start.
    EXPECT_EQ(runKeyboard(nullptr), 0);
    EXPECT_EQ(fake::showRequests, 1);
    EXPECT_EQ(indexOf("create window"), size_t(-1));
    EXPECT_TRUE(fake::openedFiles.empty());
    EXPECT_TRUE(fake::regWriteOrder.empty());
}

// Ending without a save leaves the stored settings as they were, and the message loop is never
// entered.
TEST_F(StartupTest, WindowThatCannotBeCreatedEndsWithCode1AndSavesNothing) {
    giveBothLists();
    fake::createFails = true;
    EXPECT_EQ(runKeyboard(nullptr), 1);
    EXPECT_EQ(app.mainWindow, nullptr);
    EXPECT_TRUE(fake::regWriteOrder.empty());
    EXPECT_EQ(indexOf("loop"), size_t(-1));
}

} // namespace
