// Automatic capitals: the first letter of a sentence and English I, what
// ends and what loses the sentence context, the declined capital, and the
// suggestions' case.
#include <string>

#include "app/commands.h"
#include "app/state.h"
#include "base/text.h"
#include "input/inject.h"
#include "input/target.h"
#include "input/typing.h"
#include "platform/keys.h"
#include "predict/engine.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "tests/fake/fixture.h"

namespace {

// The text the application holds after the key events sent so far: letter
// keys read through the Shift held with them, Unicode input as it is.
std::u16string applicationText() {
    std::u16string out;
    bool shift = false;
    for (const plat::KeyEvent& e : fake::keyEvents) {
        const bool up = (e.flags & plat::KEY_UP) != 0;
        if (e.flags & plat::KEY_UNICODE) {
            if (!up) out += char16_t(e.scan);
            continue;
        }
        if (e.vk == vk::SHIFT) {
            shift = !up;
            continue;
        }
        if (up) continue;
        if (e.vk >= 'A' && e.vk <= 'Z') out += char16_t(shift ? e.vk : e.vk + 32);
        else if (e.vk == vk::SPACE) out += u' ';
        else if (e.vk == vk::RETURN) out += u'\n';
        else if (e.vk == vk::BACK && !out.empty()) out.pop_back();
        else if (e.vk == 0xBE) out += shift ? u'>' : u'.';
        else if (e.vk == 0xBC) out += shift ? u'<' : u',';
        else if (e.vk == '1' && shift) out += u'!';
        else if (e.vk == 0xBF) out += shift ? u'?' : u'/';
        else if (e.vk == 0xDE) out += shift ? u'"' : u'\'';
    }
    return out;
}

class CapitalsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.language = 1;
        app.autoCapsEnabled = 1;
        app.autocorrectEnabled = 0; // the capitals alone
        loadTestWords(1, "the\nhello\nhow\ni\ni'm\nin\nis\n");
    }
    // Types s as key presses: '\n' is Enter, '<' Backspace, '~' the Left arrow;
    // ! and ? with Shift as their keys need it.
    void type(const char16_t* s) {
        for (; *s; ++s) {
            switch (*s) {
            case u'\n': pressVirtualKey(vk::RETURN); break;
            case u'<': pressVirtualKey(vk::BACK); break;
            case u'~': pressVirtualKey(vk::LEFT); break;
            case u'!':
            case u'?':
                tapStickyModifier(Shift);
                typeCharacter(*s == u'!' ? u'1' : u'/', *s);
                break;
            default:
                if (isAsciiUpper(*s)) tapStickyModifier(Shift);
                typeCharacter(isAsciiLetter(*s) ? char16_t(*s | 0x20) : *s, *s);
            }
        }
    }
};

TEST_F(CapitalsTest, SentenceStartsAndEnglishIComeOutCapitalised) {
    struct Case { const char16_t* typed; const char16_t* arrives; int language = 1; };
    const Case cases[] = {
        {u"hello. how",          u"Hello. How"},
        {u"hello.how",           u"Hello.how"},        // a mark with no space after it
        {u"hello, how",          u"Hello, how"},
        {u"hi! ok? yes",         u"Hi! Ok? Yes"},
        {u"hello.  how",         u"Hello.  How"},
        {u"one\ntwo",            u"One\nTwo"},         // Enter
        {u"so i think i'm in",   u"So I think I'm in"},
        {u"Hello. How",          u"Hello. How"},       // a capital typed stays one
        {u"x~y",                 u"Xy"},              // the caret may have moved
        {u"x. ~y",               u"X. y"},
        {u"x. <<y",              u"Xy"},              // erased separators: no telling
        {u"ab<<cd",              u"Cd"},              // a word erased back to the start
        {u"h<hello",             u"hello"},           // an erased capital is declined
        {u"h<hello. how",        u"hello. How"},
        {u"saya. i",             u"Saya. I", 0},       // no English I in Indonesian
        {u"so. \"yes. \"no",      u"So. \"Yes. \"No"},   // the sentence starts inside a quote
        {u"so \"yes",            u"So \"yes"},
        {u"we met mr. smith",    u"We met mr. Smith"}, // a name after a title
        {u"ibu. bpk. budi",      u"Ibu. Bpk. Budi", 0},
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = c.language;
        app.autoCapsEnabled = 1;
        app.autocorrectEnabled = 0;
        loadTestWords(0, "saya\n");
        loadTestWords(1, "the\nhello\nhow\ni\ni'm\nin\n");
        type(c.typed);
        EXPECT_EQ(applicationText(), std::u16string(c.arrives) + u"") << std::string(c.typed, c.typed + u16len(c.typed));
        type(u" ");
    }
}

// Declined again and again, the capitals stop; a capital kept or typed by the
// user in between or at a sentence start brings them back.
TEST_F(CapitalsTest, DeclinedTwiceInARowTheCapitalsStop) {
    struct Case { const char16_t* typed; const char16_t* arrives; };
    const Case cases[] = {
        {u"h<hi. h<how. hey. hi",        u"hi. how. hey. hi"},
        {u"h<hi\nh<how\nhey",            u"hi\nhow\nhey"},       // after Enter too
        {u"h<hi. how. h<hey. hi",        u"hi. How. hey. Hi"},     // a capital kept in between
        {u"h<hi. Hey. h<how. hi",        u"hi. Hey. how. Hi"},     // ...or typed with Shift
        {u"h<hi. h<how. Hey. hi",        u"hi. how. Hey. Hi"},     // a capital typed brings them back
        {u"h<hi. h<how. so Hey. hi",     u"hi. how. so Hey. hi"},  // ...at a sentence start only
        {u"h<hi. h<how. I am. hi",       u"hi. how. I am. hi"},    // not English I
        {u"h<hi. h<how. OK. hi",         u"hi. how. OK. hi"},      // nor a word in capitals
        {u"h<hi. h<how. so i am",        u"hi. how. so I am"},     // I keeps its capital
        {u"h<hi. hel<<<how. hi",         u"hi. How. Hi"},          // erased later: not declined
        {u"So i < i < i",                u"So i i i"},             // English I declined twice
        {u"So i < i i < i",              u"So i I i I"},
        {u"So i < i < I i",              u"So i i I I"},           // ...and typed again
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 1;
        app.autoCapsEnabled = 1;
        app.autocorrectEnabled = 0;
        loadTestWords(1, "the\nhello\nhow\ni\nin\n");
        type(c.typed);
        type(u" ");
        EXPECT_EQ(applicationText(), std::u16string(c.arrives) + u" ") << std::string(c.typed, c.typed + u16len(c.typed));
    }
}

TEST_F(CapitalsTest, AnotherFieldOrARestartBringsTheCapitalsBack) {
    plat::Window first = fake::addWindow(u"Edit"), second = fake::addWindow(u"Edit");
    fake::foreground = target.targetWindow = first;
    type(u"h<hi. h<how. so i < i < ");
    EXPECT_FALSE(capitalComesNext());
    fake::foreground = target.targetWindow = second;
    type(u"hey i ");
    EXPECT_EQ(applicationText(), u"hi. how. so i i Hey I ");
    resetProgramState();
    app.language = 1;
    app.autoCapsEnabled = 1;
    loadTestWords(1, "hello\n");
    type(u"h<hi. h<how. ");
    EXPECT_FALSE(capitalComesNext());
    resetTypedWord(); // a restart
    EXPECT_TRUE(capitalComesNext());
}

TEST_F(CapitalsTest, SwitchedOffOrInAPasswordFieldNothingIsCapitalised) {
    app.autoCapsEnabled = 0;
    type(u"hello. i");
    type(u" ");
    EXPECT_EQ(applicationText(), u"hello. i ");
    resetProgramState();
    engineSettings.autoCaps = true;
    engineSettings.privateTyping = true;
    EXPECT_FALSE(capitalComesNext()); // a password is typed as it is
}

TEST_F(CapitalsTest, TheSettingsKeySwitchesThemAndTheRowFollows) {
    type(u"hello. ");
    runCommand(Command::ToggleAutoCaps); // off
    EXPECT_EQ(app.autoCapsEnabled, 0);
    EXPECT_EQ(std::u16string(suggestionTexts[1]), u"hello"); // the most frequent words, as they would type
    type(u"h");
    EXPECT_EQ(applicationText(), u"Hello. h");
    type(u"<");
    runCommand(Command::ToggleAutoCaps); // on again: the place is still a sentence start
    EXPECT_EQ(app.autoCapsEnabled, 1);
    type(u"h");
    EXPECT_EQ(applicationText(), u"Hello. H");
}

TEST_F(CapitalsTest, AnotherWindowStartsAField) {
    plat::Window first = fake::addWindow(u"Edit"), second = fake::addWindow(u"Edit");
    fake::foreground = target.targetWindow = first;
    type(u"hello");
    fake::foreground = target.targetWindow = second;
    type(u"how");
    EXPECT_EQ(applicationText(), u"HelloHow");
}

TEST_F(CapitalsTest, SuggestionsShowTheCaseTheyWouldType) {
    type(u"h");
    EXPECT_EQ(std::u16string(suggestionTexts[0]), u"Hello");
    type(u"ello i");
    EXPECT_EQ(std::u16string(suggestionTexts[0]), u"I");
    EXPECT_EQ(std::u16string(suggestionTexts[1]), u"I'm");
    acceptSuggestion(1);
    EXPECT_EQ(applicationText(), u"Hello I'm ");
    EXPECT_EQ(std::u16string(suggestionTexts[1]), u"hello");
}

} // namespace
