// The panel keys appended behind the main layout in every build: the settings
// and quick-action rows, the suggestion keys, the clipboard and shortcut
// panels, the recording banner and the pin bar. Whether they show is decided
// by their row classes alone, so opening a panel never rebuilds the table.
#include "surface/layouts.h"

#include "platform/keys.h"
#include "emoji/panel.h"
#include "predict/languages.h"
#include "predict/suggest.h"
#include "shortcuts/slots.h"
#include "surface/keytable.h"
#include "surface/state.h"

namespace {

struct PanelKey {
    const char16_t* label;
    int32_t value;
    int32_t aux;
    Command command;
    float width;
};

// The language key's label is the current language, filled in at build time.
// The numbers are not in label order: "Bi" comes before "Pin", "Done" is last.
// clang-format off
constexpr PanelKey SETTINGS_ROW[] = {
//   label       value              aux  command                      width
    {u"A-",      ActionScaleDown,   0,   Command::ScaleDown,          1.5f},
    {u"A+",      ActionScaleUp,     0,   Command::ScaleUp,            1.5f},
    {u"\u25D0",  ActionOpacityDown, 0,   Command::OpacityDown,        1.5f},
    {u"\u25D1",  ActionOpacityUp,   0,   Command::OpacityUp,          1.5f},
    {nullptr,    ActionLanguage,    0,   Command::SwitchLanguage,     1.5f},
    {u"Pred",    ActionPredict,     0,   Command::TogglePrediction,   1.5f},
    {u"Auto",    ActionAutocorrect, 0,   Command::ToggleAutocorrect,  1.5f},
    {u"Spell",   ActionHighlight,   0,   Command::ToggleHighlight,    1.5f},
    {u"Bi",      ActionBigram,      0,   Command::ToggleBigram,       1.5f},
    {u"Pin",     ActionPinWindow,   0,   Command::TogglePinWindow,    1.5f},
    {u"\u2605",  ActionPinBar,      0,   Command::TogglePinBar,       1.5f},
    {u"Done",    ActionDone,        0,   Command::CloseSettingsRow,   1.5f},
};

// The page key behind "Done" turns the row to the second page, which takes
// its place; the second page's first key turns it back.
constexpr PanelKey SETTINGS_PAGE_KEY[] = {
    {u"More",    ActionSettingsPage, 0,  Command::FlipSettingsPage,   1.5f},
};

// "Dwell" and "Step" show their time under the label, "Switch" the scan's
// switch (surface/render.cpp). "Capitals", the longest label, takes the room
// the page arrow does not need.
constexpr PanelKey MORE_SETTINGS_ROW[] = {
//   label       value              aux  command                      width
    {u"\u25C0",  ActionSettingsPage, 0,  Command::FlipSettingsPage,   1.0f},
    {u"Hover",   ActionHover,       0,   Command::ToggleHover,        1.5f},
    {u"Dwell",   ActionDwell,       0,   Command::CycleHoverDwell,    1.5f},
    {u"Scan",    ActionScan,        0,   Command::ToggleScan,         1.5f},
    {u"Step",    ActionScanStep,    0,   Command::CycleScanInterval,  1.5f},
    {u"Switch",  ActionScanSwitch,  0,   Command::ChooseScanSwitch,   1.5f},
    {u"Learn",   ActionLearn,       0,   Command::ToggleLearning,     1.5f},
    {nullptr,    ActionForget,      0,   Command::ForgetLearned,      1.5f},
    {u"Capitals", ActionAutoCaps,   0,   Command::ToggleAutoCaps,     2.0f},
    {u"Mixed",   ActionMixed,       0,   Command::ToggleMixed,        1.5f},
    {u"Glide",   ActionGlide,       0,   Command::ToggleGlide,        1.5f},
    {u"Emoji",   ActionEmojiSuggest, 0,  Command::ToggleEmojiSuggest, 1.5f},
    {u"Done",    ActionDone,        0,   Command::CloseSettingsRow,   1.5f},
};

constexpr PanelKey QUICK_ROW[] = {
//   label       value (key)   aux (mask)  command                    width
    {u"Copy",    'C',          MASK_CTRL,  Command::SendCombination,  1.5f},
    {u"Paste",   'V',          MASK_CTRL,  Command::SendCombination,  1.5f},
    {u"Cut",     'X',          MASK_CTRL,  Command::SendCombination,  1.5f},
    {u"Undo",    'Z',          MASK_CTRL,  Command::SendCombination,  1.5f},
    {u"Save",    'S',          MASK_CTRL,  Command::SendCombination,  1.5f},
    {u"All",     'A',          MASK_CTRL,  Command::SendCombination,  1.5f},
    {u"AltTab",  vk::TAB,      MASK_ALT,   Command::SendCombination,  1.5f},
    {u"Shot",    vk::SNAPSHOT, MASK_WIN,   Command::SendCombination,  1.5f},
    {u"Lock",    'L',          MASK_WIN,   Command::SendCombination,  1.5f},
};

constexpr PanelKey CLIP_COMMANDS[] = {
//   label       value                  aux  command                        width
    {u"\u25B2",  CommandClipPrevious,   0,   Command::PreviousClipPage,     1.2f},
    {u"\u25BC",  CommandClipNext,       0,   Command::NextClipPage,         1.2f},
    {u"Clear",   CommandClipClear,      0,   Command::ClearClips,           1.8f},
    {u"Pin",     CommandClipPinMode,    0,   Command::ToggleClipPinMode,    1.8f},
    {u"Keys",    CommandClipClose,      0,   Command::CloseClipboardPanel,  1.8f},
};

constexpr PanelKey SLOT_COMMANDS[] = {
//   label       value                  aux  command                        width
    {u"Del",     CommandSlotDeleteMode, 0,   Command::ToggleSlotDeleteMode, 1.5f},
    {u"\u2605",  CommandSlotPinMode,    0,   Command::ToggleSlotPinMode,    1.5f},
    {u"Keys",    CommandSlotClose,      0,   Command::CloseShortcutPanel,   1.5f},
};
// The emoji panel's tab row ends with the search key; its command row and
// the search's field row share the page keys.
constexpr PanelKey EMOJI_TAB_END[] = {
//   label          value                  aux  command                        width
    {u"\U0001F50D", CommandEmojiSearch,    0,   Command::ToggleEmojiSearch,    1.0f},
};

constexpr PanelKey EMOJI_COMMANDS[] = {
//   label       value                  aux  command                        width
    {u"\u25B2",  CommandEmojiPrevious,  0,   Command::PreviousEmojiPage,    1.2f},
    {u"\u25BC",  CommandEmojiNext,      0,   Command::NextEmojiPage,        1.2f},
    {u"Tone",    CommandEmojiTone,      0,   Command::ChooseDefaultTone,    1.5f},
    {u"Keys",    CommandEmojiClose,     0,   Command::CloseEmojiPanel,      1.5f},
};

constexpr PanelKey EMOJI_SEARCH_COMMANDS[] = {
//   label       value                  aux  command                        width
    {u"\u25B2",  CommandEmojiPrevious,  0,   Command::PreviousEmojiPage,    1.2f},
    {u"\u25BC",  CommandEmojiNext,      0,   Command::NextEmojiPage,        1.2f},
    {u"\u232B",  CommandEmojiErase,     0,   Command::EraseSearchLetter,    1.2f},
    {u"Done",    CommandEmojiSearch,    0,   Command::ToggleEmojiSearch,    1.5f},
};
// clang-format on

static_assert(sizeof SETTINGS_ROW / sizeof SETTINGS_ROW[0] == 12);
static_assert(sizeof QUICK_ROW / sizeof QUICK_ROW[0] == 9);
static_assert(sizeof CLIP_COMMANDS / sizeof CLIP_COMMANDS[0] == 5);
static_assert(sizeof SLOT_COMMANDS / sizeof SLOT_COMMANDS[0] == 3);
// A tile per class from ClipTileRow, the page's keys in the class after them.
static_assert(ClipNavRow == ClipTileRow + CLIP_TILE_COUNT);

constexpr float SUGGESTION_WIDTH = 2.0f;
constexpr float EMOJI_SUGGESTION_WIDTH = 1.0f;
constexpr float EMOJI_FIELD_WIDTH = 6.0f;
constexpr float CLIP_TILE_WIDTH = 1.0f;
constexpr float SLOT_KEY_WIDTH = 2.0f;
constexpr float BANNER_WIDTH = 10.0f; // alone in its row, so only its own share matters

template <size_t N>
void appendRow(const PanelKey (&row)[N], int32_t kind, int32_t rowClass) {
    for (const PanelKey& k : row) {
        const char16_t* label = k.label;
        if (!label && k.command == Command::ForgetLearned)
            label = app.forgetArmed ? u"Sure?" : app.forgetDone ? u"Cleared" : u"Forget";
        if (!label) label = isLanguage(app.language) ? languageTable[app.language].keyLabel : u"";
        addKey(label, kind, k.value, k.aux, 0, 0, k.width, rowClass, k.command);
    }
}

} // namespace

void buildPanelKeys() {
    appendRow(SETTINGS_ROW, SettingsAction, SettingsRow);
    appendRow(QUICK_ROW, Combo, QuickRow);

    for (int32_t i = 0; i < SUGGESTION_COUNT; ++i)
        addKey(u"", Suggestion, i, 0, 0, 0, SUGGESTION_WIDTH, SuggestionRow);

    for (int32_t i = 0; i < CLIP_TILE_COUNT; ++i)
        addKey(u"", ClipTile, i, 0, 0, 0, CLIP_TILE_WIDTH, ClipTileRow + i);
    appendRow(CLIP_COMMANDS, PanelCommand, ClipNavRow);

    for (int32_t slot = 0; slot < SHORTCUT_SLOT_COUNT; ++slot)
        addKey(u"", SlotKey, slot, 0, 0, 0, SLOT_KEY_WIDTH, slot < 5 ? SlotRowA : SlotRowB);
    appendRow(SLOT_COMMANDS, PanelCommand, SlotCmdRow);

    addKey(u"", Banner, 0, 0, 0, 0, BANNER_WIDTH, BannerRow);

    // The same slots, in the same order, that pinnedSlotCount counts.
    int32_t pinned = 0;
    for (int32_t slot = 0; slot < SHORTCUT_SLOT_COUNT && pinned < MAX_PINNED_SLOTS; ++slot) {
        if (!isSlotSendable(slot) || !shortcutSlots[slot].pinned) continue;
        addKey(u"", SlotKey, slot, 0, 0, 0, SLOT_KEY_WIDTH, PinBarRow);
        ++pinned;
    }

    // Behind the rest, so the keys above keep their places in the table.
    appendRow(SETTINGS_PAGE_KEY, SettingsAction, SettingsRow);
    appendRow(MORE_SETTINGS_ROW, SettingsAction, MoreSettingsRow);

    // The emoji panel, and its slot in the suggestion row (at the row's end).
    addKey(u"", EmojiSuggestion, 0, 0, 0, 0, EMOJI_SUGGESTION_WIDTH, SuggestionRow);
    for (int32_t tab = 0; tab < EMOJI_TAB_COUNT; ++tab) addKey(u"", EmojiTabKey, tab, 0, 0, 0, 1.0f, EmojiTabRow);
    appendRow(EMOJI_TAB_END, PanelCommand, EmojiTabRow);
    for (int32_t slot = 0; slot < EMOJI_PAGE_SLOTS; ++slot)
        addKey(u"", EmojiKey, slot, 0, 0, 0, 1.0f, EmojiGridRow + slot / EMOJI_COLUMNS);
    appendRow(EMOJI_COMMANDS, PanelCommand, EmojiNavRow);
    for (int32_t tone = 0; tone < EMOJI_TONE_COUNT; ++tone) addKey(u"", EmojiToneKey, tone, 0, 0, 0, 1.0f, EmojiToneRow);
    addKey(u"", EmojiField, 0, 0, 0, 0, EMOJI_FIELD_WIDTH, EmojiSearchRow);
    appendRow(EMOJI_SEARCH_COMMANDS, PanelCommand, EmojiSearchRow);
}
