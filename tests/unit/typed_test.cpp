// The typed-word record and the three outputs: what each sends and how the
// record follows it.
#include <string>

#include "app/state.h"
#include "app/window.h"
#include "input/inject.h"
#include "platform/keys.h"
#include "input/typing.h"
#include "platform/charkeys.h"
#include "predict/typed.h"
#include "tests/fake/fixture.h"

namespace {

// Types into a fake platform and compares two results: the key events that went out and what
// typedWord holds afterwards. A word grows in typedChars until a separator, Enter, a foreign
// letter or a shortcut ends it; previousWordIndex then holds its position in the word list, or -1
// if a lookup finds nothing. SetUp loads a fresh list for each test, and many tests clear the
// trace after their preparatory typing, so the expected events cover the last action alone.
class TypedTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.language = 1;
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
        // The order matters, because tests compare previousWordIndex with positions counted from
        // 0: well is 1, we is 2, don't is 3, hello is 4.
        loadTestWords(1, "the\nwell\nwe\ndon't\nhello\nhelp\n");
    }
    // Letters as character keys: the base is the key's own lower-case letter.
    void typeLetters(const char16_t* s) {
        // Setting bit 0x20 turns D (0x44) into d (0x64) and leaves lower case as it is. This holds
        // for ASCII letters only: an underscore (0x5F) would become 0x7F.
        for (; *s; ++s) typeCharacter(char16_t(*s | 0x20), *s);
    }
    std::u16string record() { return std::u16string(typedWord.typedChars); }
};

TEST_F(TypedTest, CharacterMapFollowsTheUsLayout) {
    struct Case { char16_t c; int vk; };
    // Both letter cases give the same key. Symbols that need Shift on this layout give 0, like
    // characters with no key at all.
    const Case cases[] = {
        {u'a', 0x41}, {u'Z', 0x5A}, {u'0', 0x30}, {u'9', 0x39},
        {u'\'', 0xDE}, {u',', 0xBC}, {u'-', 0xBD}, {u'.', 0xBE}, {u'/', 0xBF},
        {u';', 0xBA}, {u'=', 0xBB}, {u'[', 0xDB}, {u'\\', 0xDC}, {u']', 0xDD}, {u'`', 0xC0},
        {u'!', 0}, {u'_', 0}, {u' ', 0}, {u'@', 0}, {u'\u00E9', 0},
        {u'\u00C1', 0}, // folds like a letter under the 0xFFDF mask but is not ASCII
    };
    for (const Case& c : cases) EXPECT_EQ(charToVirtualKey(c.c), c.vk) << int(c.c);
}

TEST_F(TypedTest, ApostropheWordIsRecordedAndLookedUpFoldedAtSpace) {
    typeLetters(u"Don");
    typeCharacter(u'\'', u'\'');
    typeLetters(u"t");
    EXPECT_EQ(record(), u"Don't");
    EXPECT_EQ(typedWord.typedLength, 5);
    // Only the capital D is wrapped in Shift (10). The apostrophe goes out as a key of its own and
    // stays part of the word, so the length is 5.
    EXPECT_EQ(fake::keyText(),
              "down 10, down 44, up 44, up 10, down 4F, up 4F, down 4E, up 4E, down DE, up DE, down 54, up 54");
    typeCharacter(u' ', u' ');
    EXPECT_EQ(typedWord.typedLength, 0);
    EXPECT_EQ(typedWord.previousWordIndex, 3);

    typeLetters(u"zzz");
    typeCharacter(u' ', u' ');
    // An unknown word overwrites the context with -1, so the word before it is not kept.
    EXPECT_EQ(typedWord.previousWordIndex, -1);
    // A second separator keeps the context of the word before it.
    typeLetters(u"we");
    typeCharacter(u' ', u' ');
    typeCharacter(u'.', u'.');
    EXPECT_EQ(typedWord.previousWordIndex, 2);
}

// gara-gara was garam-garam: each half corrected at the hyphen.
TEST_F(TypedTest, HyphenJoinsTheWordsPartsIntoOneNeverCorrectedHalfByHalf) {
    typeLetters(u"welk");
    fake::clearTrace();
    typeCharacter(u'-', u'-');
    EXPECT_EQ(fake::keyText(), "down BD, up BD");
    EXPECT_EQ(std::u16string(typedWord.typedChars), u"welk-");
    typeLetters(u"welk");
    typeCharacter(u' ', u' ');
    EXPECT_EQ(typedWord.typedLength, 0);
    EXPECT_EQ(typedWord.previousWordIndex, -1); // welk, the last part, is no word
    // A hyphen with nothing before it is a separator.
    typeCharacter(u'-', u'-');
    EXPECT_EQ(typedWord.typedLength, 0);
}

TEST_F(TypedTest, UnderscoreEndsTheWordWithoutCorrection) {
    typeLetters(u"welk");
    fake::clearTrace();
    // Same base key as the hyphen, but the typed character decides: the underscore leaves welk as
    // it stands, and since that is not in the list the context becomes -1.
    typeCharacter(u'-', u'_');
    EXPECT_EQ(fake::keyText(), "down 10, down BD, up BD, up 10");
    EXPECT_EQ(typedWord.typedLength, 0);
    EXPECT_EQ(typedWord.previousWordIndex, -1);
    EXPECT_FALSE(autocorrectUndo.undoPending);
}

TEST_F(TypedTest, CtrlLatchedCharacterIsAShortcutAndDropsTheRecord) {
    typeLetters(u"we");
    typeCharacter(u' ', u' ');
    typeLetters(u"he");
    tapStickyModifier(Ctrl);
    fake::clearTrace();
    typeCharacter(u'c', u'c');
    // Ctrl went down when it was latched, before the trace was cleared, so only its release shows
    // here, after the key.
    EXPECT_EQ(fake::keyText(), "down 43, up 43, up 11");
    EXPECT_EQ(modifierStates[Ctrl], Off);
    EXPECT_EQ(typedWord.typedLength, 0);
    // The unfinished he is dropped without a lookup, which would have given -1.
    EXPECT_EQ(typedWord.previousWordIndex, 2); // kept
}

TEST_F(TypedTest, CharacterWithoutAKeyGoesOutAsUnicodeAndEndsTheWord) {
    typeLetters(u"we");
    fake::clearTrace();
    typeCharacter(u'\u00A7', u'\u00A7');
    EXPECT_EQ(fake::keyText(), "uni down 00A7, uni up 00A7");
    EXPECT_EQ(typedWord.typedLength, 0);
    // The word ended by this character is still looked up: we is at 2.
    EXPECT_EQ(typedWord.previousWordIndex, 2);
}

TEST_F(TypedTest, ForeignLetterEndsTheWordAndCorrectsFirst) {
    typeLetters(u"welk");
    fake::clearTrace();
    typeText(u"\u00E9");
    EXPECT_EQ(fake::unicodeText(), u"well\u00E9");
    EXPECT_EQ(typedWord.typedLength, 0);
}

TEST_F(TypedTest, VirtualKeysUpdateTheRecord) {
    struct Case { int vk; const char* events; int length; int previous; };
    // Each case starts after "we", Space, "hel".
    const Case cases[] = {
        {vk::BACK,    "down 08, up 08",         2, 2},
        {vk::TAB,     "down 09, up 09",         0, 2},
        {vk::LEFT,    "down 25 ext, up 25 ext", 0, 2},
        {vk::DELETE_, "down 2E ext, up 2E ext", 0, 2},
        {vk::RETURN,  "down 0D, up 0D",         0, -1}, // hel is not a word
        {vk::SHIFT,   "down 10, up 10",         3, 2},
    };
    app.autocorrectEnabled = 0; // hel would become help at Enter
    for (const Case& c : cases) {
        resetTypedWord();
        typeLetters(u"we");
        typeCharacter(u' ', u' ');
        typeLetters(u"hel");
        fake::clearTrace();
        pressVirtualKey(c.vk);
        EXPECT_EQ(fake::keyText(), c.events) << c.vk;
        EXPECT_EQ(typedWord.typedLength, c.length) << c.vk;
        EXPECT_EQ(typedWord.previousWordIndex, c.previous) << c.vk;
    }
    // Backspace refreshes the completions; in an empty word it changes nothing.
    app.autocorrectEnabled = 1;
    resetTypedWord();
    typeLetters(u"hx");
    EXPECT_TRUE(suggestions.unknownWord);
    pressVirtualKey(vk::BACK);
    EXPECT_FALSE(suggestions.unknownWord);
    EXPECT_EQ(std::u16string(suggestionTexts[0]), u"hello");
    resetTypedWord();
    pressVirtualKey(vk::BACK);
    EXPECT_EQ(typedWord.typedLength, 0);
    EXPECT_EQ(typedWord.typedChars[0], 0);
}

TEST_F(TypedTest, EnterEndsAKnownWordAndRecordsIt) {
    typeLetters(u"Hello");
    pressVirtualKey(vk::RETURN);
    EXPECT_EQ(typedWord.previousWordIndex, 4);
}

TEST_F(TypedTest, DoubleTappedBackspaceDeletesTheWord) {
    struct Case { const char16_t* typed; bool ctrlLatched; const char* trace; };
    // Three recorded letters take three Backspaces. With nothing recorded, Ctrl+Backspace is sent
    // instead, and a Ctrl already latched is not pressed again, only released afterwards.
    const Case cases[] = {
        {u"hel", false, "down 08, up 08, down 08, up 08, down 08, up 08"},
        {u"",    false, "down 11, sleep 15, down 08, up 08, sleep 15, up 11"},
        {u"",    true,  "down 08, up 08, up 11"},
    };
    for (const Case& c : cases) {
        resetProgramState();
        loadTestWords(1, "hello\n");
        app.language = 1;
        typeLetters(c.typed);
        if (c.ctrlLatched) tapStickyModifier(Ctrl);
        // Nonzero beforehand, so that the check for 0 below proves the tick was cleared.
        pointer.backspaceReleaseTick = 1234;
        fake::clearTrace();
        deleteLastWord();
        EXPECT_EQ(fake::traceText(), c.trace);
        EXPECT_EQ(typedWord.typedLength, 0);
        EXPECT_EQ(pointer.backspaceReleaseTick, 0u);
        EXPECT_EQ(modifierStates[Ctrl], Off);
    }
}

TEST_F(TypedTest, TextReleasesShiftAndRestoresALockedOne) {
    addKey(u"Shift", Modifier, 0, Shift, 0, 0, 1.0f, 1);
    keyTable.keys[0].rect = plat::Rect{0, 0, 10, 10};

    tapStickyModifier(Shift); // Latched
    fake::clearTrace();
    fake::invalidations.clear();
    typeText(u"\u00E9");
    // Shift is released before the text. A latched Shift ends there, while a locked one is pressed
    // again afterwards.
    EXPECT_EQ(fake::keyText(), "up 10, uni down 00E9, uni up 00E9");
    EXPECT_EQ(modifierStates[Shift], Off);
    EXPECT_FALSE(fake::invalidations.empty());

    tapStickyModifier(Shift);
    tapStickyModifier(Shift); // Locked
    fake::clearTrace();
    typeText(u"\u00E9");
    EXPECT_EQ(fake::keyText(), "up 10, uni down 00E9, uni up 00E9, down 10");
    EXPECT_EQ(modifierStates[Shift], Locked);
}

TEST_F(TypedTest, TextUnderCtrlKeepsShiftDownAndSkipsCorrection) {
    typeLetters(u"welk");
    tapStickyModifier(Shift);
    tapStickyModifier(Ctrl);
    fake::clearTrace();
    typeText(u"-");
    // With Ctrl latched, Shift is released after the text rather than before it. No Backspaces
    // appear, so welk stays uncorrected.
    EXPECT_EQ(fake::keyText(), "uni down 002D, uni up 002D, up 10, up 11");
}

TEST_F(TypedTest, FortyLettersReachTheApplicationAndThirtyOneAreRecorded) {
    std::u16string forty(40, u'a');
    typeLetters(forty.c_str());
    // Forty letters make 80 events, a down and an up each. The record stops at 31, but later
    // letters are still sent.
    EXPECT_EQ(fake::keyEvents.size(), 80u);
    EXPECT_EQ(typedWord.typedLength, 31);
    EXPECT_EQ(record(), std::u16string(31, u'a'));
}

TEST_F(TypedTest, LanguageSwitchForgetsTheContext) {
    typeLetters(u"we");
    typeCharacter(u' ', u' ');
    typeLetters(u"he");
    // Unlike a shortcut, which keeps the previous word, this clears both the context (2 after we)
    // and the unfinished he.
    resetWordContext();
    EXPECT_EQ(typedWord.previousWordIndex, -1);
    EXPECT_EQ(typedWord.typedLength, 0);
    EXPECT_EQ(typedWord.typedChars[0], 0);
}

} // namespace
