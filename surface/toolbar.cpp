// The toolbar strip: buttons outside the key table, with their own hit
// test and repaint. Their rectangles come from the geometry pass.
#include "surface/toolbar.h"

#include "base/text.h"
#include "surface/state.h"

namespace {

constexpr int32_t FN_BUTTON = 1;
constexpr int32_t COMPACT_BUTTON = 3;
constexpr int32_t CLOSE_BUTTON = 4;
constexpr int32_t STOP_SCAN_BUTTON = 10;
constexpr int32_t HIDE_BUTTON = 8;
constexpr char16_t SURE[TOOLBAR_LABEL_UNITS] = u"Sure?"; // the question a button asks on itself

// Hit testing and painting follow this order. The right group is packed
// against the right edge; the left end holds the gear and, while scanning
// runs, "Stop", the way out of it for a mouse or a switch.
// clang-format off
constexpr ToolbarButton INITIAL_BUTTONS[TOOLBAR_BUTTON_COUNT] = {
//   id  label        rect  width visible leftEnd  command
    {1,  u"Fn",       {},   40,   1,      0,       Command::ToggleFnRow},
    {2,  u"\u2605",   {},   36,   1,      0,       Command::ToggleQuickRow},
    {7,  u"SC",       {},   36,   1,      0,       Command::ToggleShortcutPanel},
    {6,  u"Clip",     {},   40,   1,      0,       Command::ToggleClipboardPanel},
    {9,  u"\u263A",   {},   36,   1,      0,       Command::ToggleEmojiPanel},
    {3,  u"Compact",  {},   58,   1,      0,       Command::ToggleCompact},
    {8,  u"\u25BE",   {},   36,   1,      0,       Command::HideKeyboard},
    {4,  u"\u2715",   {},   40,   1,      0,       Command::CloseKeyboard},
    {5,  u"\u2699",   {},   36,   1,      1,       Command::ToggleSettingsRow},
    {10, u"\u25A0 Stop", {}, 60,   0,      1,       Command::StopScan},
};
// clang-format on

} // namespace

// Initialised here so the table is valid before start-up touches it.
ToolbarButton toolbarButtons[TOOLBAR_BUTTON_COUNT] = {
    INITIAL_BUTTONS[0], INITIAL_BUTTONS[1], INITIAL_BUTTONS[2], INITIAL_BUTTONS[3],
    INITIAL_BUTTONS[4], INITIAL_BUTTONS[5], INITIAL_BUTTONS[6], INITIAL_BUTTONS[7], INITIAL_BUTTONS[8],
    INITIAL_BUTTONS[9],
};
static_assert(sizeof INITIAL_BUTTONS / sizeof INITIAL_BUTTONS[0] == TOOLBAR_BUTTON_COUNT);

void resetToolbarButtons() {
    for (int i = 0; i < TOOLBAR_BUTTON_COUNT; ++i) toolbarButtons[i] = INITIAL_BUTTONS[i];
}

static const char16_t* initialLabel(int32_t id) {
    for (const ToolbarButton& b : INITIAL_BUTTONS)
        if (b.id == id) return b.label;
    return u"";
}

void updateToolbarButtons() {
    for (ToolbarButton& b : toolbarButtons) {
        if (b.id == COMPACT_BUTTON)
            u16copy(b.label, TOOLBAR_LABEL_UNITS, app.compactMode ? u"Full" : u"Compact");
        // The function-key row exists only in the full layout.
        if (b.id == FN_BUTTON) b.visible = app.compactMode ? 0 : 1;
        // A question on the button itself, before the program ends or scanning stops.
        if (b.id == CLOSE_BUTTON) u16copy(b.label, TOOLBAR_LABEL_UNITS, app.closeArmed ? SURE : initialLabel(CLOSE_BUTTON));
        if (b.id == HIDE_BUTTON) u16copy(b.label, TOOLBAR_LABEL_UNITS, app.hideArmed ? SURE : initialLabel(HIDE_BUTTON));
        if (b.id == STOP_SCAN_BUTTON) {
            b.visible = app.scanEnabled ? 1 : 0;
            u16copy(b.label, TOOLBAR_LABEL_UNITS, app.stopScanArmed ? SURE : initialLabel(STOP_SCAN_BUTTON));
        }
    }
}

int32_t toolbarHitTest(int x, int y) {
    for (const ToolbarButton& b : toolbarButtons)
        if (b.visible && plat::pointInRect(b.rect, x, y)) return b.id;
    return 0;
}

// From the initial table, which no state change touches.
Command toolbarCommand(int32_t id) {
    for (const ToolbarButton& b : INITIAL_BUTTONS)
        if (id != 0 && b.id == id) return b.command;
    return Command::None;
}

void invalidateToolbarButton(int32_t id) {
    for (const ToolbarButton& b : toolbarButtons)
        if (b.id == id) plat::invalidateRect(app.mainWindow, &b.rect, false);
}
