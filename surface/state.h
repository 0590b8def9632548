// The keyboard's shared state: its settings, what is shown and how (scale,
// view, layout page, switches) and its handles (the main window, the pinned
// windows).
//
// Every floor above the painter reads these fields; the rules for each live
// with the module named in its note. Sizes in pixels are given before scaling:
// a scaled size is the product with `scale` in 32-bit float, truncated.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// The one open row or panel; what else decides the rows is in surface/view.h.
enum class View : int32_t {
    Keys,           // the main layout alone
    SettingsRow,    // the settings row above the keys
    QuickRow,       // the quick-action row above the keys
    ClipboardPanel, // the clipboard history in place of the keys
    ShortcutPanel,  // the shortcut slots in place of the keys
    EmojiPanel,     // the emoji, kaomoji and symbols in place of the keys (emoji/panel.h)
};
constexpr int VIEW_COUNT = 6;

constexpr int PINNED_WINDOW_CAPACITY = 8;

// The limits of the two visual settings; the settings row steps between them
// and a load pulls a stored value back inside them.
constexpr float MIN_SCALE = 0.75f;
constexpr float MAX_SCALE = 1.5f;
constexpr int32_t MIN_OPACITY = 102;
constexpr int32_t MAX_OPACITY = 255;
// Hover typing's dwell and switch scanning's step: a time in this range,
// stepped by the settings page and pulled inside it by a load.
constexpr int32_t MIN_TIMED_MS = 500;
constexpr int32_t MAX_TIMED_MS = 3000;
constexpr int32_t TIMED_STEP_MS = 250;
constexpr int32_t DEFAULT_TIMED_MS = 1000;

// The keyboard's settings, views and handles: one per process, `app`.
struct KeyboardApp {
    // Settings, persisted by the settings store (app/settings).
    float scale = 1.0f;          // UI scale, stepped by 0.1 from the settings row
    int32_t opacity = 245;       // layered alpha, MIN_OPACITY..MAX_OPACITY
    int32_t compactMode = 0;     // 460-wide four-row layout instead of the full one
    int32_t showFnRow = 1;       // function-key row shown in the full layout
    int32_t language = 0;        // 0 Indonesian, 1 English
    int32_t predictEnabled = 1;
    int32_t autocorrectEnabled = 1;
    int32_t highlightEnabled = 1; // the "Spell" key: unknown typed word in red
    int32_t bigramEnabled = 1;
    int32_t autoCapsEnabled = 1;  // sentence starts and English I capitalised without Shift
    int32_t mixedEnabled = 1;    // both languages weighed at once (predict/langweight.h)
    int32_t pinBarEnabled = 1;
    int32_t learnEnabled = 1;    // the personal dictionary (predict/learned.h)
    int32_t emojiSuggestEnabled = 1; // "EmojiSuggest": an emoji beside the word suggestions
    int32_t hoverEnabled = 0;    // hover typing (input/hover.h); "HoverMs" 0 when off
    int32_t hoverDwellMs = DEFAULT_TIMED_MS; // "HoverMs" while on
    int32_t scanEnabled = 0;     // switch scanning (input/scan.h); "ScanMs" 0 when off
    int32_t scanStepMs = DEFAULT_TIMED_MS;   // "ScanMs" while on
    int32_t scanKey = 0;         // the switch's virtual key, 0: a click is the switch
    int32_t glideEnabled = 1;    // glide typing (input/glide.h), "Glide"
    uint8_t hasSavedPosition = 0; // both "X" and "Y" were read
    int32_t savedX = 0;
    int32_t savedY = 0;

    // Views and modes, not persisted.
    int32_t layoutPage = 0;      // compact page: 0 letters, other symbols
    View view = View::Keys;      // the one open row or panel (above)
    int32_t forgetArmed = 0;     // "Forget" pressed once: the next press clears what was learned
    int32_t forgetDone = 0;      // "Forget" cleared what was learned: it says so until the next press
    int32_t closeArmed = 0;      // the close button pressed once under hover or scanning: "Sure?"
    int32_t hideArmed = 0;       // the hide button likewise: hidden, only the tray or the hotkey bring it back
    int32_t stopScanArmed = 0;   // "Stop" clicked once: the next click on it ends scanning
    int32_t settingsPage = 0;    // the settings row's page: 0 first, 1 more settings
    int32_t choosingSwitch = 0;  // "Switch" pressed: the next physical key becomes the scan's switch
    int32_t recordingSlot = -1;  // shortcut slot being recorded or named
    int32_t learnNotice = 0;     // learned words cannot be saved: 1 the banner says so, 2 tapped away
    int32_t capsLockShown = -1;  // Caps Lock state last painted (timer 1)
    int32_t dpi = 96;            // the window's display, asked of the system; not the own scale
    int32_t dockedWidth = 0;     // docked (app/metrics): the bar's width, the keys widened to fill it; 0 floating
    int32_t floatingX = 0;       // the floating place, kept while docked
    int32_t floatingY = 0;

    // Handles.
    plat::Instance appInstance = nullptr;
    plat::Window mainWindow = nullptr; // null until creation returns
    plat::Hook foregroundHook = nullptr;
    plat::Window pinnedWindows[PINNED_WINDOW_CAPACITY] = {};
    int32_t pinnedWindowCount = 0;
};

extern KeyboardApp app;
