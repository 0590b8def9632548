// Completions, context promotion, next-word prediction, the unknown-word mark
// and accepting a suggestion; the word index against plain scans of the list.
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/state.h"
#include "base/text.h"
#include "platform/keys.h"
#include "predict/index.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "input/typing.h"
#include "tests/fake/fixture.h"

namespace {

class SuggestTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.language = 1;
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
    }
    // A bigram table for the English list, pairs in table order.
    void setBigrams(const std::vector<std::pair<int, int>>& pairs) {
        auto* p = static_cast<BigramPair*>(std::malloc(pairs.size() * sizeof(BigramPair)));
        for (size_t i = 0; i < pairs.size(); ++i)
            p[i] = BigramPair{uint16_t(pairs[i].first), uint16_t(pairs[i].second)};
        if (!bigramTables[1].inPlace) std::free(bigramTables[1].pairs);
        bigramTables[1] = BigramTable{p, int32_t(pairs.size())};
    }
    void typeLetters(const char16_t* s) {
        for (; *s; ++s) typeCharacter(char16_t(*s | 0x20), *s);
    }
    void space() { typeCharacter(u' ', u' '); }
    void typeWord(const char16_t* s) {
        typeLetters(s);
        space();
    }
    std::vector<std::u16string> slots() {
        return {suggestionTexts[0], suggestionTexts[1], suggestionTexts[2]};
    }
    using Slots = std::vector<std::u16string>;
};

// The indices used by the pairs below are to 0, the 1, and 2, that 3, this 4, they 5, then 6,
// there 7.
constexpr const char* TH_WORDS = "to\nthe\nand\nthat\nthis\nthey\nthen\nthere\n";

TEST_F(SuggestTest, CompletionsAreTheThreeMostFrequentWithThePrefix) {
    loadTestWords(1, TH_WORDS);
    // Typed as one text, so that no letter passes a suggestion over.
    struct Case { const char16_t* typed; Slots expected; };
    const Case cases[] = {
        {u"th",   {u"the", u"that", u"this"}},
        {u"the",  {u"the", u"they", u"then"}}, // a whole word stands at its own rank
        {u"then", {u"then", u"", u""}},
        {u"Th",   {u"The", u"That", u"This"}}, // as taking one would type it
        {u"TH",   {u"THE", u"THAT", u"THIS"}},
        {u"T",    {u"To", u"The", u"That"}},
    };
    for (const Case& c : cases) {
        resetTypedWord();
        refreshSuggestions();
        typeText(c.typed);
        EXPECT_EQ(slots(), c.expected) << std::string(c.typed, c.typed + u16len(c.typed));
        EXPECT_FALSE(suggestions.unknownWord);
    }
    resetDictionaries();
    loadTestWords(1, "i'm\ni'll\n");
    resetTypedWord();
    typeText(u"I'");
    EXPECT_EQ(slots(), (Slots{u"I'm", u"I'll", u""})); // one capital is not shouting
}

// A letter typed after three suggestions says that none of them was the word:
// they give their places to the next likeliest until the word ends, and
// erasing that letter brings them back.
TEST_F(SuggestTest, SuggestionsPassedOverAreNotOfferedAgainForTheWord) {
    app.learnEnabled = 0; // the words typed here would be offered first
    loadTestWords(1, TH_WORDS);
    // 0 to, 1 the, 2 and, 3 that, 4 this, 5 they, 6 then, 7 there
    setBigrams({{2, 5}, {2, 6}, {2, 0}, {2, 4}, {2, 1}});
    enum Step { Letters, Back, Space };
    struct Case { Step step; const char16_t* letters; Slots expected; };
    const Case cases[] = {
        {Letters, u"t",   {u"to", u"the", u"that"}},
        {Letters, u"h",   {u"this", u"they", u"then"}},  // the, that passed over at t
        {Letters, u"e",   {u"there", u"the", u"they"}},  // and this, they, then at th: after the others
        {Back,    nullptr, {u"this", u"they", u"then"}}, // those of the erased e come back
        {Back,    nullptr, {u"to", u"the", u"that"}},
        {Letters, u"he",  {u"there", u"the", u"they"}},
        {Space,   nullptr, {u"to", u"the", u"and"}},     // the: no successors, so the most frequent
        {Letters, u"t",   {u"that", u"this", u"they"}},
        {Space,   nullptr, {u"to", u"the", u"and"}},
        {Letters, u"and", {u"and", u"", u""}},           // passed over right after the space, yet the only one
        {Space,   nullptr, {u"they", u"then", u"to"}},  // next words after and
        {Letters, u"t",   {u"this", u"the", u"that"}},   // its next successor first, then the most frequent
        {Letters, u"hen", {u"then", u"", u""}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        if (c.step == Letters) typeLetters(c.letters);
        else if (c.step == Back) pressVirtualKey(vk::BACK);
        else space();
        EXPECT_EQ(slots(), c.expected) << "step " << i;
    }
    // Taking a suggestion passes nothing over.
    space();
    typeLetters(u"t");
    acceptSuggestion(1);
    EXPECT_EQ(suggestions.passedCount, 0);
    // A capital typed for a word shown in lower case asks for it with the
    // capital: it is offered so.
    typeLetters(u"and");
    space();
    EXPECT_EQ(slots(), (Slots{u"they", u"then", u"to"}));
    typeLetters(u"T");
    EXPECT_EQ(slots(), (Slots{u"They", u"Then", u"To"}));
    // A learned word passed over is not offered again either.
    app.learnEnabled = 1;
    space();
    typeWord(u"zorb");
    typeWord(u"zorb");
    typeText(u"zo");
    EXPECT_EQ(slots()[0], u"zorb");
    typeLetters(u"r");
    EXPECT_EQ(slots()[0], u"");
}

TEST_F(SuggestTest, AcceptingReplacesTheTypedPartAndKeepsTheCapital) {
    loadTestWords(1, TH_WORDS);
    setBigrams({{3, 0}, {3, 2}});
    typeText(u"Tha");
    fake::clearTrace();
    acceptSuggestion(0);
    EXPECT_EQ(fake::keyText(),
              "down 08, up 08, down 08, up 08, down 08, up 08, "
              "uni down 0054, uni up 0054, uni down 0068, uni up 0068, uni down 0061, uni up 0061, "
              "uni down 0074, uni up 0074, uni down 0020, uni up 0020");
    EXPECT_EQ(typedWord.typedLength, 0);
    EXPECT_EQ(typedWord.previousWordIndex, 3);
    EXPECT_EQ(slots(), (Slots{u"to", u"and", u"the"})); // next words after that, then the most frequent
}

TEST_F(SuggestTest, SuccessorsOfThePreviousWordMoveToTheFront) {
    // 0 the, 1 cat, 2 car, 3 cab, 4 can
    loadTestWords(1, "the\ncat\ncar\ncab\ncan\n");
    struct Case { std::vector<std::pair<int, int>> pairs; Slots expected; };
    const Case cases[] = {
        {{{0, 2}},         {u"car", u"cat", u"cab"}},
        {{{0, 2}, {0, 3}}, {u"car", u"cab", u"cat"}},
        {{{0, 3}, {0, 2}}, {u"cab", u"car", u"cat"}}, // in the table's order
        {{{0, 4}},         {u"can", u"cat", u"car"}}, // though less frequent than the three
        {{{1, 2}},         {u"cat", u"car", u"cab"}}, // successors of another word
        // Deeper in the table than a correction looks.
        {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 4}},
         {u"can", u"cat", u"car"}},
    };
    for (const Case& c : cases) {
        resetTypedWord();
        setBigrams(c.pairs);
        typeLetters(u"the");
        space();
        typeText(u"ca");
        EXPECT_EQ(slots(), c.expected);
    }
    app.bigramEnabled = 0;
    refreshSuggestions();
    EXPECT_EQ(slots(), (Slots{u"cat", u"car", u"cab"}));
    // A word that starts a sentence does not follow the one before it.
    app.bigramEnabled = 1;
    setBigrams({{0, 4}});
    typeLetters(u"the");
    typeCharacter(u'.', u'.');
    space();
    typeText(u"Ca");
    EXPECT_EQ(slots(), (Slots{u"Cat", u"Car", u"Cab"}));
}

TEST_F(SuggestTest, PromotionMatchesByTextNotIndex) {
    // The successor is the second "car" entry; the first one is promoted.
    loadTestWords(1, "the\ncat\ncar\ncab\nCar\n");
    setBigrams({{0, 4}});
    typeLetters(u"the");
    space();
    typeText(u"ca");
    EXPECT_EQ(slots(), (Slots{u"car", u"cat", u"cab"}));
}

TEST_F(SuggestTest, UnknownWordIsMarkedFromTwoCharacters) {
    loadTestWords(1, TH_WORDS);
    struct Case { const char16_t* typed; bool unknown; };
    const Case cases[] = {
        {u"x", false}, {u"xq", true}, {u"t", false}, {u"t4", true}, {u"4", false}, {u"44", true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Without the reset the second case would continue the first and check xxq.
        resetTypedWord();
        for (const char16_t* s = cases[i].typed; *s; ++s) typeCharacter(*s, *s);
        // A single character is too little to judge, and digits count as part of the word, so 44
        // is marked although it has no letters.
        EXPECT_EQ(suggestions.unknownWord, cases[i].unknown) << "case " << i;
    }
}

// The lists hold no possessive forms (autocorrect knows them from their
// stem), so once a listed word is typed with the start of one the form is
// offered in the slots the completions leave, as any completion is.
TEST_F(SuggestTest, AListedWordWithTheStartOfAPossessiveOffersThatForm) {
    app.language = 0;
    loadTestWords(0, "duit\nduta\nrumah\nrumahan\nmu\nkamu\n");
    struct Case { const char16_t* typed; Slots expected; };
    const Case cases[] = {
        {u"duitn",   {u"duitnya", u"", u""}},
        {u"duitny",  {u"duitnya", u"", u""}},
        {u"rumahk",  {u"rumahku", u"", u""}},
        {u"rumahl",  {u"rumahlah", u"", u""}},
        {u"rumaha",  {u"rumahan", u"", u""}},
        {u"rumahm",  {u"rumahmu", u"", u""}},
        {u"Duitn",   {u"Duitnya", u"", u""}},  // with the typed capital
        {u"mun",     {u"", u"", u""}},        // a stem of three letters or more
        {u"dutn",    {u"", u"", u""}},        // dut is no listed word
    };
    for (const Case& c : cases) {
        resetTypedWord();
        refreshSuggestions();
        typeText(c.typed);
        EXPECT_EQ(slots(), c.expected) << std::string(c.typed, c.typed + u16len(c.typed));
        EXPECT_EQ(suggestions.unknownWord, c.expected[0].empty());
    }
    // After the completions, even those passed over.
    loadTestWords(0, "duit\nduitnyaman\n");
    resetTypedWord();
    typeLetters(u"duitn");
    EXPECT_EQ(slots(), (Slots{u"duitnyaman", u"duitnya", u""}));
    typeLetters(u"y");
    EXPECT_EQ(slots(), (Slots{u"duitnyaman", u"duitnya", u""}));
    // English words take no Indonesian endings.
    app.language = 1;
    loadTestWords(1, "then\n");
    resetTypedWord();
    refreshSuggestions();
    typeText(u"thenn");
    EXPECT_EQ(slots(), (Slots{u"", u"", u""}));
}

TEST_F(SuggestTest, AcceptingTheUnknownWordTypesASpace) {
    app.learnEnabled = 0; // a kept word would be known the second time (learned_test.cpp)
    loadTestWords(1, TH_WORDS);
    setBigrams({{1, 2}});
    typeLetters(u"the");
    space();
    typeLetters(u"xq");
    fake::clearTrace();
    acceptSuggestion(0);
    EXPECT_EQ(fake::keyText(), "uni down 0020, uni up 0020");
    EXPECT_EQ(typedWord.typedLength, 0);
    EXPECT_EQ(typedWord.previousWordIndex, -1);
    EXPECT_EQ(slots(), (Slots{u"to", u"the", u"and"})); // no word before: the most frequent

    // Without the highlight the mark changes nothing.
    app.highlightEnabled = 0;
    typeLetters(u"xq");
    fake::clearTrace();
    acceptSuggestion(0);
    EXPECT_EQ(fake::keyText(), "");
    EXPECT_EQ(typedWord.typedLength, 2);
}

TEST_F(SuggestTest, NextWordPredictionFollowsTheTableAfterADictionaryWord) {
    loadTestWords(1, TH_WORDS);
    // the -> they, to, then, this (table order, more than three)
    setBigrams({{0, 4}, {1, 5}, {1, 0}, {1, 6}, {1, 4}, {2, 1}});
    typeLetters(u"the");
    space();
    EXPECT_EQ(slots(), (Slots{u"they", u"to", u"then"}));
    typeLetters(u"zzz");
    space();
    EXPECT_EQ(slots(), (Slots{u"to", u"the", u"and"})); // an unknown word: the most frequent
    typeLetters(u"and");
    space();
    EXPECT_EQ(slots(), (Slots{u"the", u"to", u"and"})); // fewer than three successors
    typeLetters(u"the");
    typeCharacter(u'.', u'.');
    space();
    EXPECT_EQ(slots(), (Slots{u"to", u"the", u"and"})); // a new sentence: not the followers of "the"

    typeLetters(u"the");
    space();
    app.bigramEnabled = 0;
    refreshSuggestions();
    EXPECT_EQ(slots(), (Slots{u"", u"", u""}));
}

TEST_F(SuggestTest, BothSwitchesOffLeaveTheSlotsEmptyAndAcceptInert) {
    loadTestWords(1, TH_WORDS);
    app.predictEnabled = 0;
    app.highlightEnabled = 0;
    typeLetters(u"th");
    EXPECT_EQ(slots(), (Slots{u"", u"", u""}));
    fake::clearTrace();
    // Empty slots must send nothing, or a touch on a blank key would alter the user's text.
    for (int i = 0; i < 3; ++i) acceptSuggestion(i);
    EXPECT_EQ(fake::keyText(), "");
    // Either switch alone brings them back.
    app.highlightEnabled = 1;
    // The unknown-word mark uses the same lookup, so the highlight switch alone is enough for
    // completions.
    refreshSuggestions();
    EXPECT_EQ(slots(), (Slots{u"the", u"that", u"this"}));
}

TEST_F(SuggestTest, EmptySlotAndPredictionAcceptance) {
    loadTestWords(1, TH_WORDS);
    setBigrams({{1, 3}});
    typeLetters(u"then");
    fake::clearTrace();
    // The word then has one completion, so slot 2 is blank; 3 and -1 lie outside the slots.
    acceptSuggestion(2);
    acceptSuggestion(3);
    acceptSuggestion(-1);
    EXPECT_EQ(fake::keyText(), "");

    resetTypedWord();
    typeLetters(u"the");
    space();
    fake::clearTrace();
    acceptSuggestion(0); // a prediction: nothing to erase
    EXPECT_EQ(fake::unicodeText(), u"that ");
    EXPECT_EQ(fake::keyText().find("down 08"), std::string::npos);
}

TEST_F(SuggestTest, RepaintCoversVisibleSuggestionKeysOnly) {
    loadTestWords(1, TH_WORDS);
    for (int v = 0; v < 3; ++v) addKey(u"", Suggestion, v, 0, 0, 0, 1.0f, SuggestionRow);
    addKey(u"q", Char, 0, 0, u'q', u'Q', 1.0f, 1);
    // Key i covers 10i to 10i + 10, so a rectangle tells which key was repainted. The third
    // suggestion key starts at 20 and the letter key at 30.
    for (int i = 0; i < keyTable.keyCount; ++i) keyTable.keys[i].rect = plat::Rect{i * 10, 0, i * 10 + 10, 10};
    repaintSuggestionKeys();
    // Three rectangles for four keys: the letter key is left alone.
    ASSERT_EQ(fake::invalidations.size(), 3u);
    EXPECT_EQ(fake::invalidations[2].rect.left, 20);
    EXPECT_FALSE(fake::invalidations[0].erase);

    fake::invalidations.clear();
    app.predictEnabled = 0;
    app.highlightEnabled = 0;
    repaintSuggestionKeys();
    // With both switches off the suggestion keys are not visible, so there is nothing to
    // invalidate.
    EXPECT_TRUE(fake::invalidations.empty());
}

// ------------------------------------------------- index against plain scans

// Plain scans of the list, as the lookups are defined.
std::vector<int> linearCompletions(const std::u16string& prefix) {
    std::vector<int> out;
    const WordList& l = wordLists[1];
    // Scanning in list order and stopping at three yields the most frequent matches. An empty
    // prefix would match the first three words, while the index returns none, so the caller
    // handles that case apart.
    for (int i = 0; i < l.wordCount && out.size() < 3; ++i)
        if (std::u16string(l.word(i)).compare(0, prefix.size(), prefix) == 0) out.push_back(i);
    return out;
}

int linearExact(const std::u16string& text) {
    const WordList& l = wordLists[1];
    // The first of equal entries wins: an stands at 0 and again at 3 in the list below, and the
    // answer is 0.
    for (int i = 0; i < l.wordCount; ++i)
        if (text == l.word(i)) return i;
    return -1;
}

TEST_F(SuggestTest, IndexAnswersLikeAScanOnDuplicatesAndPrefixes) {
    loadTestWords(1,
                  "an\na\nand\nan\nant\nanother\nb\nand\nanything\nzoo\nz\nzo\nzoo\n"
                  "a'b\nab\nabc\nabd\nab\nabcd\n'tis\nrock'n'roll\nrock\nrocks\n");
    // Hand-picked misses and edges: the empty text, text before, between and beyond the words, and
    // words with apostrophes.
    std::vector<std::u16string> probes = {u"", u"q", u"zz", u"'", u"0a", u"aa", u"anyz",
                                          u"rock'", u"rock'n'roll", u"rock'n'rolls"};
    const WordList& l = wordLists[1];
    for (int i = 0; i < l.wordCount; ++i) {
        std::u16string w = l.word(i);
        // Every prefix of every word is probed, and then the word with one letter too many: and
        // gives a, an, and, anda.
        for (size_t n = 1; n <= w.size(); ++n) probes.push_back(w.substr(0, n));
        probes.push_back(w + u"a");
    }
    for (const auto& p : probes) {
        int32_t out[3];
        int32_t n = findCompletions(1, p.c_str(), int32_t(p.size()), out);
        // Just the first n entries are read, because out is not initialised.
        std::vector<int> got(out, out + n);
        EXPECT_EQ(got, p.empty() ? std::vector<int>{} : linearCompletions(p)) << std::string(p.begin(), p.end());
        if (!p.empty()) {
            EXPECT_EQ(findExactWord(1, p.c_str()), linearExact(p));
        }
    }
}

// More than three: every word of 1-6 letters over a, b, c in a shuffled
// order, so that a prefix's range spans many nodes of the tree and the
// lowest indices lie deep in it.
TEST_F(SuggestTest, LongerCompletionListsAnswerLikeAScan) {
    std::vector<std::string> words;
    for (size_t length = 1; length <= 6; ++length)
        for (int code = 0, total = 1 << (2 * int(length)); code < total; ++code) {
            std::string w;
            bool valid = true;
            for (size_t k = 0; k < length && valid; ++k) {
                int d = (code >> (2 * k)) & 3;
                valid = d < 3;
                w += char('a' + d);
            }
            if (valid) words.push_back(w);
        }
    uint32_t seed = 12345;
    for (size_t i = words.size() - 1; i > 0; --i) {
        seed = seed * 1103515245u + 12345u;
        std::swap(words[i], words[(seed >> 8) % (i + 1)]);
    }
    std::string text;
    for (const auto& w : words) text += w + "\n";
    loadTestWords(1, text.c_str());
    const WordList& l = wordLists[1];
    for (const std::u16string p : {u"a", u"b", u"c", u"ab", u"cc", u"abc", u"bca", u"aaaa", u"cbacba", u"d"})
        for (int capacity : {1, 3, 4, 7, 30, 100}) {
            std::vector<int32_t> want;
            for (int i = 0; i < l.wordCount && int(want.size()) < capacity; ++i)
                if (std::u16string(l.word(i)).compare(0, p.size(), p) == 0) want.push_back(i);
            std::vector<int32_t> got(static_cast<size_t>(capacity), -1);
            got.resize(size_t(findCompletions(1, p.c_str(), int32_t(p.size()), got.data(), capacity)));
            EXPECT_EQ(got, want) << std::string(p.begin(), p.end()) << " x" << capacity;
        }
}

TEST_F(SuggestTest, IndexFollowsAReplacedList) {
    loadTestWords(1, "then\nthat\n");
    typeText(u"th");
    EXPECT_EQ(slots(), (Slots{u"then", u"that", u""}));
    // Same size, new words; the suggestions' own reset is not run.
    resetDictionaries();
    loadTestWords(1, "thus\nthin\n");
    refreshSuggestions();
    EXPECT_EQ(slots(), (Slots{u"thus", u"thin", u""}));
    EXPECT_EQ(findExactWord(1, u"then"), -1);
}

// What taking a slot means, decided by the engine from the record and the slots.
TEST_F(SuggestTest, EngineChoiceOfATakenSlot) {
    loadTestWords(1, "hello\nhelp\nhe\n");
    engineSettings.language = 1;
    engineSettings.learn = false; // the kept word would be known in the next case
    struct Case {
        const char16_t* typed;
        bool highlight;
        int slot;
        SuggestionChoice::Kind kind;
        int deleteUnits;
        const char16_t* word;
    };
    const Case cases[] = {
        {u"He",  true,  1, SuggestionChoice::Replace,   2, u"Help"}, // the first letter's case carried over
        {u"hel", true,  0, SuggestionChoice::Replace,   3, u"hello"},
        {u"hel", true,  1, SuggestionChoice::Replace,   3, u"help"},  // marked where it is: the correction Space would make
        {u"",    true,  0, SuggestionChoice::Replace,   0, u"Hello"}, // no context: the most frequent
        {u"hel", true,  2, SuggestionChoice::Nothing,   0, u""},     // two completions only
        {u"hel", true,  3, SuggestionChoice::Nothing,   0, u""},
        {u"hel", true, -1, SuggestionChoice::Nothing,   0, u""},
        {u"xq",  true,  0, SuggestionChoice::KeepTyped, 0, u""},     // the unknown word, kept
        {u"xq",  false, 0, SuggestionChoice::Nothing,   0, u""},
    };
    for (const Case& c : cases) {
        resetTypedWord();
        engineSettings.highlight = c.highlight;
        feedTypedText(c.typed);
        updateSuggestions();
        SuggestionChoice choice = chooseSuggestion(c.slot);
        std::string where = std::string(c.typed, c.typed + u16len(c.typed)) + " slot " + std::to_string(c.slot);
        EXPECT_EQ(choice.kind, c.kind) << where;
        EXPECT_EQ(choice.deleteUnits, c.deleteUnits) << where;
        EXPECT_EQ(std::u16string(choice.word), c.word) << where;
    }
    EXPECT_TRUE(fake::keyEvents.empty());
}

} // namespace
