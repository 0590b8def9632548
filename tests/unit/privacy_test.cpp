// Password fields: nothing typed into one is recorded, suggested, shown or
// corrected, the keys themselves go out unchanged, and prediction comes back
// with an empty record once the focus leaves the field.
#include <string>

#include "base/text.h"
#include "input/dispatch.h"
#include "input/privacy.h"
#include "platform/keys.h"
#include "tests/fake/fixture.h"

namespace {

using plat::Rect;

const plat::Window OWN = reinterpret_cast<plat::Window>(0xF00000);

class PrivacyTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.language = 1;
        app.mainWindow = fake::ownWindow = OWN;
        fake::ownRect = Rect{0, 0, 720, 416};
        loadTestWords(1, "the\nten\nteam\nhello\n");
        refreshSuggestions();
        for (int i = 0; i < SUGGESTION_COUNT; ++i) {
            addKey(u"", Suggestion, i, 0, 0, 0, 1.0f, SuggestionRow);
            keyTable.keys[i].rect = Rect{10 + 100 * i, 40, 100 + 100 * i, 80};
        }
        addKey(u"Space", Space, 0, 0, u' ', u' ', 1.0f, 1);
        spaceKey = keyTable.keyCount - 1;
        keyTable.keys[spaceKey].rect = Rect{10, 300, 400, 350};
        createFonts();
        app_ = fake::addWindow(u"QPTarget");
        field = control(u"Edit", 0);
        fake::windows[app_].focus = field;
        fake::foreground = app_;
    }

    plat::Window control(const std::u16string& className, uint32_t style) {
        plat::Window c = fake::addWindow(className);
        fake::windows[c].style = style;
        return c;
    }
    void focus(plat::Window c) { fake::windows[app_].focus = c; }
    void typeLetters(const char16_t* s) {
        for (; *s; ++s) typeCharacter(char16_t(*s | 0x20), *s);
    }
    void space() { dispatchKeyPress(spaceKey); }
    // What the suggestion row paints: every text drawn inside one of its keys.
    std::u16string rowPaint() {
        fake::drawOps.clear();
        onPaint();
        std::u16string out;
        for (const auto& op : fake::texts())
            if (op.rect.top >= 40 && op.rect.bottom <= 80) out += op.text + u"|";
        return out;
    }

    plat::Window app_ = nullptr;
    plat::Window field = nullptr;
    int spaceKey = -1;
};

TEST_F(PrivacyTest, NothingIsRecordedSuggestedShownOrCorrectedInAPasswordField) {
    struct Case {
        const char* what;
        std::u16string className;
        uint32_t style;
        bool uia;
        bool secret;
    };
    const Case cases[] = {
        {"classic edit",           u"Edit",                        plat::STYLE_ES_PASSWORD, false, true},
        {"upper-case class",       u"EDIT",                        plat::STYLE_ES_PASSWORD, false, true},
        {"rich edit",              u"RichEdit20W",                 plat::STYLE_ES_PASSWORD, false, true},
        {"framework edit",         u"WindowsForms10.EDIT.app.0.1", plat::STYLE_ES_PASSWORD, false, true},
        {"UI Automation says so",  u"Chrome_RenderWidgetHostHWND", 0,                       true,  true},
        {"plain edit",             u"Edit",                        0,                       false, false},
        // The same bit on a button means left-aligned text, not a secret.
        {"button with the bit",    u"Button",                      plat::STYLE_ES_PASSWORD, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetTypedWord();
        resetAutocorrect();
        resetPrivacyState();
        focus(control(c.className, c.style));
        fake::focusedElementPassword = c.uia;
        fake::clearTrace();

        typeLetters(u"xq");
        EXPECT_EQ(typedWord.typedLength, c.secret ? 0 : 2);
        EXPECT_EQ(suggestions.unknownWord, !c.secret);
        EXPECT_EQ(rowPaint(), c.secret ? u"" : u"xq|"); // the unknown word in red, or nothing
        pressVirtualKey(vk::BACK);
        pressVirtualKey(vk::BACK);

        typeText(u"te"); // as one text, which passes no suggestion over
        EXPECT_EQ(suggestionTexts[0][0] == 0, c.secret);
        EXPECT_EQ(rowPaint(), c.secret ? u"" : u"ten|team|");
        typeLetters(u"h");
        fake::clearTrace();
        space();
        if (c.secret) {
            // The password goes out exactly as typed.
            EXPECT_EQ(fake::keyText(), "down 20, up 20");
            EXPECT_FALSE(autocorrectUndo.undoPending);
        } else {
            EXPECT_EQ(fake::unicodeText(), u"the");
        }
        EXPECT_EQ(typedWord.previousWordIndex, c.secret ? -1 : 0);
    }
}

TEST_F(PrivacyTest, KeysReachThePasswordFieldUnchanged) {
    fake::windows[field].style = plat::STYLE_ES_PASSWORD;
    typeLetters(u"Ab1");
    typeCharacter(u'-', u'-');
    typeText(u"\u00E9");
    pressVirtualKey(vk::RETURN);
    EXPECT_EQ(fake::keyText(),
              "down 10, down 41, up 41, up 10, down 42, up 42, down 31, up 31, down BD, up BD, "
              "uni down 00E9, uni up 00E9, down 0D, up 0D");
    EXPECT_EQ(typedWord.typedLength, 0);
}

TEST_F(PrivacyTest, DoubleTappedBackspaceInTheFieldDeletesOneCharacter) {
    fake::windows[field].style = plat::STYLE_ES_PASSWORD;
    typeLetters(u"abc");
    fake::clearTrace();
    deleteLastWord();
    EXPECT_EQ(fake::traceText(), "down 08, up 08"); // never Ctrl+Backspace
}

TEST_F(PrivacyTest, LeavingTheFieldBringsPredictionBackWithAnEmptyRecord) {
    typeLetters(u"the");
    space();
    ASSERT_EQ(typedWord.previousWordIndex, 0);

    plat::Window secret = control(u"Edit", plat::STYLE_ES_PASSWORD);
    focus(secret);
    typeLetters(u"hel");
    EXPECT_TRUE(privacy.passwordField);
    EXPECT_EQ(typedWord.previousWordIndex, -1); // the word before is no context for a secret

    focus(field);
    typeLetters(u"lo");
    EXPECT_FALSE(privacy.passwordField);
    EXPECT_EQ(std::u16string(typedWord.typedChars), u"lo"); // not "hello"
    EXPECT_EQ(typedWord.previousWordIndex, -1);
    pressVirtualKey(vk::BACK);
    pressVirtualKey(vk::BACK);
    typeLetters(u"h");
    EXPECT_EQ(std::u16string(suggestionTexts[0]), u"hello");
}

// The record and the undo belong to the control they were typed into; the
// keyboard cannot see the user click into another one.
TEST_F(PrivacyTest, AWordFromAnotherControlIsNeitherCorrectedNorRetypedInTheField) {
    typeLetters(u"teh");
    plat::Window secret = control(u"Edit", plat::STYLE_ES_PASSWORD);
    focus(secret);
    fake::clearTrace();
    space();
    EXPECT_EQ(fake::keyText(), "down 20, up 20");

    focus(field);
    typeLetters(u"teh");
    space(); // corrected, with an undo pending
    ASSERT_TRUE(autocorrectUndo.undoPending);
    focus(secret);
    fake::clearTrace();
    pressVirtualKey(vk::BACK);
    EXPECT_EQ(fake::keyText(), "down 08, up 08"); // one Backspace, no "teh" typed into the field
}

TEST_F(PrivacyTest, ChangeOfFieldRepaintsTheSuggestionRowOnce) {
    typeLetters(u"te");
    fake::invalidations.clear();
    focus(control(u"Edit", plat::STYLE_ES_PASSWORD));
    focusTarget(); // a quick-row key or a shortcut hands the focus back without typing
    EXPECT_EQ(suggestionTexts[0][0], 0);
    EXPECT_EQ(fake::invalidations.size(), size_t(SUGGESTION_COUNT));
    fake::invalidations.clear();
    focusTarget();
    EXPECT_TRUE(fake::invalidations.empty());
}

// "hel" typed in a normal field, a click into a password field, then a click
// on the suggestion "hello": three Backspaces and "hello " went into the field.
TEST_F(PrivacyTest, ASuggestionMadeBeforeTheFocusMovedIntoAPasswordFieldIsDropped) {
    for (bool automation : {false, true}) {
        SCOPED_TRACE(automation ? "UI Automation's field" : "classic field");
        resetTypedWord();
        resetPrivacyState();
        focus(field);
        fake::focusedElementPassword = false;
        typeLetters(u"h");
        ASSERT_EQ(std::u16string(suggestionTexts[0]), u"hello");

        if (automation) fake::focusedElementPassword = true;
        else focus(control(u"Edit", plat::STYLE_ES_PASSWORD));
        fake::clearTrace();
        dispatchKeyPress(0); // the first suggestion's key
        EXPECT_EQ(fake::keyText(), "");
        EXPECT_TRUE(privacy.passwordField);
        EXPECT_EQ(rowPaint(), u"");
    }
}

// A hung target must not hold the keystroke, and what it has not answered may
// be a password field.
TEST_F(PrivacyTest, AnElementThatHasNotAnsweredIsTakenForAPasswordFieldWithoutALongWait) {
    fake::focusedElementUnknown = true;
    typeLetters(u"teh");
    space();
    EXPECT_TRUE(privacy.passwordField);
    EXPECT_EQ(typedWord.previousWordIndex, -1);
    EXPECT_EQ(fake::unicodeText(), u""); // not corrected
    EXPECT_GT(fake::passwordQueries, 0);
    EXPECT_LE(fake::passwordQueryWaitMs, 5u);

    fake::focusedElementUnknown = false; // the answer came: a normal field
    typeLetters(u"h");
    EXPECT_FALSE(privacy.passwordField);
    EXPECT_EQ(std::u16string(suggestionTexts[0]), u"hello");
}

// A console's password prompt is a plain line of text: nothing typed into a
// console or terminal window, as its top-level window or its focused control, is kept.
TEST_F(PrivacyTest, NothingTypedIntoAConsoleOrTerminalIsKept) {
    const char16_t* const classes[] = {u"ConsoleWindowClass", u"CASCADIA_HOSTING_WINDOW_CLASS", u"mintty"};
    for (const char16_t* c : classes) {
        plat::Window console = fake::addWindow(c);
        fake::foreground = console;
        typeLetters(u"secret");
        space();
        EXPECT_TRUE(privacy.passwordField) << std::string(c, c + u16len(c));
        EXPECT_EQ(typedWord.previousWordIndex, -1);
    }
    // A terminal control inside another window.
    fake::foreground = app_;
    focus(control(u"PseudoConsoleWindow", 0));
    typeLetters(u"x");
    EXPECT_TRUE(privacy.passwordField);
    focus(field);
    typeLetters(u"h");
    EXPECT_FALSE(privacy.passwordField);
}

TEST(PrivacyNames, AnAccessibleNameThatAsksForASecret) {
    struct Case { const char16_t* name; bool secret; };
    const Case cases[] = {
        {u"Password", true},       {u"Confirm your PASSWORD:", true}, {u"passcode", true},
        {u"PIN", true},            {u"Enter PIN", true},              {u"pin-code", true},
        {u"Kata sandi", true},     {u"SIM PIN2", true},
        {u"Pinned items", false},  {u"Spinner", false},               {u"Shipping address", false},
        {u"Search", false},        {u"", false},                      {u"Sandiwara", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameSaysSecret(c.name, u16len(c.name)), c.secret) << std::string(c.name, c.name + u16len(c.name));
    EXPECT_FALSE(nameSaysSecret(nullptr, 0));
    // Only the units given are read: a name need not end in a NUL.
    const char16_t cut[] = {u'P', u'I', u'N', u'S'};
    EXPECT_TRUE(nameSaysSecret(cut, 3));
}

} // namespace
