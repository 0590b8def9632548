// Autocorrect at the end of a word, its guards, the edit distance, the undo and
// what cancels it; the nearest-word search against a plain scan of the list.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/state.h"
#include "base/text.h"
#include "platform/keys.h"
#include "predict/autocorrect.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "predict/typo.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "input/typing.h"
#include "tests/fake/fixture.h"
#include "tests/fake/reference_scans.h"

namespace {

constexpr const char* WORDS = "the\nto\nhello\nhelp\ntom\nsummer\nrd\nthey\nwell\n";

class AutocorrectTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.language = 1;
        loadTestWords(1, WORDS);
    }
    void typeWord(const char16_t* s) {
        for (; *s; ++s) {
            char16_t base = isAsciiLetter(*s) ? char16_t(*s | 0x20) : *s;
            typeCharacter(base, *s);
        }
    }
    void space() { typeCharacter(u' ', u' '); }
    std::u16string record() { return std::u16string(typedWord.typedChars); }
};

TEST_F(AutocorrectTest, SpaceAfterATypoSendsTheCorrectionThenTheSpace) {
    typeWord(u"teh");
    fake::clearTrace();
    space();
    EXPECT_EQ(fake::keyText(),
              "down 08, up 08, down 08, up 08, down 08, up 08, "
              "uni down 0074, uni up 0074, uni down 0068, uni up 0068, uni down 0065, uni up 0065, "
              "down 20, up 20");
    EXPECT_EQ(typedWord.previousWordIndex, 0);
    EXPECT_TRUE(autocorrectUndo.undoPending);
    EXPECT_EQ(std::u16string(autocorrectUndo.undoTypedWord), u"teh");
    EXPECT_EQ(autocorrectUndo.undoReplacementLength, 3);
    EXPECT_EQ(autocorrectUndo.undoSeparatorCount, 1);
}

TEST_F(AutocorrectTest, WhichWordsAreCorrected) {
    struct Case { const char16_t* typed; const char16_t* sent; };
    // sent: the Unicode text that reaches the application, empty when untouched.
    const Case cases[] = {
        {u"teh",    u"the"},
        {u"Teh",    u"The"},
        {u"teH",    u""},       // capital after the first letter
        {u"b4t",    u""},       // digit inside
        {u"3rd",    u""},       // digit first
        {u"hellp",  u"help"},   // a doubled letter beats a key too far (p for o)
        {u"helo",   u"hello"},
        {u"sumnez", u"summer"}, // six letters: two edits
        {u"hellpp", u"help"},   // a distance-2 word when none is at 1
        {u"hellxyz", u""},      // out of reach
        {u"tse",    u"the"},    // three letters are enough
        {u"te",     u""},       // two never are
        {u"The",    u""},       // known, in any case of its first letter
        {u"tom's",  u""},       // a possessive of a known word
        {u"Tom's",  u""},
        {u"tim's",  u""},       // no word within one edit of it
        {u"tomm's", u""},
        {u"'s's",   u""},
        {u"'the",   u""},       // an apostrophe as an opening quote mark
        {u"hello'", u""},       // ...as a closing one, or a plural possessive
        {u"'tom's'", u""},
        {u"'''",    u""},       // apostrophes only
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 1;
        loadTestWords(1, WORDS);
        typeWord(c.typed);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::unicodeText(), c.sent) << std::string(c.typed, c.typed + u16len(c.typed));
        EXPECT_EQ(autocorrectUndo.undoPending, c.sent[0] != 0);
    }
}

TEST_F(AutocorrectTest, PossessiveOfAnUnknownStemIsStillCorrected) {
    resetDictionaries();
    loadTestWords(1, "tom's\nthe\n");
    typeWord(u"tam's");
    space();
    EXPECT_EQ(fake::unicodeText(), u"tom's");
}

TEST_F(AutocorrectTest, IndonesianPossessiveSuffixOnAKnownWordIsKnown) {
    struct Case { int language; const char16_t* typed; const char16_t* sent; };
    const Case cases[] = {
        {0, u"rumahnya", u""},
        {0, u"Rumahku",  u""},
        {0, u"rumahmu",  u""},
        {0, u"rumaahnya", u"rumahnya"}, // the stem itself misspelled
        {0, u"rumahnyaa", u"rumahnya"}, // not one of the suffixes
        {0, u"ibunya",   u""},
        {0, u"ibulah",   u""},          // a particle as well
        {0, u"iamu",     u"tamu"},      // nor is a stem of two letters enough
        {1, u"rumahku",  u"rumah"},     // English has no such suffix
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = c.language;
        loadTestWords(c.language, "rumah\nrumahnya\nibu\nibukah\nia\ntamu\n");
        typeWord(c.typed);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::unicodeText(), c.sent) << std::string(c.typed, c.typed + u16len(c.typed));
    }
}

TEST_F(AutocorrectTest, ASpellingTheDictionariesAcceptOrAnElisionIsLeftAloneATypoIsNot) {
    // glinted (a word) and scotty (a name) in a known set beside the list.
    static const uint8_t known[] = {'Q', 'P', 'K', 'S', 1, 0, 4, 0, 2, 0, 0, 0, 1, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0,
                                    'g', 'l', 'i', 'n', 't', 'e', 'd', 0, 0, 's', 'c', 'o', 't', 't', 'y', 1};
    struct Case { const char16_t* before; const char16_t* typed; const char16_t* sent; };
    const Case cases[] = {
        {u"x ",  u"glinted",  u""},
        {u"x. ", u"Glinted",  u""},
        {u"x ",  u"grantde",  u"granted"}, // a typo is still fixed
        {u"x ",  u"teh",      u"the"},
        {u"x. ", u"Scotty",   u""},        // a name, typed as one
        {u"x. ", u"Scotty's", u""},
        {u"x ",  u"scotty",   u"scott"},   // ...but not in lower case
        {u"x ",  u"rev'rend", u""},        // an English elision keeps its apostrophe
        {u"x ",  u"does'nt",  u"doesn't"}, // ...where a correction has one too
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 1;
        app.autoCapsEnabled = 1;
        loadTestWords(1, "the\ngranted\nscott\nx\nreverend\ndoesn't\n");
        ASSERT_TRUE(adoptKnownSet(1, known, sizeof known, false));
        typeWord(c.before);
        typeWord(c.typed);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::unicodeText(), c.sent) << std::string(c.typed, c.typed + u16len(c.typed));
    }
}

TEST_F(AutocorrectTest, AnIndonesianPossessiveOnAKnownSpellingIsLeftAlone) {
    // lesehan in the known set; the list has words two edits from its forms.
    static const uint8_t known[] = {'Q', 'P', 'K', 'S', 1, 0, 4, 0, 1, 0, 0, 0, 1, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0,
                                    'l', 'e', 's', 'e', 'h', 'a', 'n', 0};
    struct Case { const char16_t* typed; const char16_t* sent; };
    const Case cases[] = {
        {u"lesehan",    u""},
        {u"lesehannya", u""},
        {u"lesehanku",  u""},
        {u"lesbiam",    u"lesbian"}, // a typo is still fixed
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 0;
        loadTestWords(0, "lesbian\nlesbiannya\nlesbianku\n");
        ASSERT_TRUE(adoptKnownSet(0, known, sizeof known, false));
        typeWord(c.typed);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::unicodeText(), c.sent) << std::string(c.typed, c.typed + u16len(c.typed));
    }
}

TEST_F(AutocorrectTest, SwitchedOffOrWithoutAListNothingChanges) {
    app.autocorrectEnabled = 0;
    typeWord(u"teh");
    space();
    EXPECT_EQ(fake::unicodeText(), u"");
    app.autocorrectEnabled = 1;
    app.language = 0; // no Indonesian list loaded
    typeWord(u"teh");
    space();
    EXPECT_EQ(fake::unicodeText(), u"");
}

TEST_F(AutocorrectTest, EditDistanceIsTheRestrictedFormWithItsCutOff) {
    struct Case { const char16_t* a; const char16_t* b; int max; int d; };
    const Case cases[] = {
        {u"ab",     u"ba",      1, 1},
        {u"abc",    u"ca",      2, 3}, // a transposed pair is not edited again
        {u"kitten", u"sitting", 2, 3},
        {u"abc",    u"xyz",     1, 2}, // cut off by the rows
        {u"abc",    u"abc",     0, 0},
        {u"abc",    u"abcde",   1, 2}, // lengths too far apart
        {u"abc",    u"",        5, 6}, // empty second word
        {u"",       u"ab",      2, 2},
        {u"Abc",    u"abc",     1, 1}, // case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_EQ(editDistance(c.a, c.b, c.max), c.d)
            << std::string(c.a, c.a + u16len(c.a)) << "/" << std::string(c.b, c.b + u16len(c.b));
    std::u16string w33(33, u'a');
    EXPECT_EQ(editDistance(w33.c_str(), w33.c_str(), 2), 3);
    std::u16string w32(32, u'a');
    EXPECT_EQ(editDistance(w32.c_str(), w32.c_str(), 2), 0);
}

TEST_F(AutocorrectTest, BackspaceUndoesACorrectionEndedBySpaceOrEnter) {
    struct Case { bool enter; const char* separator; };
    const Case cases[] = {{false, "down 20, up 20"}, {true, "down 0D, up 0D"}};
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 1;
        loadTestWords(1, WORDS);
        typeWord(u"teh");
        if (c.enter) pressVirtualKey(vk::RETURN);
        else space();
        EXPECT_NE(fake::keyText().find(c.separator), std::string::npos);
        fake::clearTrace();
        pressVirtualKey(vk::BACK);
        EXPECT_EQ(fake::keyText(),
                  "down 08, up 08, down 08, up 08, down 08, up 08, down 08, up 08, "
                  "uni down 0074, uni up 0074, uni down 0065, uni up 0065, uni down 0068, uni up 0068");
        EXPECT_FALSE(autocorrectUndo.undoPending);
        EXPECT_EQ(record(), u"teh");
        // The word kept is learned: offered and no longer marked.
        EXPECT_EQ(std::u16string(suggestionTexts[0]), u"teh");
        EXPECT_FALSE(suggestions.unknownWord);
        // The next Backspace is an ordinary one.
        fake::clearTrace();
        pressVirtualKey(vk::BACK);
        EXPECT_EQ(fake::keyText(), "down 08, up 08");
        EXPECT_EQ(record(), u"te");
    }
}

// The word brought back stays as typed when it ends again, even with learning
// off, where nothing remembers it: English i too.
TEST_F(AutocorrectTest, AWordBroughtBackIsNotCorrectedAgain) {
    struct Case { bool learn; const char16_t* word; };
    const Case cases[] = {{true, u"teh"}, {false, u"teh"}, {false, u"i"}};
    for (const Case& c : cases) {
        resetProgramState();
        app.language = 1;
        app.learnEnabled = c.learn;
        app.autoCapsEnabled = 1; // for i
        loadTestWords(1, WORDS);
        typeWord(u"so"); // within a sentence
        space();
        typeWord(c.word);
        space();
        pressVirtualKey(vk::BACK);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::keyText(), "down 20, up 20") << c.learn << char(c.word[0]);
        typeWord(c.word); // another time only what learning kept stays
        space();
        EXPECT_EQ(autocorrectUndo.undoPending, !c.learn);
    }
}

TEST_F(AutocorrectTest, UndoKeepsTheTypedCase) {
    typeWord(u"Teh");
    space();
    fake::clearTrace();
    pressVirtualKey(vk::BACK);
    EXPECT_EQ(fake::unicodeText(), u"Teh");
    EXPECT_EQ(record(), u"Teh");
}

TEST_F(AutocorrectTest, OtherActionsCancelTheUndo) {
    const int cases = 4;
    for (int i = 0; i < cases; ++i) {
        resetProgramState();
        app.language = 1;
        loadTestWords(1, WORDS);
        typeWord(u"teh");
        space();
        ASSERT_TRUE(autocorrectUndo.undoPending);
        switch (i) {
        case 0: typeWord(u"x"); break;
        case 1: acceptSuggestion(0); break;        // a next-word prediction or nothing
        case 2: sendCombination(MASK_CTRL, 0x43); break; // a quick-row key
        case 3: space(); break;
        }
        EXPECT_FALSE(autocorrectUndo.undoPending) << "case " << i;
        fake::clearTrace();
        pressVirtualKey(vk::BACK);
        EXPECT_EQ(fake::keyText(), "down 08, up 08") << "case " << i;
    }
}

TEST_F(AutocorrectTest, ANewCorrectionReplacesTheRecord) {
    typeWord(u"teh");
    space();
    typeWord(u"helo");
    space();
    EXPECT_EQ(std::u16string(autocorrectUndo.undoTypedWord), u"helo");
    EXPECT_EQ(autocorrectUndo.undoReplacementLength, 5);
}

// ------------------------------------------------ search against a plain scan


// Every single edit of each word, and some double edits of the longer ones.
std::vector<std::u16string> typosOf(const std::vector<std::u16string>& words) {
    const std::u16string letters = u"aeiostz'";
    std::vector<std::u16string> out;
    for (const auto& w : words) {
        for (size_t i = 0; i <= w.size(); ++i) {
            if (i < w.size()) out.push_back(w.substr(0, i) + w.substr(i + 1));
            if (i + 1 < w.size()) {
                std::u16string t = w;
                std::swap(t[i], t[i + 1]);
                out.push_back(t);
            }
            for (char16_t c : letters) {
                if (i < w.size()) {
                    std::u16string t = w;
                    t[i] = c;
                    out.push_back(t);
                }
                out.push_back(w.substr(0, i) + c + w.substr(i));
            }
        }
        if (w.size() >= 6) {
            std::u16string t = w;
            t[1] = u'z';
            t[w.size() - 2] = u'q';
            out.push_back(t);
            out.push_back(t + u"x");
        }
    }
    return out;
}

void expectSearchMatchesScan(const std::vector<std::u16string>& probes) {
    int compared = 0;
    for (const auto& p : probes) {
        // Autocorrect searches for words of 3 to 31 units only.
        if (p.size() < 3 || p.size() > 31 || findExactWord(1, p.c_str()) >= 0) continue;
        for (int maxDistance = 1; maxDistance <= (p.size() >= 6 ? 2 : 1); ++maxDistance) {
            ++compared;
            ASSERT_EQ(findNearestWord(1, p.c_str(), maxDistance), linearNearest(1, p.c_str(), maxDistance))
                << std::string(p.begin(), p.end()) << " within " << maxDistance;
        }
    }
    EXPECT_GT(compared, 0);
}

TEST_F(AutocorrectTest, SearchKeepsTheWordAScanKeeps) {
    // Duplicates, words one edit from each other, ties at both distances.
    resetDictionaries();
    loadTestWords(1, "cart\ncard\ncat\ncat\nact\ncast\ncarts\nscar\nca\ncar't\ncardinal\n"
                     "cardinals\ncardigan\nordinal\ncar\ncard\nabcdef\nbadcfe\nabcdfe\n"
                     // runs and repeats, where deletions give the same string
                     "aaab\naabb\nabab\nabba\nbookkeeper\ncommittee\nmississippi\naaaaaa\naabaab\n");
    std::vector<std::u16string> words;
    for (int i = 0; i < wordLists[1].wordCount; ++i) words.push_back(wordLists[1].word(i));
    expectSearchMatchesScan(typosOf(words));
}

TEST_F(AutocorrectTest, SearchStaysRightAcrossLanguageSwitches) {
    // Only the language in use keeps its deletions; switching rebuilds them.
    resetDictionaries();
    loadTestWords(0, "rumah\nrumput\nmakan\nminum\n");
    loadTestWords(1, "house\nhorse\nmake\nmine\n");
    const char16_t* probes[] = {u"rumha", u"hosue", u"makan", u"maka", u"minim", u"rumputt"};
    for (int round = 0; round < 3; ++round)
        for (int language = 0; language < languageCount; ++language)
            for (const char16_t* p : probes) {
                if (findExactWord(language, p) >= 0) continue;
                const int maxDistance = u16len(p) >= 6 ? 2 : 1;
                EXPECT_EQ(findNearestWord(language, p, maxDistance), linearNearest(language, p, maxDistance))
                    << std::string(p, p + u16len(p)) << " in language " << language;
            }
    EXPECT_EQ(findNearestWord(0, u"rumha", 1), 0);
    EXPECT_EQ(findNearestWord(1, u"hosue", 1), 0);
}

TEST_F(AutocorrectTest, SearchKeepsTheWordAScanKeepsOnTheBuiltInList) {
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/words_en.txt", std::ios::binary);
    if (!f) GTEST_SKIP() << "no built-in English list";
    std::stringstream ss;
    ss << f.rdbuf();
    std::string data = ss.str();
    resetDictionaries();
    parseWordList(1, reinterpret_cast<const uint8_t*>(data.data()), data.size());
    ASSERT_GT(wordLists[1].wordCount, 1000);
    std::vector<std::u16string> words;
    for (int i = 0; i < wordLists[1].wordCount; i += 997) words.push_back(wordLists[1].word(i));
    // A spread of the typos: each one is a scan of the whole list.
    std::vector<std::u16string> all = typosOf(words), probes;
    for (size_t i = 0; i < all.size(); i += all.size() / 40 + 1) probes.push_back(all[i]);
    // Mid-length words near nothing, where most of the list is of a length in
    // reach, and words around the longest.
    for (const char16_t* w : {u"xqzvxqzvxqzv", u"internationalizatoin", u"sterentian", u"zqxjvkwpb", u"abcdefgh",
                              u"eeeeeeee", u"outrantions", u"inentation", u"ab'cd'ef", u"sgnoeufg",
                              u"abcdefghijklmnopqrstuvwxyzabcde"})
        probes.push_back(w);
    expectSearchMatchesScan(probes);
}

// The engine alone: its decisions are data, and it sends nothing itself.
TEST_F(AutocorrectTest, EngineDecidesACorrectionAndItsUndoWithoutSendingAKey) {
    engineSettings.language = 1;
    feedTypedText(u"Teh");
    TypingDecision d;
    ASSERT_TRUE(autocorrectWord(1, &d));
    EXPECT_EQ(d.deleteUnits, 3);
    EXPECT_EQ(std::u16string(d.text), u"The");
    EXPECT_EQ(record(), u"The");
    EXPECT_TRUE(correctionUndoable());
    feedTypedChar(u' ');
    TypingDecision undo = undoAutocorrect();
    EXPECT_EQ(undo.deleteUnits, 4); // the replacement and its separator
    EXPECT_EQ(std::u16string(undo.text), u"Teh");
    EXPECT_EQ(record(), u"Teh");
    EXPECT_FALSE(correctionUndoable());
    EXPECT_TRUE(fake::keyEvents.empty());
}

TEST_F(AutocorrectTest, EngineKeepsNothingAndCorrectsNothingWhenTheFlagSaysPrivate) {
    engineSettings.language = 1;
    feedTypedText(u"teh");
    engineSettings.privateTyping = true;
    TypingDecision d;
    EXPECT_FALSE(autocorrectWord(1, &d));
    EXPECT_EQ(d.deleteUnits, 0);
    feedTypedChar(u'x');
    EXPECT_EQ(record(), u"teh");
    engineSettings.privateTyping = false;
    engineSettings.autocorrect = false; // the switch is handed in, not read
    EXPECT_FALSE(autocorrectWord(1, &d));
}


// ------------------------------------------------- the likeliest correction

// Little-endian bigram records of (previous, next) index pairs.
void loadTestBigrams(int language, std::initializer_list<std::pair<uint16_t, uint16_t>> pairs) {
    std::vector<uint8_t> bytes;
    for (const auto& p : pairs)
        for (uint16_t v : {p.first, p.second}) {
            bytes.push_back(uint8_t(v));
            bytes.push_back(uint8_t(v >> 8));
        }
    parseBigramTable(language, bytes.data(), bytes.size());
}

TEST_F(AutocorrectTest, TheLikeliestSlipAndTheContextChooseNotFrequencyAlone) {
    // In frequency order: the frequent neighbour of each typo comes first.
    const char* words = "akan\nsaya\nmau\ndresses\nfilter\nblowing\nmakan\naddresses\nfiltered\nblocking\n"
                        "what\nwant\ni\n";
    struct Case { int language; const char16_t* before; const char16_t* typed; const char16_t* sent; };
    const Case cases[] = {
        {0, u"saya mau ", u"mkan",     u"makan"},     // a vowel left out, not a first letter wrong
        {1, u"",          u"wat",      u"what"},      // as likely a slip as want, and more frequent
        {1, u"i ",        u"wat",      u"want"},      // ...but want follows I
        {1, u"",          u"adresses", u"addresses"}, // one of a doubled pair left out
        {1, u"",          u"filterd",  u"filtered"},  // a vowel left out, not a far key added
        {1, u"",          u"bloking",  u"blocking"},  // not a far key (w for k)
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = c.language;
        loadTestWords(c.language, words);
        loadTestBigrams(c.language, {{1, 3}, {2, 6}, {12, 11}}); // saya -> dresses, mau -> makan, i -> want
        typeWord(c.before);
        typeWord(c.typed);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::unicodeText(), c.sent) << std::string(c.typed, c.typed + u16len(c.typed));
    }
}

TEST_F(AutocorrectTest, IndonesianFormsEnglishWordsAndTwoUnlikelySlips) {
    // In frequency order: the stems acu and carii far below diaku and dicari.
    const char* id = "dicari\ndiaku\nbaca\nmembaca\nsekali\npohon\nkep\ntakwil\nmenampilkan\ncari\n"
                     "satu\ndua\ntiga\nempat\nlima\nenam\ntujuh\ndelapan\nsembilan\nsepuluh\n"
                     "carii\nsebelas\nduabelas\nacu\n";
    struct Case { int language; const char16_t* typed; const char16_t* sent; bool english = true; };
    const Case cases[] = {
        {0, u"dibacakannya", u""},          // a regular form of a listed stem
        {0, u"menakwilkan",  u""},
        {0, u"diacu",        u""},          // its stem likelier than diaku and a c for k
        {0, u"dicarii",      u"dicari"},    // carii is listed, yet dicari and a doubled i are likelier
        {0, u"membca",       u"membaca"},   // slips are still corrected
        {0, u"mebaca",       u"membaca"},   // a form without its nasal is one
        {0, u"skalli",       u"sekali"},    // two likely slips
        {0, u"popcon",       u""},          // two unlikely ones
        {1, u"popcon",       u"pohon"},     // ...which English still corrects
        {0, u"keep",         u""},          // a frequent English word
        {0, u"keep",         u"kep", false}, // without the English list
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = c.language;
        loadTestWords(c.language, id);
        if (c.english && c.language == 0) loadTestWords(1, "the\nkeep\n");
        typeWord(u"x ");
        typeWord(c.typed);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::unicodeText(), c.sent) << c.language << " " << std::string(c.typed, c.typed + u16len(c.typed));
    }
}

TEST_F(AutocorrectTest, OnlyTheFrequentEnglishWordsAreLeftAloneInIndonesian) {
    // 20,000 made-up English words before "keep": one that far down the list is no proof.
    std::string en;
    for (int i = 0; i < 20000; ++i) {
        for (int v = i, k = 0; k < 4; ++k, v /= 26) en += char('a' + v % 26);
        en += "zz\n";
    }
    en += "keep\n";
    resetProgramState();
    app.language = 0;
    loadTestWords(0, "kep\n");
    loadTestWords(1, en.c_str());
    typeWord(u"keep");
    fake::clearTrace();
    space();
    EXPECT_EQ(fake::unicodeText(), u"kep");
}

TEST_F(AutocorrectTest, SlipCostsFollowTheKeyboardAndTheKindOfEdit) {
    EXPECT_TRUE(areNeighbourKeys(u'q', u'w'));
    EXPECT_TRUE(areNeighbourKeys(u'g', u'b'));
    EXPECT_TRUE(areNeighbourKeys(u'k', u'm'));
    EXPECT_FALSE(areNeighbourKeys(u'q', u'e'));
    EXPECT_FALSE(areNeighbourKeys(u'a', u'z') && areNeighbourKeys(u'a', u'x'));
    EXPECT_FALSE(areNeighbourKeys(u'p', u'a'));
    EXPECT_FALSE(areNeighbourKeys(u'1', u'q'));
    auto cost = [](const char16_t* typed, const char16_t* meant) {
        return typoCost(typed, u16len(typed), meant, u16len(meant));
    };
    EXPECT_EQ(cost(u"house", u"house"), 0.0f);
    EXPECT_LT(cost(u"hpuse", u"house"), cost(u"hzuse", u"house")); // p is beside o, z is not
    EXPECT_LT(cost(u"hiuse", u"house"), cost(u"hzuse", u"house")); // a vowel for a vowel
    EXPECT_LT(cost(u"hosue", u"house"), cost(u"hzuse", u"house")); // swapped
    EXPECT_LT(cost(u"adress", u"address"), cost(u"addrss", u"address")); // one of a pair
    EXPECT_LT(cost(u"houuse", u"house"), cost(u"houxse", u"house")); // doubled
    EXPECT_LT(cost(u"hous", u"house"), cost(u"ouse", u"house")); // the first letter is rarely wrong
    EXPECT_EQ(cost(u"hi", u"house"), TYPO_COST_UNREACHABLE);
}

TEST_F(AutocorrectTest, TheKeyRowsAreTheLayoutsLetterRows) {
    for (int compact : {0, 1}) {
        resetProgramState();
        app.compactMode = compact;
        buildKeyTable();
        std::vector<std::u16string> rows;
        int lastRow = -1;
        for (int i = 0; i < keyTable.keyCount; ++i) {
            const char16_t c = keyTable.keys[i].normalChar;
            if (keyTable.keys[i].kind != Char || c < u'a' || c > u'z') continue;
            if (keyTable.keys[i].rowClass != lastRow) rows.emplace_back();
            lastRow = keyTable.keys[i].rowClass;
            rows.back() += c;
        }
        ASSERT_EQ(rows.size(), size_t(KEY_ROW_COUNT)) << "compact " << compact;
        for (int r = 0; r < KEY_ROW_COUNT; ++r) EXPECT_EQ(rows[r], keyRows[r]) << "compact " << compact;
    }
}

TEST_F(AutocorrectTest, NamesAbbreviationsAndTheCapitalI) {
    struct Case {
        int language; const char16_t* typed; const char16_t* sent; bool autoCaps = true;
        const char16_t* before = u"x "; // within a sentence
    };
    const char16_t* start = u"x. ";
    const Case cases[] = {
        {1, u"Teh",    u""},        // a capital within a sentence: a name
        {1, u"Teh",    u"The", true, start},
        {1, u"Teh",    u"", true, u"x Mr. "},  // after a title: a name
        {1, u"Teh",    u"", true, u"x J. "},   // ...or an initial
        {1, u"Teh",    u"The", true, u"x to. "},
        {0, u"Dgan",   u"", true, u"x Bpk. "},
        {0, u"Dgan",   u"Dan", true, start},
        {0, u"Boston", u"", true, start}, // a name the other list holds
        {0, u"boston", u""},        // in lower case, an English word in Indonesian text
        {1, u"Bosan",  u"", true, start},
        {1, u"bosanx", u"bosan"},
        {0, u"dgn",    u""},        // consonants only: a chat abbreviation
        {0, u"dgnx",   u""},
        {0, u"dgan",   u"dan"},
        {1, u"thw",    u"the"},     // English is not written that way
        {1, u"i",      u"I"},
        {1, u"i'm",    u"I'm"},
        {1, u"i'll",   u"I'll"},
        {1, u"i've",   u"I've"},
        {1, u"i'd",    u"I'd"},
        {1, u"in",     u""},
        {1, u"i",      u"", false}, // capitals switched off
        {0, u"i",      u""},
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.language = c.language;
        app.autoCapsEnabled = c.autoCaps ? 1 : 0;
        loadTestWords(0, "dan\nbosan\ndengan\n");
        loadTestWords(1, "the\ni\ni'm\ni'll\ni've\ni'd\nin\nboston\nbosan\n");
        typeWord(c.before);
        typeWord(c.typed);
        fake::clearTrace();
        space();
        EXPECT_EQ(fake::unicodeText(), c.sent) << std::string(c.typed, c.typed + u16len(c.typed));
    }
    // The capital I is undone like a correction.
    pressVirtualKey(vk::BACK);
    resetProgramState();
    app.language = 1;
    app.autoCapsEnabled = 1;
    loadTestWords(1, "i\n");
    typeWord(u"x i");
    space();
    fake::clearTrace();
    pressVirtualKey(vk::BACK);
    EXPECT_EQ(fake::unicodeText(), u"i");
}

} // namespace
