// Test-build triggers: each runs one injection path of the real program.
// This file is compiled only into test builds and the unit tests.
#include "app/testhooks.h"

#include <cstring>

#include "app/modes.h"
#include "app/appearance.h"
#include "app/learnstore.h"
#include "app/state.h"
#include "clipboard/history.h"
#include "emoji/panel.h"
#include "input/inject.h"
#include "input/privacy.h"
#include "input/target.h"
#include "platform/platform.h"
#include "predict/languages.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/slots.h"

// Kept in the executable's data with this file, so a check of a release
// executable can tell that the triggers were left out (scripts/check-exe.sh).
extern "C" const char quillpaneTestHookMark[] = "QUILLPANE-TEST-HOOKS";

uint32_t testMouseUpCount = 0;

static intptr_t testView() {
    uint32_t f = 0;
    const struct { int32_t on; uint32_t bit; } flags[] = {
        {app.compactMode,        VIEW_COMPACT},
        {app.showFnRow,          VIEW_SHOW_FN},
        {app.view == View::SettingsRow,    VIEW_SETTINGS_ROW},
        {app.view == View::QuickRow,       VIEW_QUICK_ROW},
        {app.view == View::ClipboardPanel, VIEW_CLIPBOARD_PANEL},
        {app.view == View::ShortcutPanel,  VIEW_SHORTCUT_PANEL},
        {app.predictEnabled,     VIEW_PREDICT},
        {app.highlightEnabled,   VIEW_HIGHLIGHT},
        {app.language == languageByCode("en"), VIEW_ENGLISH},
        {app.pinBarEnabled && pinnedSlotCount() > 0, VIEW_PIN_BAR},
        {app.view == View::SettingsRow && app.settingsPage != 0, VIEW_MORE_SETTINGS},
        {app.choosingSwitch != 0, VIEW_CHOOSING_SWITCH},
        {app.view == View::EmojiPanel,     VIEW_EMOJI_PANEL},
        {app.view == View::EmojiPanel && emojiPanel.searching, VIEW_EMOJI_SEARCH},
        {app.view == View::EmojiPanel && emojiPanel.toneFor != -1, VIEW_EMOJI_TONES},
        {app.learnNotice == 1, VIEW_NOTICE},
    };
    for (const auto& x : flags)
        if (x.on) f |= x.bit;
    f |= uint32_t(app.layoutPage & 7) << VIEW_PAGE_SHIFT;
    f |= uint32_t((app.recordingSlot + 1) & 15) << VIEW_RECORDING_SHIFT;
    uint32_t scaleBits = 0;
    std::memcpy(&scaleBits, &app.scale, sizeof scaleBits);
    return intptr_t((uint64_t(scaleBits) << 32) | f);
}

// Fixed texts, so that a test message never carries a pointer into this process.
static const char16_t* const testTexts[] = {
    u"Hi\U0001F600", // a surrogate pair goes out as two units
    u"",
};
constexpr intptr_t TEST_TEXT_COUNT = sizeof testTexts / sizeof testTexts[0];

intptr_t onTestHook(uintptr_t command, intptr_t argument) {
    switch (command) {
    case TEST_TAP_KEY:
        tapKey(int(argument & 0xFFFF));
        return 1;
    case TEST_SEND_COMBINATION:
        sendCombination(uint32_t(argument >> 16) & 0xF, int(argument & 0xFFFF));
        return 1;
    case TEST_SEND_TEXT:
        if (argument < 0 || argument >= TEST_TEXT_COUNT) return 0;
        sendUnicodeText(testTexts[argument]);
        return 1;
    case TEST_FOCUS_TARGET:
        focusTarget();
        return 1;
    case TEST_TYPED_LENGTH:
        return typedWord.typedLength;
    case TEST_HAS_SUGGESTION:
        return suggestionTexts[0][0] != 0;
    case TEST_TIME_PASSWORD_CHECKS: {
        if (argument < 1 || argument > 100000) return -1;
        uint32_t start = plat::tickCount();
        for (intptr_t i = 0; i < argument; ++i) targetIsPasswordField(target.targetWindow);
        return intptr_t(plat::tickCount() - start);
    }
    case TEST_PRIVATE_TYPING:
        return typingIsPrivate();
    case TEST_CLIP_COUNT:
        return clips.clipCount;
    case TEST_VIEW:
        return testView();
    case TEST_SAVE_LEARNED_SLOWLY:
        // Long enough for the suite to kill the program with the new file written and not yet renamed.
        learnStore.betweenWriteAndRename = [] { plat::sleepMs(30000); };
        saveLearnedWords();
        learnStore.betweenWriteAndRename = nullptr;
        return 1;
    case TEST_HIGH_CONTRAST: {
        // Wine keeps the mode off whatever is set, though it takes the
        // colours: the picture in high contrast is made with this.
        plat::SystemColors system{};
        plat::highContrastOn(&system);
        appearance.highContrast = argument != 0;
        appearance.colors = argument ? highContrastPalette(system) : darkPalette();
        plat::invalidateRect(app.mainWindow, nullptr, false);
        return 1;
    }
    case TEST_MOUSE_UPS:
        return intptr_t(testMouseUpCount);
    case TEST_SCAN:
        if (!modes.scanning) return -1;
        return intptr_t(modes.scan.inRow) << 16 | intptr_t(modes.scan.row & 0xFF) << 8 | (modes.scan.item & 0xFF);
    default:
        return 0;
    }
}
