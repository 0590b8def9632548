// How the keyboard comes and goes: hiding to the notification-area icon and
// showing again, the icon's menu, a restarted shell, the hotkey and the
// presence's settings.
#include <string>
#include <vector>

#include "app/access.h"
#include "app/commands.h"
#include "app/metrics.h"
#include "app/modes.h"
#include "app/presence.h"
#include "app/settings.h"
#include "input/inject.h"
#include "tests/fake/fixture.h"

namespace {

class PresenceTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        start();
    }
    static void start(void (*before)() = nullptr) {
        resetProgramState();
        fake::resources[101] = {'a', 'k', 'u', ' ', '1', '\n'};
        if (before) before();
        runKeyboard(nullptr);
    }
};

TEST_F(PresenceTest, HiddenTheKeyboardHoldsNothingAndRunsNoTimer) {
    modifierStates[Shift] = Latched;
    modifierStates[Ctrl] = Locked;
    app.scanEnabled = 1;
    app.scanKey = 0x77;
    modesChanged();
    ASSERT_EQ(fake::switchHookKey, 0x77);
    fake::trace.clear();

    runCommand(Command::HideKeyboard); // scanning: the button asks once more
    EXPECT_FALSE(presence.hidden);
    runCommand(Command::HideKeyboard);
    EXPECT_TRUE(presence.hidden);
    EXPECT_TRUE(fake::ownHidden);
    // Let go as on closing, and shown released.
    EXPECT_EQ(fake::keyText(), "up 10, up 11");
    EXPECT_EQ(modifierStates[Shift], Off);
    EXPECT_EQ(modifierStates[Ctrl], Off);
    // Nothing left to wake it: no poll, no scan step, no switch taken from other programs.
    EXPECT_TRUE(fake::timers.empty());
    EXPECT_EQ(fake::switchHookKey, 0);
    // A screen reader's press reaches nothing.
    fake::trace.clear();
    onAccessInvoke(0, 0);
    EXPECT_EQ(fake::keyText(), "");

    onTrayEvent(TrayEvent::Click);
    EXPECT_FALSE(presence.hidden);
    EXPECT_FALSE(fake::ownHidden);
    EXPECT_EQ(fake::timers.count(TIMER_CAPS_POLL), 1u);
    EXPECT_EQ(fake::timers.count(TIMER_TOPMOST), 1u);
    EXPECT_EQ(fake::timers.count(TIMER_SCAN), 1u);
    EXPECT_EQ(fake::switchHookKey, 0x77);
}

TEST_F(PresenceTest, TheIconIsThereTheWholeTimeAndComesBackWithTheShell) {
    EXPECT_TRUE(fake::trayIcon);
    EXPECT_EQ(fake::trayTip, u"Quillpane");
    // Explorer restarted: a new, empty notification area.
    fake::trayIcon = false;
    onTaskbarCreated();
    EXPECT_TRUE(fake::trayIcon);
    EXPECT_EQ(fake::trayAdds, 2);
    // Hidden, the icon stays; closing takes it away.
    hideKeyboard();
    EXPECT_TRUE(fake::trayIcon);
    plat::destroyWindow(app.mainWindow);
    EXPECT_FALSE(fake::trayIcon);
    EXPECT_EQ(fake::hotKeyVk, 0);

    // A shell without a notification area yet: no crash, the icon comes with it.
    start([] { fake::trayFails = true; });
    EXPECT_FALSE(presence.trayShown);
    fake::trayFails = false;
    onTaskbarCreated();
    EXPECT_TRUE(fake::trayIcon);
}

TEST_F(PresenceTest, TheMenuSaysWhatEachItemWouldDo) {
    struct Case {
        const char* name;
        void (*before)();
        int32_t choice;
        std::vector<std::u16string> labels;
        bool autoShowChecked;
        bool hiddenAfter;
        int32_t autoShowAfter;
        bool closed;
    };
    const Case cases[] = {
        {"shown: Hide", nullptr, 1, {u"Hide", u"Dock", u"Show automatically", u"Quit"}, false, true, 0, false},
        {"hidden: Show", [] { hideKeyboard(); }, 1, {u"Show", u"Dock", u"Show automatically", u"Quit"}, false,
         false, 0, false},
        {"nothing chosen", nullptr, 0, {u"Hide", u"Dock", u"Show automatically", u"Quit"}, false, false, 0, false},
        {"show automatically", nullptr, 3, {u"Hide", u"Dock", u"Show automatically", u"Quit"}, false, false, 1,
         false},
        {"the check shows it on", [] { presence.autoShow = 1; }, 3,
         {u"Hide", u"Dock", u"Show automatically", u"Quit"}, true, false, 0, false},
        {"quit", nullptr, 4, {u"Hide", u"Dock", u"Show automatically", u"Quit"}, false, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.before) c.before();
        fake::trayMenuChoice = c.choice;
        onTrayEvent(TrayEvent::Menu);
        ASSERT_EQ(fake::trayMenuItems.size(), c.labels.size());
        for (size_t i = 0; i < c.labels.size(); ++i) EXPECT_EQ(fake::trayMenuItems[i].label, c.labels[i]) << i;
        EXPECT_EQ(fake::trayMenuItems[2].checked, c.autoShowChecked);
        EXPECT_EQ(presence.hidden, c.hiddenAfter);
        EXPECT_EQ(presence.autoShow, c.autoShowAfter);
        EXPECT_EQ(fake::quitCode == 0, c.closed);
        if (c.choice == 3) {
            uint32_t stored = 99;
            ASSERT_TRUE(fake::regDword(u"AutoShow", &stored));
            EXPECT_EQ(stored, uint32_t(c.autoShowAfter));
        }
    }
}

TEST_F(PresenceTest, TheHotKeyComesFromTheSettingsAndATakenOneIsNotedInTheTip) {
    struct Case {
        const char* name;
        bool stored;
        uint32_t value;
        bool taken;
        int mods, vk;
        std::u16string tip;
    };
    const Case cases[] = {
        {"default Ctrl+Win+K", false, 0, false, 0xA, 0x4B, u"Quillpane"},
        {"Ctrl+Alt+Q from the key", true, 0x651, false, 0x6, 0x51, u"Quillpane"},
        {"0: none", true, 0, false, 0, 0, u"Quillpane"},
        {"no key in it: the default", true, 0x600, false, 0xA, 0x4B, u"Quillpane"},
        {"modifiers beyond the four: the default", true, 0x1F51, false, 0xA, 0x4B, u"Quillpane"},
        {"held by another program", false, 0, true, 0, 0, u"Quillpane - hotkey C+W+K is taken by another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        fake::resources[101] = {'a', 'k', 'u', ' ', '1', '\n'};
        if (c.stored) fake::regSetDword(u"HotKey", c.value);
        fake::hotKeyTaken = c.taken;
        runKeyboard(nullptr);
        EXPECT_EQ(fake::hotKeyMods, c.mods);
        EXPECT_EQ(fake::hotKeyVk, c.vk);
        EXPECT_EQ(fake::trayTip, c.tip);
    }
    // Its press shows and hides.
    start();
    onHotKey();
    EXPECT_TRUE(presence.hidden);
    onHotKey();
    EXPECT_FALSE(presence.hidden);
}

TEST_F(PresenceTest, AutoShowIsOnByDefaultOnlyWithATouchOrPenDigitizer) {
    struct Case {
        const char* name;
        int digitizer;
        int32_t want;
    };
    const Case cases[] = {
        {"none", 0, 0},
        {"integrated touch, ready", 0x81, 1},
        {"external pen", 0x08, 1},
        {"only the ready bit", 0x80, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetProgramState();
        fake::metrics[plat::Metric::Digitizer] = c.digitizer;
        loadSettings();
        EXPECT_EQ(presence.autoShow, c.want);
        // A stored choice wins.
        fake::regSetDword(u"AutoShow", uint32_t(!c.want));
        loadSettings();
        EXPECT_EQ(presence.autoShow, !c.want);
    }
}

} // namespace

namespace {

// Docked, the keyboard is a bar along the bottom of its monitor's work area,
// as wide as it, that other windows keep out of; floating again, it is back
// at its place and size, and the space is given back on hiding and closing.
TEST_F(PresenceTest, DockedTheKeyboardIsABarAlongTheBottomOfItsWorkArea) {
    start([] {
        fake::monitors[0].work = plat::Rect{0, 0, 1280, 760};
        fake::regSetDword(u"X", 100);
        fake::regSetDword(u"Y", 200);
    });
    const plat::Rect floating = fake::ownRect;
    fake::trayMenuChoice = 2; // Dock
    onTrayEvent(TrayEvent::Menu);
    ASSERT_TRUE(fake::appBar);
    const plat::Rect& r = fake::ownRect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1280); // the keys widened to fill it
    EXPECT_EQ(r.bottom - r.top, floating.bottom - floating.top); // and as high as they were
    EXPECT_EQ(r.bottom, 760);
    EXPECT_EQ(fake::monitors[0].work.bottom, r.top); // maximised windows end above it
    EXPECT_EQ(r.right - r.left, windowWidth());
    uint32_t stored = 0;
    ASSERT_TRUE(fake::regDword(u"Dock", &stored));
    EXPECT_EQ(stored, 1u);
    ASSERT_TRUE(fake::regDword(u"X", &stored));
    EXPECT_EQ(stored, 100u); // the floating place is what is kept

    // Dragging the band leaves the bar where it is.
    {
        const plat::Rect at = fake::ownRect;
        fake::cursorX = 300;
        fake::cursorY = at.top + 10;
        onMouseDown(300, 10);
        fake::cursorX = 100;
        fake::cursorY = at.top - 200;
        onMouseMove(100, -190);
        onMouseUp(100, -190);
        EXPECT_EQ(fake::ownRect.left, at.left);
        EXPECT_EQ(fake::ownRect.top, at.top);
    }
    // A view that adds a row keeps it on the bottom edge.
    runCommand(Command::ToggleSettingsRow);
    EXPECT_EQ(fake::ownRect.bottom, 760);
    EXPECT_EQ(fake::monitors[0].work.bottom, fake::ownRect.top);
    runCommand(Command::ToggleSettingsRow);

    // Hidden, the space goes back; shown, the bar takes it again.
    hideKeyboard();
    EXPECT_FALSE(fake::appBar);
    EXPECT_EQ(fake::monitors[0].work.bottom, 760);
    showKeyboard();
    EXPECT_TRUE(fake::appBar);
    EXPECT_EQ(fake::ownRect.bottom, 760);

    // Floating again: its place and size, and the space back.
    fake::trayMenuChoice = 2; // Float
    onTrayEvent(TrayEvent::Menu);
    EXPECT_EQ(fake::trayMenuItems[1].label, u"Float");
    EXPECT_FALSE(fake::appBar);
    EXPECT_EQ(fake::monitors[0].work.bottom, 760);
    EXPECT_EQ(fake::ownRect.left, floating.left);
    EXPECT_EQ(fake::ownRect.top, floating.top);
    EXPECT_EQ(fake::ownRect.right, floating.right);
    EXPECT_EQ(fake::ownRect.bottom, floating.bottom);

    // Started docked, and closed: the space goes back.
    start([] { fake::regSetDword(u"Dock", 1); });
    EXPECT_TRUE(fake::appBar);
    EXPECT_EQ(fake::ownRect.right - fake::ownRect.left, 1280);
    plat::destroyWindow(app.mainWindow);
    EXPECT_FALSE(fake::appBar);
    EXPECT_EQ(fake::monitors[0].work.bottom, 800);
}

TEST_F(PresenceTest, DockedTheBarFollowsTheDisplay) {
    start([] { fake::regSetDword(u"Dock", 1); });
    ASSERT_TRUE(fake::appBar);
    fake::monitors[0].dpi = 144;
    onDpiChanged(144, fake::ownRect);
    EXPECT_EQ(fake::ownRect.left, 0);
    EXPECT_EQ(fake::ownRect.right, 1280); // still as wide as the work area at 150 %
    EXPECT_EQ(fake::ownRect.bottom, 800);
    EXPECT_EQ(fake::monitors[0].work.bottom, fake::ownRect.top);
    onDisplayChange();
    EXPECT_EQ(fake::ownRect.bottom, 800);
}

} // namespace
