// The personal dictionary: what becomes known and when, how counts and pairs
// change the suggestions, where nothing is learned, its bound, and its file
// form read back whole or refused whole.
#include <string>
#include <vector>

#include "app/state.h"
#include "base/text.h"
#include "input/typing.h"
#include "platform/keys.h"
#include "predict/autocorrect.h"
#include "predict/learned.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "tests/fake/fixture.h"

namespace {

constexpr const char* WORDS = "the\nto\nand\nthat\nthis\nthey\nhello\nhelp\ngood\nmorning\nnight\n";

class LearnedTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.language = 1;
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
        loadTestWords(1, WORDS);
    }
    void typeLetters(const char16_t* s) {
        for (; *s; ++s) typeCharacter(isAsciiLetter(*s) ? char16_t(*s | 0x20) : *s, *s);
    }
    void typeWord(const char16_t* s) {
        typeLetters(s);
        typeCharacter(u' ', u' ');
    }
    std::vector<std::u16string> slots() { return {suggestionTexts[0], suggestionTexts[1], suggestionTexts[2]}; }
    using Slots = std::vector<std::u16string>;
    // What the application received since the trace was last cleared.
    std::u16string sent() { return fake::unicodeText(); }
};

TEST_F(LearnedTest, UndoingACorrectionKeepsTheWordFromThenOn) {
    typeWord(u"helo"); // corrected to "hello"
    ASSERT_TRUE(autocorrectUndo.undoPending);
    pressVirtualKey(vk::BACK);
    typeCharacter(u' ', u' ');
    // The correction taken back is not counted for the word it put in.
    EXPECT_EQ(learnedWordCount(1), 1);
    fake::clearTrace();
    typeWord(u"helo");
    EXPECT_FALSE(autocorrectUndo.undoPending); // left alone
    EXPECT_EQ(fake::keyText().find("down 08"), std::string::npos);
    typeWord(u"and"); // what comes after "helo" is offered, and passed over by a letter
    typeLetters(u"h");
    EXPECT_EQ(slots(), (Slots{u"helo", u"hello", u"help"}));
    EXPECT_FALSE(suggestions.unknownWord);
}

TEST_F(LearnedTest, TakingTheMarkedWordKeepsIt) {
    typeLetters(u"zorb");
    EXPECT_TRUE(suggestions.unknownWord);
    acceptSuggestion(0);
    typeLetters(u"z");
    EXPECT_FALSE(suggestions.unknownWord);
    EXPECT_EQ(slots()[0], u"zorb");
}

// A word missing from the list is known the second time it is typed and left
// alone; a number or a code never is.
TEST_F(LearnedTest, WhatRepeatedTypingTeaches) {
    struct Case { const char16_t* word; int times; bool known; };
    const Case cases[] = {
        {u"zorb", 1, false}, {u"zorb", 2, true}, {u"Zorb", 2, true}, {u"zo'rb", 2, true},
        {u"zorb9", 3, false}, {u"1234", 3, false}, {u"'zorb", 3, false}, {u"z", 3, false},
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 1;
        loadTestWords(1, WORDS);
        for (int i = 0; i < c.times; ++i) typeWord(c.word);
        char16_t folded[WORD_SLOT_UNITS];
        int n = u16len(c.word);
        for (int i = 0; i <= n; ++i) folded[i] = foldAscii(c.word[i]);
        EXPECT_EQ(isLearnedWord(1, folded), c.known) << std::string(c.word, c.word + n) << " x" << c.times;
    }
    // A name always written with a capital is offered with it, until typed in lower case.
    resetProgramState();
    app.language = 1;
    loadTestWords(1, WORDS);
    typeWord(u"Zorb");
    typeWord(u"Zorb");
    typeWord(u"and");
    typeLetters(u"z");
    EXPECT_EQ(slots()[0], u"Zorb");
    typeCharacter(u' ', u' ');
    typeWord(u"zorb");
    typeWord(u"and");
    typeLetters(u"z");
    EXPECT_EQ(slots()[0], u"zorb");
}

TEST_F(LearnedTest, CountsAndPairsComeBeforeTheBuiltInOrder) {
    typeLetters(u"t");
    EXPECT_EQ(slots(), (Slots{u"the", u"to", u"that"}));
    resetTypedWord();
    typeWord(u"they");
    typeWord(u"they");
    typeWord(u"and");
    typeLetters(u"t"); // passes over the, to and and, on show after "and"
    EXPECT_EQ(slots(), (Slots{u"they", u"that", u"this"}));

    // No bigram table at all: a pair typed once is offered after its first
    // word where nothing else is, and ranks first among the completions there.
    resetTypedWord();
    typeWord(u"good");
    typeWord(u"night");
    typeWord(u"good");
    EXPECT_EQ(slots()[0], u"night");
    typeWord(u"night");
    typeWord(u"the");
    typeWord(u"good");
    EXPECT_EQ(slots()[0], u"night");
    // A follower not on show right after the word leads its completions,
    // above a word typed more often.
    for (int i = 0; i < 5; ++i) typeWord(u"help");
    for (const char16_t* w : {u"hello", u"morning", u"night"})
        for (int i = 0; i < 2; ++i) {
            typeWord(u"good");
            typeWord(w);
        }
    typeWord(u"good");
    EXPECT_EQ(slots(), (Slots{u"night", u"morning", u"the"}));
    typeLetters(u"h");
    EXPECT_EQ(slots(), (Slots{u"hello", u"help", u""}));
    typeCharacter(u' ', u' ');
    typeWord(u"good");
    // The bigram switch covers learned pairs too.
    app.bigramEnabled = 0;
    refreshSuggestions();
    EXPECT_EQ(slots()[0], u"");
}

// Against the built-in pairs: what the user wrote after the word leads; a
// pair typed once leads while it is recent, and later comes after the table's.
TEST_F(LearnedTest, BuiltInFollowersComeBeforeAPairTypedOnceLongAgo) {
    const uint8_t table[] = {8, 0, 9, 0}; // good -> morning
    parseBigramTable(1, table, sizeof table);
    typeWord(u"good");
    typeWord(u"night");
    typeWord(u"good");
    EXPECT_EQ(slots(), (Slots{u"night", u"morning", u"the"})); // typed once, just now
    typeWord(u"morning");
    for (int i = 0; i < 40; ++i) typeWord(u"and");
    typeWord(u"good");
    EXPECT_EQ(slots(), (Slots{u"morning", u"night", u"the"})); // typed once, long ago
    typeWord(u"night");
    for (int i = 0; i < 40; ++i) typeWord(u"and");
    typeWord(u"good");
    EXPECT_EQ(slots(), (Slots{u"night", u"morning", u"the"})); // twice
}

// The completions the learned ones leave room for go to the built-in words
// the user writes most; a learned word passed over is not offered again for
// the word, unless the letter that passed it was the capital it may want.
TEST_F(LearnedTest, CompletionsFollowWhatTheUserWritesAndWhatWasPassedOver) {
    for (const char16_t* w : {u"the", u"the", u"the", u"they", u"they", u"that"}) typeWord(w);
    typeLetters(u"t"); // passes over the, to and and, on show after "that"
    EXPECT_EQ(slots(), (Slots{u"they", u"that", u"this"})); // not "the": passed over

    resetTypedWord();
    typeWord(u"zorb");
    typeWord(u"zorb");
    typeWord(u"and");
    typeLetters(u"z");
    EXPECT_EQ(slots()[0], u"zorb");
    typeLetters(u"o");
    EXPECT_EQ(slots()[0], u"");
    pressVirtualKey(vk::BACK);
    EXPECT_EQ(slots()[0], u"zorb"); // erasing the letter brings it back
    acceptSuggestion(0);
    typeWord(u"and");
    EXPECT_EQ(slots()[0], u"zorb"); // and zorb: a pair now
    tapStickyModifier(Shift);
    typeLetters(u"Z");
    EXPECT_EQ(slots()[0], u"Zorb");
}

TEST_F(LearnedTest, NothingIsLearnedInAPasswordFieldOrWithLearningOff) {
    // Learning off also leaves what was learned unused.
    typeWord(u"zorb");
    typeWord(u"zorb");
    app.learnEnabled = 0;
    typeLetters(u"zo");
    EXPECT_TRUE(suggestions.unknownWord);
    resetTypedWord();
    const uint32_t changes = learning.changes[1];
    typeWord(u"quux");
    typeWord(u"quux");
    EXPECT_EQ(learning.changes[1], changes);

    app.learnEnabled = 1;
    plat::Window target = fake::addWindow(u"QPTarget");
    plat::Window field = fake::addWindow(u"Edit");
    fake::windows[field].style = plat::STYLE_ES_PASSWORD;
    fake::windows[target].focus = field;
    fake::foreground = target;
    typeWord(u"secret");
    typeWord(u"secret");
    EXPECT_EQ(learning.changes[1], changes);
    EXPECT_FALSE(isLearnedWord(1, u"secret"));
}

// Full tables drop the entry least used and longest unused; a word in steady
// use survives any number of one-offs.
TEST_F(LearnedTest, TablesStayWithinTheirBound) {
    auto name = [](int i) {
        std::u16string w = u"q";
        for (; i > 0; i /= 26) w += char16_t(u'a' + i % 26);
        return w;
    };
    for (int i = 0; i < 3 * LEARNED_WORD_CAPACITY; ++i) {
        if (i % 50 == 0) typeWord(u"zorb");
        typeWord(name(i).c_str());
        ASSERT_LE(learnedWordCount(1), LEARNED_WORD_CAPACITY);
        ASSERT_LE(learnedPairCount(1), LEARNED_PAIR_CAPACITY);
    }
    EXPECT_EQ(learnedWordCount(1), LEARNED_WORD_CAPACITY);
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    // The oldest one-offs went first; the latest are still there.
    const std::u16string oldest = name(0), latest = name(3 * LEARNED_WORD_CAPACITY - 1);
    bool oldestThere = false, latestThere = false;
    for (int i = 0; i < learnedWordCount(1); ++i) {
        oldestThere = oldestThere || learning.tables[1]->words[i].text == oldest;
        latestThere = latestThere || learning.tables[1]->words[i].text == latest;
    }
    EXPECT_FALSE(oldestThere);
    EXPECT_TRUE(latestThere);
    // The serialized form of full tables stays within the file bound.
    EXPECT_LE(serializeLearnedWords(1).size(), MAX_LEARNED_FILE_BYTES);
}

// A full table drops list words before a word kept against a correction:
// over a long text of list words typed as often, the kept one was the oldest
// entry and went first, and its correction came back.
TEST_F(LearnedTest, AFullTableKeepsTheWordKeptAgainstACorrection) {
    auto name = [](int i) {
        std::u16string w = u"w";
        for (; i > 0; i /= 26) w += char16_t(u'a' + i % 26);
        return w;
    };
    std::string list = WORDS;
    for (int i = 0; i < LEARNED_WORD_CAPACITY + 100; ++i) {
        const std::u16string w = name(i);
        list += std::string(w.begin(), w.end()) + "\n";
    }
    loadTestWords(1, list.c_str());
    typeWord(u"helo");
    ASSERT_TRUE(autocorrectUndo.undoPending);
    pressVirtualKey(vk::BACK);
    typeCharacter(u' ', u' ');
    for (int i = 0; i < LEARNED_WORD_CAPACITY + 100; ++i)
        for (int k = 0; k < 3; ++k) typeWord(name(i).c_str());
    ASSERT_EQ(learnedWordCount(1), LEARNED_WORD_CAPACITY);
    typeWord(u"helo");
    EXPECT_FALSE(autocorrectUndo.undoPending);
}

TEST_F(LearnedTest, TheFileFormReadsBackWhatWasLearned) {
    typeWord(u"helo");
    pressVirtualKey(vk::BACK); // kept
    typeCharacter(u' ', u' ');
    for (int i = 0; i < 2; ++i) {
        typeWord(u"good");
        typeWord(u"night");
    }
    typeWord(u"Zorb");
    typeWord(u"Zorb");
    const std::vector<uint8_t> bytes = serializeLearnedWords(1);
    const int32_t words = learnedWordCount(1), pairs = learnedPairCount(1);

    resetProgramState();
    app.language = 1;
    loadTestWords(1, WORDS);
    EXPECT_EQ(readLearnedWords(1, bytes.data(), bytes.size()), LearnedRead::Ok);
    EXPECT_EQ(learnedWordCount(1), words);
    EXPECT_EQ(learnedPairCount(1), pairs);
    EXPECT_EQ(serializeLearnedWords(1), bytes);
    EXPECT_TRUE(isLearnedWord(1, u"helo"));
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    typeWord(u"good");
    EXPECT_EQ(slots()[0], u"night");
    // Nothing learned reads back as nothing.
    const std::vector<uint8_t> empty = serializeLearnedWords(0);
    EXPECT_EQ(readLearnedWords(0, empty.data(), empty.size()), LearnedRead::Ok);
    EXPECT_EQ(learnedWordCount(0), 0);
}

// A name typed with its capital where no sentence starts is offered with it,
// the built-in word too, until typed in lower case; a capital at a sentence
// start makes no name.
TEST_F(LearnedTest, ANameKeepsTheCapitalTheUserGivesIt) {
    for (int i = 0; i < 2; ++i) {
        typeWord(u"good");
        typeWord(u"Morning");
    }
    typeWord(u"good");
    EXPECT_EQ(slots()[0], u"Morning");
    typeLetters(u"m");
    EXPECT_EQ(slots()[0], u"Morning");
    typeCharacter(u'.', u'.');
    typeCharacter(u' ', u' ');
    typeWord(u"Morning"); // the capital of a sentence start
    typeWord(u"good");
    EXPECT_EQ(slots()[0], u"Morning");
    typeWord(u"morning");
    typeWord(u"good");
    EXPECT_EQ(slots()[0], u"morning");
    // A capital typed within a sentence asks for a name: the user's come first.
    typeWord(u"Zorb");
    typeWord(u"Zorb");
    for (int i = 0; i < 5; ++i) typeWord(u"zoom");
    typeWord(u"and");
    typeLetters(u"Z");
    EXPECT_EQ(slots()[0], u"Zorb");
}

// Where a sentence starts, the words the user starts sentences with lead,
// not what followed the word that ended the last one.
TEST_F(LearnedTest, ASentenceStartOffersTheUsersFirstWords) {
    auto sentence = [&](std::initializer_list<const char16_t*> words) {
        const char16_t* last = nullptr;
        for (const char16_t* w : words) {
            if (last) typeCharacter(u' ', u' ');
            typeLetters(w);
            last = w;
        }
        typeCharacter(u'.', u'.');
        typeCharacter(u' ', u' ');
    };
    for (int i = 0; i < 2; ++i) {
        typeWord(u"good");
        typeWord(u"night");
    }
    sentence({u"and", u"good"}); // the first "and" starts no sentence: the text began with "good"
    sentence({u"They", u"help"});
    EXPECT_EQ(slots(), (Slots{u"the", u"to", u"and"})); // the list's: they started one sentence...
    typeLetters(u"t");
    EXPECT_EQ(slots(), (Slots{u"they", u"that", u"this"})); // ...enough to lead its completions
    pressVirtualKey(vk::BACK);
    sentence({u"They", u"good"});
    EXPECT_EQ(slots()[0], u"they"); // not "night", which follows "good" (no automatic capitals here)
    const LearnedTables& t = *learning.tables[1];
    auto startsOf = [&](const char16_t* w) {
        for (int i = 0; i < t.wordCount; ++i)
            if (learnedSameWord(t.words[i].text, w)) return int(t.words[i].starts);
        return -1;
    };
    EXPECT_EQ(startsOf(u"they"), 2);
    EXPECT_EQ(startsOf(u"good"), 1);
    EXPECT_EQ(startsOf(u"night"), 0);
}

// A file of the first version (no sentence starts) reads, its words starting
// no sentence; one claiming more sentence starts than uses is damaged.
TEST_F(LearnedTest, AFileOfTheFirstVersionReads) {
    typeWord(u"zorb");
    typeWord(u"zorb");
    typeWord(u"good");
    typeWord(u"night");
    const std::vector<uint8_t> now = serializeLearnedWords(1);
    std::vector<uint8_t> first(now.begin(), now.begin() + LEARNED_HEADER_BYTES);
    first[4] = 1;
    size_t pos = LEARNED_HEADER_BYTES;
    for (int i = 0; i < learnedWordCount(1); ++i) {
        const size_t units = 2 * now[pos + 1];
        first.insert(first.end(), now.begin() + pos, now.begin() + pos + LEARNED_V1_WORD_BYTES);
        first.insert(first.end(), now.begin() + pos + LEARNED_WORD_BYTES, now.begin() + pos + LEARNED_WORD_BYTES + units);
        pos += LEARNED_WORD_BYTES + units;
    }
    first.insert(first.end(), now.begin() + pos, now.end() - 4);
    auto seal = [](std::vector<uint8_t>& b) {
        const uint32_t c = crc32(b.data(), b.size());
        for (int k = 0; k < 4; ++k) b.push_back(uint8_t(c >> (8 * k)));
    };
    seal(first);
    ASSERT_EQ(readLearnedWords(1, first.data(), first.size()), LearnedRead::Ok);
    EXPECT_EQ(learnedWordCount(1), 3);
    EXPECT_EQ(learnedPairCount(1), 3);
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    for (int i = 0; i < learnedWordCount(1); ++i) EXPECT_EQ(learning.tables[1]->words[i].starts, 0);
    typeWord(u"good");
    EXPECT_EQ(slots()[0], u"night");
    // Saved again, it is the current version.
    EXPECT_EQ(serializeLearnedWords(1)[4], LEARNED_FILE_VERSION);

    std::vector<uint8_t> more(now.begin(), now.end() - 4);
    more[LEARNED_HEADER_BYTES + 10] = 3; // zorb was typed twice
    seal(more);
    EXPECT_EQ(readLearnedWords(1, more.data(), more.size()), LearnedRead::Damaged);
}

// Every fault in a file leaves the language with nothing learned.
TEST_F(LearnedTest, AFaultyFileIsRefusedWhole) {
    typeWord(u"good");
    typeWord(u"night");
    typeWord(u"zorb");
    typeWord(u"zorb");
    const std::vector<uint8_t> good = serializeLearnedWords(1);
    auto sealed = [](std::vector<uint8_t> b) { // the checksum made right again
        uint32_t c = crc32(b.data(), b.size() - 4);
        for (int k = 0; k < 4; ++k) b[b.size() - 4 + k] = uint8_t(c >> (8 * k));
        return b;
    };
    const size_t firstWord = LEARNED_HEADER_BYTES, pairsAt = good.size() - 4 - LEARNED_PAIR_BYTES * learnedPairCount(1);
    struct Case { const char* what; std::vector<uint8_t> bytes; LearnedRead verdict; };
    std::vector<Case> cases;
    auto with = [&](size_t at, uint8_t v) { std::vector<uint8_t> b = good; b[at] = v; return b; };
    cases.push_back({"empty", {}, LearnedRead::Foreign});
    cases.push_back({"another program's file", with(0, 'X'), LearnedRead::Foreign});
    cases.push_back({"a later version", sealed(with(4, LEARNED_FILE_VERSION + 1)), LearnedRead::Foreign});
    cases.push_back({"the other language's", sealed(with(6, 0)), LearnedRead::Foreign});
    cases.push_back({"one byte changed", with(firstWord + 12, 'x'), LearnedRead::Damaged});
    cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 7), LearnedRead::Damaged});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 10), LearnedRead::Damaged});
    cases.push_back({"too many words", sealed(with(13, 0x40)), LearnedRead::Damaged});
    cases.push_back({"a word of length 0", sealed(with(firstWord + 1, 0)), LearnedRead::Damaged});
    cases.push_back({"a digit in a word", sealed(with(firstWord + LEARNED_WORD_BYTES, '7')), LearnedRead::Damaged});
    cases.push_back({"a flag unknown", sealed(with(firstWord, 4)), LearnedRead::Damaged});
    cases.push_back({"a pair past the words", sealed(with(pairsAt, 0x30)), LearnedRead::Damaged});
    cases.push_back({"used after the clock", sealed(with(firstWord + 9, 0x7F)), LearnedRead::Damaged});
    cases.push_back({"a clock past its limit", sealed(with(11, 0x41)), LearnedRead::Damaged});
    std::vector<uint8_t> twice = good; // the first word's text copied onto the second
    const size_t second = firstWord + LEARNED_WORD_BYTES + 2 * good[firstWord + 1];
    twice[second + 1] = good[firstWord + 1];
    for (int k = 0; k < 2 * good[firstWord + 1]; ++k) twice[second + LEARNED_WORD_BYTES + k] = good[firstWord + LEARNED_WORD_BYTES + k];
    if (good[firstWord + 1] == good[second + 1]) cases.push_back({"a word twice", sealed(twice), LearnedRead::Damaged});
    std::vector<uint8_t> big = good;
    big.resize(MAX_LEARNED_FILE_BYTES + 1);
    cases.push_back({"oversized", big, LearnedRead::Oversized});

    for (const Case& c : cases) {
        ASSERT_EQ(readLearnedWords(1, good.data(), good.size()), LearnedRead::Ok);
        EXPECT_EQ(readLearnedWords(1, c.bytes.data(), c.bytes.size()), c.verdict) << c.what;
        EXPECT_EQ(learnedWordCount(1), 0) << c.what;
        EXPECT_FALSE(isLearnedWord(1, u"zorb")) << c.what;
    }
}

// A clock read at its limit moves back rather than wrap, and keeps the order of the uses.
TEST_F(LearnedTest, TheClockNeverWraps) {
    typeWord(u"zorb");
    typeWord(u"quux");
    std::vector<uint8_t> b = serializeLearnedWords(1);
    for (int k = 0; k < 4; ++k) b[8 + k] = uint8_t(LEARNED_CLOCK_MAX >> (8 * k));
    const uint32_t c = crc32(b.data(), b.size() - 4);
    for (int k = 0; k < 4; ++k) b[b.size() - 4 + k] = uint8_t(c >> (8 * k));
    ASSERT_EQ(readLearnedWords(1, b.data(), b.size()), LearnedRead::Ok);
    typeWord(u"quux");
    const LearnedTables& t = *learning.tables[1];
    EXPECT_LT(t.clock, LEARNED_CLOCK_MAX);
    for (int i = 0; i < t.wordCount; ++i) EXPECT_LE(t.words[i].lastUse, t.clock);
    EXPECT_LT(t.words[0].lastUse, t.words[1].lastUse); // zorb before quux
}

TEST_F(LearnedTest, ForgetClearsEveryLanguage) {
    typeWord(u"zorb");
    typeWord(u"zorb");
    app.language = 0;
    loadTestWords(0, "dan\nyang\n");
    typeWord(u"gimana");
    typeWord(u"gimana");
    forgetLearnedWords();
    EXPECT_EQ(learnedWordCount(0) + learnedWordCount(1), 0);
    EXPECT_FALSE(isLearnedWord(0, u"gimana"));
    EXPECT_TRUE(learning.saveSoon);
}

} // namespace

namespace {

// Two writers from one base: the merge adds what each learned since it, by
// word and pair, keeps a kept mark from either, and stays within the bound.
class LearnedMergeTest : public LearnedTest {
protected:
    std::vector<uint8_t> form() { return serializeLearnedWords(1); }
    void take(const std::vector<uint8_t>& bytes) { ASSERT_EQ(readLearnedWords(1, bytes.data(), bytes.size()), LearnedRead::Ok); }
    LearnedRead merge(const std::vector<uint8_t>& file, const std::vector<uint8_t>& base) {
        return mergeLearnedWords(1, file.data(), file.size(), base.empty() ? nullptr : base.data(), base.size());
    }
    const LearnedWord* word(const char16_t* w) {
        const LearnedTables* t = learning.tables[1];
        for (int32_t i = 0; t && i < t->wordCount; ++i)
            if (learnedSameWord(t->words[i].text, w)) return &t->words[i];
        return nullptr;
    }
    uint32_t pairCount(const char16_t* a, const char16_t* b) {
        const LearnedTables* t = learning.tables[1];
        for (int32_t p = 0; t && p < t->pairCount; ++p)
            if (learnedSameWord(t->words[t->pairs[p].previous].text, a) && learnedSameWord(t->words[t->pairs[p].next].text, b))
                return t->pairs[p].count;
        return 0;
    }
};

TEST_F(LearnedMergeTest, EachWritersChangesSinceTheBaseAreAdded) {
    typeWord(u"zorb");
    typeWord(u"quux");
    const std::vector<uint8_t> base = form();
    // The other writer: "zorb quux" again and a word of its own.
    typeWord(u"zorb");
    typeWord(u"quux");
    typeWord(u"night");
    const std::vector<uint8_t> other = form();
    // This writer: "zorb quux" once more and a word kept against its correction.
    take(base);
    typeWord(u"zorb");
    typeWord(u"quux");
    typeWord(u"helo");
    pressVirtualKey(vk::BACK);
    typeCharacter(u' ', u' ');
    ASSERT_EQ(merge(other, base), LearnedRead::Ok);
    ASSERT_TRUE(word(u"zorb") && word(u"quux") && word(u"night") && word(u"helo"));
    EXPECT_EQ(word(u"zorb")->count, 3u);
    EXPECT_EQ(word(u"quux")->count, 3u);
    EXPECT_EQ(word(u"night")->count, 1u);
    EXPECT_TRUE(word(u"helo")->kept);
    EXPECT_EQ(pairCount(u"zorb", u"quux"), 3u);
    EXPECT_EQ(pairCount(u"quux", u"zorb"), 1u); // the other writer's, typed on after the base
    // What the state points at survives the merge: the next word pairs with "helo".
    typeWord(u"zorb");
    EXPECT_EQ(pairCount(u"helo", u"zorb"), 1u);
    // Merging what is already there changes nothing.
    const std::vector<uint8_t> merged = form();
    ASSERT_EQ(merge(merged, merged), LearnedRead::Ok);
    EXPECT_EQ(form(), merged);
    // A file that does not read leaves the tables alone.
    std::vector<uint8_t> damaged = merged;
    damaged[20] ^= 1;
    EXPECT_EQ(merge(damaged, merged), LearnedRead::Damaged);
    EXPECT_EQ(form(), merged);
}

TEST_F(LearnedMergeTest, WordsTheOtherWriterDroppedStayDroppedUnlessUsedSince) {
    typeWord(u"zorb");
    typeWord(u"quux");
    const std::vector<uint8_t> base = form();
    typeWord(u"quux");
    // The other writer forgot everything and learned one word.
    const std::vector<uint8_t> mine = form();
    resetLearning();
    typeWord(u"night");
    const std::vector<uint8_t> other = form();
    take(mine);
    ASSERT_EQ(merge(other, base), LearnedRead::Ok);
    EXPECT_EQ(word(u"zorb"), nullptr);
    ASSERT_NE(word(u"quux"), nullptr);
    EXPECT_EQ(word(u"quux")->count, 1u); // the typing since the base
    EXPECT_NE(word(u"night"), nullptr);
    // The same, with that Forget after this writer's typing: nothing of it stays.
    take(mine);
    ASSERT_EQ(mergeLearnedWords(1, other.data(), other.size(), base.data(), base.size(), learnedClock(1)),
              LearnedRead::Ok);
    EXPECT_EQ(word(u"quux"), nullptr);
    EXPECT_NE(word(u"night"), nullptr);
}

TEST_F(LearnedMergeTest, TwoFullTablesMergeToTheHeaviestWithinTheBound) {
    auto fill = [](char16_t first) {
        resetLearning();
        engineSettings.learn = true;
        engineSettings.language = 1;
        char16_t w[6] = {first, 0, 0, 0, 'q', 0};
        for (int i = 0; i < LEARNED_WORD_CAPACITY; ++i) {
            w[1] = char16_t(u'a' + i % 26);
            w[2] = char16_t(u'a' + i / 26 % 26);
            w[3] = char16_t(u'a' + i / 676);
            learnFinishedWord(w, 5);
            if (i % 500 == 0) learnFinishedWord(w, 5); // a few typed twice weigh more
        }
    };
    fill(u'x');
    const std::vector<uint8_t> other = form();
    fill(u'z');
    ASSERT_EQ(merge(other, {}), LearnedRead::Ok);
    EXPECT_EQ(learnedWordCount(1), LEARNED_WORD_CAPACITY);
    EXPECT_LE(learnedPairCount(1), LEARNED_PAIR_CAPACITY);
    EXPECT_NE(word(u"xaaaq"), nullptr); // typed twice, on either side
    EXPECT_NE(word(u"zaaaq"), nullptr);
    const std::vector<uint8_t> merged = form();
    EXPECT_EQ(readLearnedWords(1, merged.data(), merged.size()), LearnedRead::Ok);
}

} // namespace
