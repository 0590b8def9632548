// The command each control carries in its table row: every toolbar button,
// settings key, quick action and panel key, and every command reachable from
// exactly the controls meant for it.
#include <map>
#include <string>
#include <vector>

#include "app/commands.h"
#include "surface/layouts.h"
#include "surface/toolbar.h"
#include "tests/fake/fixture.h"

namespace {

class CommandsTest : public ProgramTest {};

using C = Command;

TEST_F(CommandsTest, EveryToolbarButtonCarriesItsCommand) {
    const std::map<int, Command> expected = {
        {1, C::ToggleFnRow},         {2, C::ToggleQuickRow},       {3, C::ToggleCompact},
        {4, C::CloseKeyboard},       {5, C::ToggleSettingsRow},    {6, C::ToggleClipboardPanel},
        {7, C::ToggleShortcutPanel}, {8, C::HideKeyboard}, {10, C::StopScan}, {9, C::ToggleEmojiPanel},
    };
    for (const ToolbarButton& b : toolbarButtons) {
        SCOPED_TRACE(b.id);
        ASSERT_EQ(expected.count(b.id), 1u);
        EXPECT_EQ(b.command, expected.at(b.id));
        EXPECT_EQ(toolbarCommand(b.id), expected.at(b.id));
    }
    for (int none : {0, 11, -1}) EXPECT_EQ(toolbarCommand(none), C::None) << none;
}

// Each key of the settings row, the quick row and the two panels: label,
// number (as the layout tool prints it) and command, in table order.
TEST_F(CommandsTest, EveryPanelKeyCarriesItsCommand) {
    struct Row { int32_t kind; std::u16string label; int32_t value; Command command; };
    const std::vector<Row> expected = {
        {SettingsAction, u"A-", 1, C::ScaleDown},          {SettingsAction, u"A+", 2, C::ScaleUp},
        {SettingsAction, u"\u25D0", 3, C::OpacityDown},    {SettingsAction, u"\u25D1", 4, C::OpacityUp},
        {SettingsAction, u"ID", 6, C::SwitchLanguage},     {SettingsAction, u"Pred", 7, C::TogglePrediction},
        {SettingsAction, u"Auto", 8, C::ToggleAutocorrect}, {SettingsAction, u"Spell", 9, C::ToggleHighlight},
        {SettingsAction, u"Bi", 11, C::ToggleBigram},      {SettingsAction, u"Pin", 10, C::TogglePinWindow},
        {SettingsAction, u"\u2605", 12, C::TogglePinBar},  {SettingsAction, u"Done", 5, C::CloseSettingsRow},
        {Combo, u"Copy", 'C', C::SendCombination},         {Combo, u"Paste", 'V', C::SendCombination},
        {Combo, u"Cut", 'X', C::SendCombination},          {Combo, u"Undo", 'Z', C::SendCombination},
        {Combo, u"Save", 'S', C::SendCombination},         {Combo, u"All", 'A', C::SendCombination},
        {Combo, u"AltTab", 0x09, C::SendCombination},      {Combo, u"Shot", 0x2C, C::SendCombination},
        {Combo, u"Lock", 'L', C::SendCombination},
        {PanelCommand, u"\u25B2", 1, C::PreviousClipPage}, {PanelCommand, u"\u25BC", 2, C::NextClipPage},
        {PanelCommand, u"Clear", 3, C::ClearClips},        {PanelCommand, u"Pin", 5, C::ToggleClipPinMode},
        {PanelCommand, u"Keys", 4, C::CloseClipboardPanel},
        {PanelCommand, u"Del", 6, C::ToggleSlotDeleteMode}, {PanelCommand, u"\u2605", 8, C::ToggleSlotPinMode},
        {PanelCommand, u"Keys", 7, C::CloseShortcutPanel},
        {SettingsAction, u"More", 13, C::FlipSettingsPage},
        {SettingsAction, u"\u25C0", 13, C::FlipSettingsPage},  {SettingsAction, u"Hover", 14, C::ToggleHover},
        {SettingsAction, u"Dwell", 18, C::CycleHoverDwell},    {SettingsAction, u"Scan", 15, C::ToggleScan},
        {SettingsAction, u"Step", 19, C::CycleScanInterval},   {SettingsAction, u"Switch", 21, C::ChooseScanSwitch},
        {SettingsAction, u"Learn", 16, C::ToggleLearning},
        {SettingsAction, u"Forget", 17, C::ForgetLearned},     {SettingsAction, u"Capitals", 20, C::ToggleAutoCaps},
        {SettingsAction, u"Mixed", 22, C::ToggleMixed},
        {SettingsAction, u"Glide", 23, C::ToggleGlide},
        {SettingsAction, u"Emoji", 24, C::ToggleEmojiSuggest},
        {SettingsAction, u"Done", 5, C::CloseSettingsRow},
        {PanelCommand, u"\U0001F50D", 11, C::ToggleEmojiSearch},
        {PanelCommand, u"\u25B2", 9, C::PreviousEmojiPage},     {PanelCommand, u"\u25BC", 10, C::NextEmojiPage},
        {PanelCommand, u"Tone", 13, C::ChooseDefaultTone},     {PanelCommand, u"Keys", 14, C::CloseEmojiPanel},
        {PanelCommand, u"\u25B2", 9, C::PreviousEmojiPage},     {PanelCommand, u"\u25BC", 10, C::NextEmojiPage},
        {PanelCommand, u"\u232B", 12, C::EraseSearchLetter},    {PanelCommand, u"Done", 11, C::ToggleEmojiSearch},
    };
    buildKeyTable();
    std::vector<Row> found;
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (k.command == C::None) continue;
        found.push_back(Row{k.kind, k.label, k.value, k.command});
    }
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(found[i].kind, expected[i].kind);
        EXPECT_EQ(found[i].label, expected[i].label);
        EXPECT_EQ(found[i].value, expected[i].value);
        EXPECT_EQ(found[i].command, expected[i].command);
    }
}

// No command is left without a control, and none is carried by two unless it
// takes its arguments from the row.
TEST_F(CommandsTest, EveryCommandHasExactlyOneControl) {
    std::map<Command, int> uses;
    for (const ToolbarButton& b : toolbarButtons) ++uses[b.command];
    for (int compact = 0; compact < 2; ++compact) {
        resetProgramState();
        app.compactMode = compact;
        buildKeyTable();
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].command != C::None && compact == 0) ++uses[keyTable.keys[i].command];
        // Only the keys that carry a command run one: the main layouts carry none.
        for (int32_t i = 0; i < keyTable.keyCount; ++i) {
            const KeyRecord& k = keyTable.keys[i];
            const bool carries = k.kind == SettingsAction || k.kind == Combo || k.kind == PanelCommand;
            EXPECT_EQ(k.command != C::None, carries) << "key " << i;
        }
    }
    for (int c = 1; c < COMMAND_COUNT; ++c) {
        const Command command = Command(c);
        // Both pages of the settings row turn to the other and close the row.
        // The emoji panel's page keys and search key are on its tab rows and on the search's.
        const bool bothPages = command == C::FlipSettingsPage || command == C::CloseSettingsRow ||
                               command == C::PreviousEmojiPage || command == C::NextEmojiPage ||
                               command == C::ToggleEmojiSearch;
        const int expected = command == C::SendCombination ? 9 : bothPages ? 2 : 1;
        EXPECT_EQ(uses[command], expected) << "command " << c;
    }
    EXPECT_EQ(uses.count(C::None), 0u);
}

// A key that carries no command does nothing when run: no save, no repaint.
TEST_F(CommandsTest, NoCommandDoesNothing) {
    app.mainWindow = fake::ownWindow = reinterpret_cast<plat::Window>(0xF00000);
    fake::callLog.clear();
    runCommand(C::None);
    onToolbarButton(42);
    EXPECT_TRUE(fake::callLog.empty());
    EXPECT_TRUE(fake::invalidations.empty());
}

} // namespace
