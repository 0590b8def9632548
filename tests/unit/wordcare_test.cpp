// Suggestions as a user expects them: names with their capital, offensive
// words only once typed in full and never as a correction.
#include <string>
#include <vector>

#include "app/state.h"
#include "base/text.h"
#include "input/prediction.h"
#include "input/typing.h"
#include "predict/known.h"
#include "predict/offensive.h"
#include "predict/suggest.h"
#include "tests/fake/fixture.h"

namespace {

const uint8_t* bytes(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

class WordCareTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.language = 1;
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
    }
    void typeLetters(const char16_t* s) {
        for (; *s; ++s) typeCharacter(char16_t(*s | 0x20), *s);
    }
    void space() { typeCharacter(u' ', u' '); }
    std::vector<std::u16string> slots() { return {suggestionTexts[0], suggestionTexts[1], suggestionTexts[2]}; }
    using Slots = std::vector<std::u16string>;
};

// A known set of one block holding "john" and "tehran" as names, and "will"
// in any case (the build marks a listed word only when it is a name).
const uint8_t NAMES[] = {'Q', 'P', 'K', 'S', 1, 0, 32, 0, 3, 0, 0, 0, 1, 0, 0, 0, 19, 0, 0, 0, 0, 0, 0, 0,
                         'j', 'o', 'h', 'n', 1, 0, 't', 'e', 'h', 'r', 'a', 'n', 1, 0, 'w', 'i', 'l', 'l', 0};

TEST_F(WordCareTest, NamesAreSuggestedWithTheirCapital) {
    struct Case { const char16_t* typed; Slots expected; };
    const Case cases[] = {
        {u"jo",  {u"John", u"John's", u"join"}},
        {u"te",  {u"Tehran", u"tell", u""}},
        {u"wi",  {u"will", u"", u""}},       // a word in its own right stays as it is
        {u"JO",  {u"JOHN", u"JOHN'S", u"JOIN"}},
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 1;
        loadTestWords(1, "john\njohn's\njoin\ntehran\ntell\nwill\n");
        ASSERT_TRUE(adoptKnownSet(1, NAMES, sizeof NAMES, false));
        typeText(c.typed);
        EXPECT_EQ(slots(), c.expected) << std::string(c.typed, c.typed + u16len(c.typed));
    }
}

TEST_F(WordCareTest, TheMainLanguageSaysWhetherAWordIsAName) {
    // "john" a name of the English list and a plain word of the Indonesian one.
    loadTestWords(1, "john\n");
    loadTestWords(0, "john\n");
    ASSERT_TRUE(adoptKnownSet(1, NAMES, sizeof NAMES, false));
    typeText(u"jo");
    EXPECT_EQ(slots(), (Slots{u"John", u"", u""}));
    resetTypedWord();
    app.language = 0;
    refreshSuggestions();
    typeText(u"jo");
    EXPECT_EQ(slots(), (Slots{u"john", u"", u""}));
}

TEST_F(WordCareTest, ANameShownWithACapitalIsNotPassedOverByLowerCase) {
    loadTestWords(1, "just\njob\njohn\njoin\njoe\njobs\n");
    ASSERT_TRUE(adoptKnownSet(1, NAMES, sizeof NAMES, false));
    typeLetters(u"j");
    EXPECT_EQ(slots(), (Slots{u"just", u"job", u"John"}));
    typeLetters(u"o");
    EXPECT_EQ(slots(), (Slots{u"John", u"join", u"joe"})); // job passed over, John not
}

TEST_F(WordCareTest, OffensiveWordsWaitUntilTypedInFull) {
    static const char LIST[] = "brengsek\n";
    loadTestWords(1, "brengsek\nbrown\nbring\nbread\n");
    ASSERT_TRUE(adoptOffensiveWords(0, bytes(LIST), sizeof LIST - 1));
    typeText(u"br");
    EXPECT_EQ(slots(), (Slots{u"brown", u"bring", u"bread"}));
    resetTypedWord();
    refreshSuggestions();
    typeText(u"brengsek");
    EXPECT_EQ(slots()[0], u"brengsek"); // typed in full, it may be taken
    // Nor is it a next word, though it is the most frequent one.
    resetTypedWord();
    typeText(u"x ");
    for (const auto& s : slots()) EXPECT_NE(s, u"brengsek");
}

TEST_F(WordCareTest, AnOffensiveWordIsNeverACorrectionButIsTypedAsTyped) {
    static const char LIST[] = "brengsek\n";
    loadTestWords(1, "brengsek\nbrenk\n");
    ASSERT_TRUE(adoptOffensiveWords(1, bytes(LIST), sizeof LIST - 1));
    typeLetters(u"brengsec");
    fake::clearTrace();
    space();
    EXPECT_EQ(fake::unicodeText(), u""); // left as typed: no word sent
    typeLetters(u"brengsek");
    fake::clearTrace();
    space();
    EXPECT_EQ(fake::unicodeText(), u"");
}

TEST_F(WordCareTest, TheRowStaysFullWithWordsPassedOver) {
    // gimana shown at "gi" and passed over by "m": it comes back once no
    // other word has the prefix, after those that do.
    loadTestWords(0, "gila\ngimana\ngitu\ngim\ngimanapun\ngimnasium\n");
    app.language = 0;
    refreshSuggestions();
    const Slots rows[] = {
        {u"gila", u"gimana", u"gitu"},
        {u"gim", u"gimanapun", u"gimnasium"}, // gimana passed over
        {u"gimana", u"gimanapun", u""},       // all passed over: none left out
    };
    typeText(u"gi"); // as one text: nothing passed over yet
    EXPECT_EQ(slots(), rows[0]);
    typeLetters(u"m");
    EXPECT_EQ(slots(), rows[1]);
    typeLetters(u"a");
    EXPECT_EQ(slots(), rows[2]);
}

TEST_F(WordCareTest, AListThatBreaksTheRulesIsRefused) {
    static const char GOOD[] = "abc\nabd\n";
    ASSERT_TRUE(adoptOffensiveWords(1, bytes(GOOD), sizeof GOOD - 1));
    const char* bad[] = {"abd\nabc\n", "abc\nabc\n", "ab\n", "abc", "aBc\n", "abc\n\n",
                         "abcdefghijklmnopqrstuvwxyzabcdef\n"};
    for (const char* b : bad) {
        EXPECT_FALSE(adoptOffensiveWords(1, bytes(b), std::char_traits<char>::length(b))) << b;
        EXPECT_EQ(offensiveWordCount(1), 2); // the list in use is kept
    }
    EXPECT_TRUE(isOffensiveWord(u"abd", 3));
    EXPECT_FALSE(isOffensiveWord(u"ab", 2));
    EXPECT_FALSE(isOffensiveWord(u"abe", 3));
}

} // namespace
