// Which window receives the keyboard's input, and how it is brought back in front.
#include "app/state.h"
#include "input/target.h"
#include "tests/fake/fixture.h"

// Covers the choice of the window that receives input: which windows are refused, how the
// foreground hook and start-up pick a target, and how focus returns to it. Fake windows carry a
// class, style, state, thread and process, and the tests change these before calling the code. The
// outcome shows in the global target record, in the fake foreground, in the trace, which holds
// pauses, and in the window log, which holds the calls made on windows. SetUp registers the
// keyboard's own window so that it can be told from the others.
class TargetTest : public ProgramTest {
protected:
    plat::Window own = nullptr;
    void SetUp() override {
        ProgramTest::SetUp();
        // The numbers are thread 1 and process 10; thread 1 is the keyboard's side of the attach
        // entries in the window log.
        own = fake::addWindow(u"Quillpane", 1, 10);
        fake::ownWindow = own;
        app.mainWindow = own;
    }
    static fake::FakeWindow& win(plat::Window w) { return fake::windows[w]; }
    // These windows share thread 7, which plays no part here; what counts is the process and its
    // path.
    static plat::Window shellHost(const char16_t* cls, const char16_t* path, uint32_t pid) {
        plat::Window w = fake::addWindow(cls, 7, pid);
        win(w).imagePath = path;
        return w;
    }
    static std::string windowLogText() {
        std::string s;
        for (const auto& t : fake::windowLog) s += (s.empty() ? "" : ", ") + t;
        return s;
    }
};

// ------------------------------------------------------------ exclusion

TEST_F(TargetTest, ShellClassesAndNonActivatingWindowsAreExcluded) {
    // A class excludes a window by exact match, and the no-activate style does so for any class. A
    // tool window passes this check, although the search at start-up refuses it.
    struct Case { const char16_t* cls; uint32_t exStyle; bool excluded; };
    const Case cases[] = {
        {u"Shell_TrayWnd",           0,                         true},
        {u"Progman",                 0,                         true},
        {u"WorkerW",                 0,                         true},
        {u"Quillpane",               0,                         true},
        {u"shell_traywnd",           0,                         false}, // exact, case-sensitive
        {u"Shell_SecondaryTrayWnd",  0,                         false}, // not on the list
        {u"Notepad",                 plat::EXSTYLE_NOACTIVATE,  true},
        {u"Notepad",                 plat::EXSTYLE_TOOLWINDOW,  false},
        {u"CabinetWClass",           0,                         false},
    };
    for (const Case& c : cases) {
        plat::Window w = fake::addWindow(c.cls);
        win(w).exStyle = c.exStyle;
        EXPECT_EQ(isExcludedWindow(w), c.excluded) << std::string(c.cls, c.cls + std::u16string(c.cls).size());
    }
    EXPECT_TRUE(isExcludedWindow(nullptr));
}

TEST_F(TargetTest, UnreadableClassNameMakesAWindowEligible) {
    plat::Window w = fake::addWindow(u"Shell_TrayWnd");
    // Two reasons for exclusion are present, class and style, yet a failed read of the class ends
    // the check with the window eligible.
    win(w).classReadable = false;
    win(w).exStyle = plat::EXSTYLE_NOACTIVATE; // not even looked at
    EXPECT_FALSE(isExcludedWindow(w));
}

TEST_F(TargetTest, ShellHostWindowsAreJudgedByTheirProcessPath) {
    // The path is consulted for the host classes alone. It is compared without regard to case and
    // as a whole, so a folder name can match as well as a file name.
    struct Case { const char16_t* cls; const char16_t* path; bool excluded; };
    const Case cases[] = {
        {u"Windows.UI.Core.CoreWindow",   u"C:\\Windows\\SystemApps\\Search\\SearchHost.exe",            true},
        {u"Windows.UI.Core.CoreWindow",   u"C:\\Windows\\SystemApps\\StartMenuExperienceHost.exe",      true},
        {u"XamlExplorerHostIslandWindow", u"C:\\Windows\\ShellExperienceHost.exe",                     true},
        {u"DV2ControlHost",               u"C:\\WINDOWS\\SYSTEMAPPS\\TEXTINPUTHOST.EXE",                true},
        {u"Windows.UI.Core.CoreWindow",   u"C:\\Windows\\SearchUI\\App.exe",                           true}, // folder counts
        {u"Windows.UI.Core.CoreWindow",   u"C:\\Program Files\\WindowsApps\\Calculator.exe",           false},
        {u"Notepad",                      u"C:\\Windows\\SearchHost.exe",                              false}, // not a host class
    };
    // Starts above zero because a process id of 0 means that the process could not be found, a
    // case tested separately below.
    uint32_t pid = 100;
    for (const Case& c : cases) {
        plat::Window w = shellHost(c.cls, c.path, pid++);
        EXPECT_EQ(isExcludedWindow(w), c.excluded)
            << std::string(c.path, c.path + std::u16string(c.path).size());
    }
}

TEST_F(TargetTest, ShellHostWhoseProcessCannotBeReadFollowsTheFailure) {
    plat::Window noPid = shellHost(u"Windows.UI.Core.CoreWindow", u"", 0);
    plat::Window closed = shellHost(u"Windows.UI.Core.CoreWindow", u"", 200);
    win(closed).imageResult = plat::ImagePath::OpenFailed;
    plat::Window unnamed = shellHost(u"Windows.UI.Core.CoreWindow", u"", 201);
    win(unnamed).imageResult = plat::ImagePath::QueryFailed;
    // The stage of the failure decides: with no process id, or a process that cannot be opened,
    // the window stays excluded, but when the process opens and only its path cannot be read, the
    // window is let through.
    EXPECT_TRUE(isExcludedWindow(noPid));
    EXPECT_TRUE(isExcludedWindow(closed));
    EXPECT_FALSE(isExcludedWindow(unnamed));
}

// ------------------------------------------------------- foreground hook

TEST_F(TargetTest, HookAdoptsOnlyUsableForegroundWindows) {
    plat::Window editor = fake::addWindow(u"Edit");
    plat::Window hidden = fake::addWindow(u"Edit");
    win(hidden).visible = false;
    plat::Window minimized = fake::addWindow(u"Edit");
    win(minimized).iconic = true;
    plat::Window tray = fake::addWindow(u"Shell_TrayWnd");
    plat::Window gone = fake::addWindow(u"Edit");
    win(gone).alive = false;

    foregroundEventProc(nullptr, EVENT_SYSTEM_FOREGROUND, editor, 0, 0, 0, 0);
    EXPECT_EQ(target.targetWindow, editor);
    // Each of these is refused for its own reason, and a refusal leaves the earlier target
    // standing instead of clearing it.
    for (plat::Window w : {hidden, minimized, tray, gone, own, plat::Window(nullptr)}) {
        onForegroundChanged(w);
        EXPECT_EQ(target.targetWindow, editor);
    }
    plat::Window other = fake::addWindow(u"Edit");
    foregroundEventProc(nullptr, 4, other, 0, 0, 0, 0);          // another event
    // The hook accepts an event for the window itself, with object and child both 0. Here the
    // object is -4, and in the next call the child is 1.
    foregroundEventProc(nullptr, EVENT_SYSTEM_FOREGROUND, other, -4, 0, 0, 0); // a child object
    foregroundEventProc(nullptr, EVENT_SYSTEM_FOREGROUND, other, 0, 1, 0, 0);
    EXPECT_EQ(target.targetWindow, editor);
}

TEST_F(TargetTest, HookIgnoresFileBrowsersOnlyWhileStartedFromOne) {
    plat::Window browser = fake::addWindow(u"ExploreWClass");
    // The two file browser classes count alike: a start from one also blocks the other, until the
    // start-up window is forgotten.
    target.startupForeground = fake::addWindow(u"CabinetWClass");
    onForegroundChanged(browser);
    EXPECT_EQ(target.targetWindow, nullptr);
    target.startupForeground = nullptr;
    onForegroundChanged(browser);
    EXPECT_EQ(target.targetWindow, browser);
}

// -------------------------------------------------------------- start-up

TEST_F(TargetTest, StartupTakesAnOrdinaryForegroundDirectly) {
    plat::Window editor = fake::addWindow(u"Edit");
    fake::foreground = editor;
    chooseStartupTarget();
    // An editor in front is a usable target as it stands, so nothing needs to be remembered or
    // switched.
    EXPECT_EQ(target.targetWindow, editor);
    EXPECT_EQ(target.startupForeground, nullptr);
    EXPECT_TRUE(fake::trace.empty()); // no pause
}

TEST_F(TargetTest, StartupFromFileBrowserPicksTheFirstSuitableWindowBehindIt) {
    // Added first among these, so it ends up lowest; windows created later go above it.
    plat::Window editor = fake::addWindow(u"Edit", 5, 50);
    // Everything above the editor in Z order is unsuitable for one reason each.
    plat::Window hidden = fake::addWindow(u"Edit");
    win(hidden).visible = false;
    plat::Window minimized = fake::addWindow(u"Edit");
    win(minimized).iconic = true;
    plat::Window tool = fake::addWindow(u"Palette");
    win(tool).exStyle = plat::EXSTYLE_TOOLWINDOW;
    plat::Window empty = fake::addWindow(u"Edit");
    // Left and right are both 10, so the window has no width.
    win(empty).rect = plat::Rect{10, 10, 10, 50};
    plat::Window otherBrowser = fake::addWindow(u"ExploreWClass");
    plat::Window tray = fake::addWindow(u"Shell_TrayWnd");
    // SetUp added the keyboard's own window before the editor. Moving it to the top makes the
    // search pass over it too.
    fake::zOrder.erase(std::find(fake::zOrder.begin(), fake::zOrder.end(), own));
    fake::zOrder.insert(fake::zOrder.begin(), own);
    plat::Window browser = fake::addWindow(u"CabinetWClass", 4, 40);
    fake::foreground = browser;
    (void)otherBrowser; (void)tray;

    chooseStartupTarget();
    EXPECT_EQ(target.targetWindow, editor);
    // The browser is remembered so that focusTarget can later tell it from a window the user
    // chose.
    EXPECT_EQ(target.startupForeground, browser);
    EXPECT_EQ(fake::foreground, editor);
    // The pause comes with the change of foreground; the tests that switch nothing expect an empty
    // trace.
    EXPECT_EQ(fake::traceText(), "sleep 30");
}

TEST_F(TargetTest, StartupFromFileBrowserWithoutCandidateTakesTheBrowser) {
    plat::Window browser = fake::addWindow(u"CabinetWClass");
    fake::foreground = browser;
    chooseStartupTarget();
    // The keyboard's own window is the only other one and cannot serve, so the browser becomes the
    // target and is no longer treated as a window to override.
    EXPECT_EQ(target.targetWindow, browser);
    EXPECT_EQ(target.startupForeground, nullptr);
    EXPECT_TRUE(fake::trace.empty());
}

TEST_F(TargetTest, StartupFromTheShellKeepsItAsStartupForeground) {
    plat::Window editor = fake::addWindow(u"Edit");
    plat::Window desktop = fake::addWindow(u"Progman");
    fake::foreground = desktop;
    chooseStartupTarget();
    EXPECT_EQ(target.targetWindow, editor);
    // The desktop is an excluded window, so unlike a file browser it can never be the target
    // itself.
    EXPECT_EQ(target.startupForeground, desktop);

    // With nothing to choose the target stays as it was.
    resetTargetState();
    fake::windows[editor].alive = false;
    fake::foreground = desktop;
    chooseStartupTarget();
    EXPECT_EQ(target.targetWindow, nullptr);
    // It stays remembered even when no target was found, in contrast to the browser in the test
    // above.
    EXPECT_EQ(target.startupForeground, desktop);
}

// -------------------------------------------------------- focus hand-back

TEST_F(TargetTest, FocusBringsTheTargetBackFromTheTaskbar) {
    plat::Window editor = fake::addWindow(u"Edit", 5, 50);
    plat::Window tray = fake::addWindow(u"Shell_TrayWnd", 3, 30);
    target.targetWindow = editor;
    fake::foreground = tray;
    focusTarget();
    // The taskbar is excluded, so it is not adopted as a new target, and the editor is brought in
    // front of it.
    EXPECT_EQ(fake::foreground, editor);
    EXPECT_EQ(target.targetWindow, editor);
    EXPECT_EQ(fake::traceText(), "sleep 30");
}

TEST_F(TargetTest, FocusAdoptsAWindowTheUserSwitchedTo) {
    plat::Window editor = fake::addWindow(u"Edit");
    plat::Window browserStart = fake::addWindow(u"CabinetWClass");
    plat::Window mail = fake::addWindow(u"Mail");
    win(mail).iconic = true; // minimized but visible still counts here
    target.targetWindow = editor;
    target.startupForeground = browserStart;
    fake::foreground = mail;
    focusTarget();
    // The window in front wins over the stored target. The start-up mark is dropped with it, and
    // no window is moved, hence the empty trace and log. The foreground hook, by contrast, refuses
    // a minimized window.
    EXPECT_EQ(target.targetWindow, mail);
    EXPECT_EQ(target.startupForeground, nullptr);
    EXPECT_TRUE(fake::trace.empty());
    EXPECT_TRUE(fake::windowLog.empty());
}

TEST_F(TargetTest, FocusOverridesTheStartupFileBrowserWhileItKeepsTheForeground) {
    plat::Window editor = fake::addWindow(u"Edit", 5, 50);
    plat::Window browser = fake::addWindow(u"CabinetWClass", 4, 40);
    target.targetWindow = editor;
    target.startupForeground = browser;
    // The browser is still the window the program was started from, so its being in front is not
    // taken as the user's choice.
    fake::foreground = browser;
    focusTarget();
    EXPECT_EQ(fake::foreground, editor);
    EXPECT_EQ(target.startupForeground, browser);
    EXPECT_EQ(fake::traceText(), "sleep 30");

    // Once the target is gone the browser is adopted after all.
    fake::windows[editor].alive = false;
    fake::foreground = browser;
    focusTarget();
    EXPECT_EQ(target.targetWindow, browser);
    EXPECT_EQ(target.startupForeground, nullptr);
}

TEST_F(TargetTest, FocusDoesNothingWhenTheTargetIsGone) {
    plat::Window editor = fake::addWindow(u"Edit");
    target.targetWindow = editor;
    fake::windows[editor].alive = false;
    // With the keyboard itself in front there is nothing to adopt either, so the call has no
    // effect at all.
    fake::foreground = own;
    focusTarget();
    EXPECT_TRUE(fake::trace.empty());
    EXPECT_TRUE(fake::windowLog.empty());
    EXPECT_EQ(target.targetWindow, editor); // never set back to null
}

TEST_F(TargetTest, BringToForegroundJoinsBothQueuesAndDetachesInReverse) {
    plat::Window editor = fake::addWindow(u"Edit", 5, 50);
    plat::Window tray = fake::addWindow(u"Shell_TrayWnd", 3, 30);
    win(editor).iconic = true;
    fake::foreground = tray;
    bringToForeground(editor);
    // Thread 1 is the keyboard, 3 the taskbar in front and 5 the editor. Windows limits who may
    // change the foreground, and joined input queues make the request acceptable. The joins are
    // undone in reverse order so that no threads stay tied together. The restore comes first
    // because the editor is minimized.
    EXPECT_EQ(windowLogText(),
              "restore " + fake::nameOf(editor) + ", attach 1->3, attach 1->5, attach 3->5, setfg " +
                  fake::nameOf(editor) + ", detach 3->5, detach 1->5, detach 1->3");
}

TEST_F(TargetTest, BringToForegroundWithinOneThreadOrFromNothingAttachesLess) {
    // Both windows belong to thread 5, so one join covers the old foreground and the new one, and
    // no thread is attached to itself.
    plat::Window a = fake::addWindow(u"Edit", 5, 50);
    plat::Window b = fake::addWindow(u"Edit", 5, 50);
    fake::foreground = a;
    bringToForeground(b);
    EXPECT_EQ(windowLogText(), "attach 1->5, setfg " + fake::nameOf(b) + ", detach 1->5");

    fake::windowLog.clear();
    // With no foreground window there is no second thread to join, and the target's alone remains.
    fake::foreground = nullptr;
    bringToForeground(a);
    EXPECT_EQ(windowLogText(), "attach 1->5, setfg " + fake::nameOf(a) + ", detach 1->5");

    fake::windowLog.clear();
    // The call before put this window in front, so repeating it must not attach, switch or detach.
    bringToForeground(a); // already in front
    EXPECT_TRUE(fake::windowLog.empty());
}
