// Every command of the keyboard's own controls. Each toolbar button, settings
// key, quick action and panel key carries its command in its table row;
// runCommand (app/commands.h) carries a command out.
#pragma once

#include <cstdint>

enum class Command : int32_t {
    None,
    // The toolbar.
    ToggleFnRow,
    ToggleQuickRow,
    ToggleCompact,
    CloseKeyboard,
    ToggleSettingsRow,
    ToggleClipboardPanel,
    ToggleShortcutPanel,
    HideKeyboard,
    // The settings row.
    ScaleDown,
    ScaleUp,
    OpacityDown,
    OpacityUp,
    CloseSettingsRow,
    SwitchLanguage,
    TogglePrediction,
    ToggleAutocorrect,
    ToggleHighlight,
    TogglePinWindow,
    ToggleBigram,
    TogglePinBar,
    ToggleAutoCaps,
    ToggleMixed, // both languages at once
    ToggleGlide,
    // Learning: its switch, and clearing what it learned (pressed twice).
    ToggleLearning,
    ForgetLearned,
    // The settings row's second page.
    FlipSettingsPage,
    ToggleHover,
    CycleHoverDwell,
    ToggleScan,
    CycleScanInterval,
    ChooseScanSwitch,
    // The quick-action row: the row's virtual key and modifier mask.
    SendCombination,
    // The clipboard panel.
    PreviousClipPage,
    NextClipPage,
    ClearClips,
    CloseClipboardPanel,
    ToggleClipPinMode,
    // The shortcut panel.
    ToggleSlotDeleteMode,
    CloseShortcutPanel,
    ToggleSlotPinMode,
    // The way out of scanning, a toolbar button shown while it runs.
    StopScan,
    // The emoji panel, and its switch on the settings row's second page.
    ToggleEmojiPanel,
    PreviousEmojiPage,
    NextEmojiPage,
    ToggleEmojiSearch,
    EraseSearchLetter,
    ChooseDefaultTone,
    CloseEmojiPanel,
    ToggleEmojiSuggest,
};
constexpr int COMMAND_COUNT = int(Command::ToggleEmojiSuggest) + 1;
