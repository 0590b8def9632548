// The fixed layouts: the full keyboard, the compact letters and symbols pages,
// and the panel keys appended behind them in every build.
#pragma once

#include <cstdint>

void buildKeyTable();
void buildPanelKeys();

// `value` of the SettingsAction keys: each key's number, as the layout tool
// prints it; what a key does is the command of its row (surface/panels.cpp).
enum SettingsActionCode : int32_t {
    ActionScaleDown = 1,
    ActionScaleUp = 2,
    ActionOpacityDown = 3,
    ActionOpacityUp = 4,
    ActionDone = 5,
    ActionLanguage = 6,
    ActionPredict = 7,
    ActionAutocorrect = 8,
    ActionHighlight = 9,
    ActionPinWindow = 10,
    ActionBigram = 11,
    ActionPinBar = 12,
    ActionSettingsPage = 13, // both pages: the other page
    ActionHover = 14,
    ActionScan = 15,
    ActionLearn = 16,
    ActionForget = 17, // its label asks before it clears
    ActionDwell = 18,
    ActionScanStep = 19,
    ActionAutoCaps = 20,
    ActionScanSwitch = 21,
    ActionMixed = 22,
    ActionGlide = 23,
    ActionEmojiSuggest = 24,
};

// `value` of the PanelCommand keys of the clipboard and shortcut panels, likewise.
enum PanelCommandCode : int32_t {
    CommandClipPrevious = 1,
    CommandClipNext = 2,
    CommandClipClear = 3,
    CommandClipClose = 4,
    CommandClipPinMode = 5,
    CommandSlotDeleteMode = 6,
    CommandSlotClose = 7,
    CommandSlotPinMode = 8,
    CommandEmojiPrevious = 9,
    CommandEmojiNext = 10,
    CommandEmojiSearch = 11,
    CommandEmojiErase = 12,
    CommandEmojiTone = 13,
    CommandEmojiClose = 14,
};

constexpr int CLIP_TILE_COUNT = 5;
