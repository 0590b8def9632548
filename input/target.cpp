// The window that receives the keyboard's input, and handing the focus back to it.
//
// The keyboard never activates, so strokes go wherever the focus is. This file
// follows the foreground, refuses windows that must never receive input (the
// shell, the Start menu and search, windows that never activate), picks a
// first target at start-up and forces the target back in front before a stroke.
//
// Sections: [tables] class lists, [state], [exclusion], [foreground hook],
// [start-up], [focus hand-back].
#include "input/target.h"

#include "base/text.h"
#include "input/prediction.h"
#include "input/privacy.h"
#include "predict/engine.h"
#include "surface/state.h"

// --------------------------------------------------------------- [tables]

constexpr int IMAGE_PATH_UNITS = 260;
// Gives a window that was just forced to the foreground time to take the focus
// before the first injected event arrives.
constexpr uint32_t FOCUS_SETTLE_MS = 30;

// The taskbars, the desktop (two classes) and the keyboard's own class. None
// is ever pinned on top; all but the secondary-monitor taskbar are refused as
// targets outright (that one is left to the rules below).
struct ShellClass {
    const char16_t* name;
    bool refusedAsTarget;
};
static const ShellClass shellClasses[] = {
//   class                      refused as a target
    {u"Shell_TrayWnd",          true},
    {u"Shell_SecondaryTrayWnd", false},
    {u"Progman",                true},
    {u"WorkerW",                true},
    {u"Quillpane",              true},
};

// Host classes that the Start menu, search and the touch keyboard share with
// ordinary modern applications; only their process tells them apart.
static const char16_t* const shellHostClasses[] = {
    u"Windows.UI.Core.CoreWindow",
    u"XamlExplorerHostIslandWindow",
    u"DV2ControlHost",
};

// Words in the image path of the shell's own host processes.
static const char16_t* const shellHostPathWords[] = {
    u"startmenu",
    u"searchhost",
    u"shellexperience",
    u"textinputhost",
    u"searchui",
};

static const char16_t* const fileBrowserClasses[] = {
    u"CabinetWClass",
    u"ExploreWClass",
};

template <int N>
static bool inList(const char16_t* name, const char16_t* const (&list)[N]) {
    for (const char16_t* entry : list)
        if (u16eq(name, entry)) return true;
    return false;
}

// ---------------------------------------------------------------- [state]

TargetState target;

// ------------------------------------------------------------ [exclusion]

bool isShellClass(const char16_t* className) {
    for (const ShellClass& c : shellClasses)
        if (u16eq(className, c.name)) return true;
    return false;
}

static bool isRefusedShellClass(const char16_t* className) {
    for (const ShellClass& c : shellClasses)
        if (c.refusedAsTarget && u16eq(className, c.name)) return true;
    return false;
}

// ASCII and Latin-1 letters; enough for the words looked for.
static char16_t foldPathUnit(char16_t c) {
    if (isAsciiUpper(c)) return char16_t(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return char16_t(c + 32);
    return c;
}

static bool containsWord(const char16_t* text, const char16_t* word) {
    for (; *text; ++text) {
        int i = 0;
        while (word[i] && text[i] == word[i]) ++i;
        if (!word[i]) return true;
    }
    return false;
}

static bool isShellHostProcess(plat::Window w) {
    uint32_t pid = 0;
    plat::windowThreadProcess(w, &pid);
    if (pid == 0) return true;
    char16_t path[IMAGE_PATH_UNITS] = {};
    plat::ImagePath result = plat::processImagePath(pid, path, IMAGE_PATH_UNITS);
    // A host process we may not even open is a protected shell process; one whose
    // path cannot be read gets the benefit of the doubt.
    if (result == plat::ImagePath::OpenFailed) return true;
    if (result != plat::ImagePath::Ok) return false;
    path[IMAGE_PATH_UNITS - 1] = 0;
    for (char16_t* p = path; *p; ++p) *p = foldPathUnit(*p);
    for (const char16_t* word : shellHostPathWords)
        if (containsWord(path, word)) return true;
    return false;
}

bool isExcludedWindow(plat::Window w) {
    if (!w) return true;
    char16_t cls[CLASS_NAME_UNITS] = {};
    if (!plat::windowClassName(w, cls, CLASS_NAME_UNITS)) return false;
    if (isRefusedShellClass(cls)) return true;
    if (w == app.mainWindow) return true;
    if (plat::windowExStyle(w) & plat::EXSTYLE_NOACTIVATE) return true;
    if (inList(cls, shellHostClasses)) return isShellHostProcess(w);
    return false;
}

static bool isFileBrowser(plat::Window w) {
    char16_t cls[CLASS_NAME_UNITS] = {};
    return plat::windowClassName(w, cls, CLASS_NAME_UNITS) && inList(cls, fileBrowserClasses);
}

// ------------------------------------------------------ [foreground hook]

void onForegroundChanged(plat::Window w) {
    if (!w || w == app.mainWindow || !plat::isWindow(w) || !plat::isWindowVisible(w) ||
        isExcludedWindow(w) || plat::isIconic(w))
        return;
    // While the keyboard was started from a file browser, file browsers coming to
    // the front are passing through, not chosen.
    if (target.startupForeground && isFileBrowser(w)) return;
    target.targetWindow = w;
}

void foregroundEventProc(plat::Hook, uint32_t event, plat::Window w, int32_t objectId,
                         int32_t childId, uint32_t, uint32_t) {
    constexpr int32_t OBJID_WINDOW = 0;
    constexpr int32_t CHILDID_SELF = 0;
    if (event == EVENT_SYSTEM_FOREGROUND && objectId == OBJID_WINDOW && childId == CHILDID_SELF)
        onForegroundChanged(w);
}

// ------------------------------------------------------------- [start-up]

struct CandidateSearch {
    plat::Window skip;
    plat::Window found;
};

static bool acceptCandidate(plat::Window w, void* context) {
    auto* search = static_cast<CandidateSearch*>(context);
    if (w == search->skip || w == app.mainWindow || !plat::isWindowVisible(w) || plat::isIconic(w) ||
        isExcludedWindow(w) || isFileBrowser(w) || (plat::windowExStyle(w) & plat::EXSTYLE_TOOLWINDOW))
        return true;
    plat::Rect r{0, 0, 0, 0};
    if (!plat::windowRect(w, &r) || plat::rectEmpty(r)) return true;
    search->found = w;
    return false;
}

// The topmost top-level window a user could be typing into, other than skip.
static plat::Window findCandidate(plat::Window skip) {
    CandidateSearch search{skip, nullptr};
    plat::enumTopLevelWindows(acceptCandidate, &search);
    return search.found;
}

static bool takeCandidate(plat::Window skip) {
    plat::Window candidate = findCandidate(skip);
    if (!candidate) return false;
    target.targetWindow = candidate;
    bringToForeground(candidate);
    plat::sleepMs(FOCUS_SETTLE_MS);
    return true;
}

void chooseStartupTarget() {
    plat::Window fg = plat::foregroundWindow();
    target.startupForeground = fg;
    if (fg && fg != app.mainWindow && !isExcludedWindow(fg)) {
        // A file browser is usually where the keyboard was launched from, not
        // where the user means to type: prefer the window behind it.
        if (isFileBrowser(fg) && takeCandidate(fg)) return;
        target.targetWindow = fg;
        target.startupForeground = nullptr;
        return;
    }
    takeCandidate(fg);
}

// ------------------------------------------------------- [focus hand-back]

static void handFocusBack() {
    plat::Window fg = plat::foregroundWindow();
    if (fg && fg != app.mainWindow && !isExcludedWindow(fg) && plat::isWindowVisible(fg)) {
        if (fg == target.startupForeground && plat::isWindow(target.targetWindow) &&
            target.targetWindow != fg) {
            bringToForeground(target.targetWindow);
            plat::sleepMs(FOCUS_SETTLE_MS);
            return;
        }
        // The user's own switch wins, even one the hook did not report.
        target.targetWindow = fg;
        target.startupForeground = nullptr;
        return;
    }
    if (plat::isWindow(target.targetWindow)) {
        bringToForeground(target.targetWindow);
        plat::sleepMs(FOCUS_SETTLE_MS);
    }
}

void focusTarget() {
    handFocusBack();
    // The control that now gets the input decides whether typing is private;
    // the suggestions of a word typed on the other side must not stay on show.
    // Another window: its field's first letter starts a sentence.
    if (target.targetWindow != target.typingWindow) {
        target.typingWindow = target.targetWindow;
        startField();
    }
    if (notePasswordFocus(target.targetWindow)) {
        refreshSuggestions();
        repaintSuggestionKeys();
    }
}

void bringToForeground(plat::Window w) {
    if (!plat::isWindow(w)) return;
    if (plat::isIconic(w)) plat::restoreWindow(w);
    plat::Window fg = plat::foregroundWindow();
    if (fg == w) return;

    // Windows lets only the foreground's input queue hand the foreground on, so
    // this thread joins the queues of both windows for the one switch.
    uint32_t self = plat::currentThreadId();
    uint32_t fgThread = fg ? plat::windowThreadProcess(fg, nullptr) : 0;
    uint32_t wThread = plat::windowThreadProcess(w, nullptr);

    bool attachedToFg = false, attachedToW = false;
    if (fgThread != 0 && fgThread != self) attachedToFg = plat::attachThreadInput(self, fgThread, true);
    if (wThread != 0 && wThread != self && wThread != fgThread)
        attachedToW = plat::attachThreadInput(self, wThread, true);

    if (fgThread != 0 && wThread != 0 && fgThread != wThread) {
        plat::attachThreadInput(fgThread, wThread, true);
        plat::setForegroundWindow(w);
        plat::attachThreadInput(fgThread, wThread, false);
    } else {
        plat::setForegroundWindow(w);
    }

    if (attachedToW) plat::attachThreadInput(self, wThread, false);
    if (attachedToFg) plat::attachThreadInput(self, fgThread, false);
}

void resetTargetState() { target = TargetState{}; }
