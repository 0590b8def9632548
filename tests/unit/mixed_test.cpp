// Both languages at once, with the built-in data: the language weights from
// the sentence and the letters, what autocorrect leaves alone and what it
// corrects where the languages disagree, and the confidence rule.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "app/data.h"
#include "app/state.h"
#include "predict/languages.h"
#include "base/text.h"
#include "input/prediction.h"
#include "input/typing.h"
#include "predict/autocorrect.h"
#include "predict/correction.h"
#include "predict/dictionary.h"
#include "predict/engine.h"
#include "predict/index.h"
#include "predict/known.h"
#include "predict/phonetic.h"
#include "predict/langweight.h"
#include "predict/suggest.h"
#include "platform/keys.h"
#include "predict/typed.h"
#include "predict/wordforms.h"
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
        else if (e.vk >= '0' && e.vk <= '9' && !shift) out += char16_t(e.vk);
        else if (e.vk == vk::SPACE) out += u' ';
        else if (e.vk == vk::BACK && !out.empty()) out.pop_back();
        else if (e.vk == 0xBE) out += u'.';
        else if (e.vk == 0xBD) out += u'-';
        else if (e.vk == 0xDE) out += u'\'';
    }
    return out;
}

std::string readData(const std::string& name) {
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The built-in lists, bigram tables and known spellings of both languages,
// read once for the whole file (the known sets are read in place).
struct BuiltIn {
    std::string words[2], bigrams[2], known[2], sounds;
    BuiltIn() {
        const char* code[2] = {"id", "en"};
        for (int l = 0; l < 2; ++l) {
            words[l] = readData(std::string("words_") + code[l] + ".txt");
            bigrams[l] = readData(std::string("bigrams_") + code[l] + ".bin");
            known[l] = readData(std::string("known_") + code[l] + ".bin");
        }
        sounds = readData("soundindex_en.bin");
    }
    bool load() const {
        for (int l = 0; l < 2; ++l) {
            if (words[l].empty()) return false;
            parseWordList(l, reinterpret_cast<const uint8_t*>(words[l].data()), words[l].size());
            parseBigramTable(l, reinterpret_cast<const uint8_t*>(bigrams[l].data()), bigrams[l].size());
            if (!known[l].empty())
                adoptKnownSet(l, reinterpret_cast<const uint8_t*>(known[l].data()), known[l].size(), false);
        }
        if (!adoptSoundIndex(1, reinterpret_cast<const uint8_t*>(sounds.data()), sounds.size())) buildSoundIndex(1);
        return true;
    }
};

const BuiltIn& builtIn() {
    static const BuiltIn b;
    return b;
}

class MixedTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (!builtIn().load()) GTEST_SKIP() << "no built-in lists";
        app.mixedEnabled = 1;
        app.autoCapsEnabled = 1;
        app.mainWindow = fake::addWindow(u"Quillpane", 1, 10); // the pause's timer is the window's
        fake::ownWindow = app.mainWindow;
    }
    void type(const char16_t* s) {
        for (; *s; ++s) {
            char16_t base = isAsciiLetter(*s) ? char16_t(*s | 0x20) : *s;
            typeCharacter(base, *s);
        }
    }
    std::u16string sent() { return applicationText(); }
    // The pause after typing: its timer armed, then fired.
    void pause() {
        ASSERT_EQ(fake::timers.count(TIMER_PREVIEW), 1u) << "the pause's timer armed";
        onPreviewTimer();
        EXPECT_EQ(fake::timers.count(TIMER_PREVIEW), 0u);
    }
    float weightOf(int language) {
        float w[LANGUAGE_CAPACITY];
        currentLanguageWeights(w);
        return w[language];
    }
};

TEST_F(MixedTest, OffTheMainLanguageWeighsAlone) {
    app.mixedEnabled = 0;
    app.language = 0;
    type(u"the meeting is ");
    EXPECT_EQ(weightOf(0), 1.0f);
    EXPECT_EQ(weightOf(1), 0.0f);
}

TEST_F(MixedTest, TheSentenceSoFarWeighsTheLanguagesAndASwitchWithinItIsFollowed) {
    app.language = 0;
    type(u"aku mau ");
    const float indonesian = weightOf(0);
    EXPECT_GT(indonesian, 0.9f);
    type(u"download the latest ");
    EXPECT_GT(weightOf(1), 0.6f) << "two English words within the sentence";
    type(u"dan sekarang ");
    EXPECT_GT(weightOf(0), 0.6f) << "and back";
    // A new sentence owes nothing to the last one: the main language's head start alone.
    type(u"download the latest file. ");
    float w[LANGUAGE_CAPACITY];
    languageWeightsFor(u"", 0, false, true, w);
    EXPECT_GT(w[0], 0.7f);
    EXPECT_LT(w[0], indonesian);
}

TEST_F(MixedTest, AWordsOwnLettersTellItsLanguage) {
    struct Case { const char16_t* word; int language; };
    const Case cases[] = {{u"hujan", 0}, {u"iki", 0}, {u"worry", 1}, {u"borwn", 1}, {u"dont", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word, c.word + u16len(c.word)));
        const int n = u16len(c.word);
        EXPECT_GT(letterLogLikelihood(c.language, c.word, n, true), letterLogLikelihood(1 - c.language, c.word, n, true));
    }
    // The letter models tell most rare words of one list only apart.
    for (int l = 0; l < 2; ++l) {
        int right = 0, all = 0;
        for (int32_t i = 30000; i < 40000; ++i) {
            const char16_t* w = wordLists[l].word(i);
            if (findExactWord(1 - l, w) >= 0) continue;
            const int n = u16len(w);
            right += (letterLogLikelihood(l, w, n, true) > letterLogLikelihood(1 - l, w, n, true));
            ++all;
        }
        EXPECT_GT(right, all * 85 / 100) << "language " << l;
    }
}

// --------------------------------------------------------- what is left alone

TEST_F(MixedTest, IndonesianChatWithEnglishAndItsOwnFormsArrivesAsTyped) {
    app.language = 0;
    app.autoCapsEnabled = 0;
    const char16_t* const texts[] = {
        u"gara-gara hujan ",          // reduplication, never half by half
        u"kupu-kupu anak-anaknya ",
        u"dont worry ",               // English without its apostrophe
        u"aku mau di-share ",         // Indonesian affixes on an English stem
        u"ngedownload filenya ",
        u"meeting-nya downloadin ",
        u"yaaa bangeeet ",            // letters held for emphasis
        u"sooo excited ",             // ...in English too, however Indonesian the sentence
        u"wkwkwk ",                   // laughter
        u"anak2 ",                    // the chat 2
        u"mau repost ",               // a rare word of the English list
        u"udah kebaca kehapus ",      // chat's ke- for ter-
    };
    for (const char16_t* text : texts) {
        SCOPED_TRACE(std::string(text, text + u16len(text)));
        fake::keyEvents.clear();
        resetTypedWord();
        resetSentenceLanguages();
        type(text);
        EXPECT_EQ(sent(), text);
    }
}

TEST_F(MixedTest, AnEnglishSpellingTheListLacksIsKeptUnlessShortEnoughForASlip) {
    // meetup: a spelling the English dictionaries accept and no list holds,
    // two edits from menutup; peris, a slip of persis, is an English one too.
    app.language = 0;
    app.autoCapsEnabled = 0;
    struct Case { const char16_t* text; const char16_t* sent; };
    const Case cases[] = {
        {u"waktunya buat meetup ", u"waktunya buat meetup "},
        {u"sama aja peris ", u"sama aja persis "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + u16len(c.text)));
        fake::keyEvents.clear();
        resetTypedWord();
        resetSentenceLanguages();
        type(c.text);
        EXPECT_EQ(sent(), c.sent);
    }
    // Its correction is still offered.
    fake::keyEvents.clear();
    resetTypedWord();
    resetSentenceLanguages();
    type(u"buat meetup");
    EXPECT_EQ(decideCorrection().kind, CorrectionDecision::Offer);
}

TEST_F(MixedTest, WhereTheLanguagesDisagreeTheContextDecides) {
    // teh: Indonesian tea, an English slip for the.
    app.language = 1;
    app.autoCapsEnabled = 0;
    type(u"teh cat ");
    EXPECT_EQ(sent(), u"the cat ");
    fake::keyEvents.clear();
    type(u"\n"[0] == u'\n' ? u"" : u"");
    resetTypedWord();
    resetSentenceLanguages();
    type(u"minum teh ");
    EXPECT_EQ(sent(), u"minum teh ");
}

TEST_F(MixedTest, ATypoAtASentenceStartUnderTheAutomaticCapitalIsCorrected) {
    // Teh cat. Teh dog: the keyboard's capital made it a name of the other list.
    app.language = 1;
    type(u"teh cat. teh dog ");
    EXPECT_EQ(sent(), u"The cat. The dog ");
    // Off, the same.
    fake::keyEvents.clear();
    resetTypedWord();
    app.mixedEnabled = 0;
    type(u"teh cat. teh dog ");
    EXPECT_EQ(sent(), u"The cat. The dog ");
}

// ---------------------------------------------------------- the confidence rule

TEST_F(MixedTest, OnlyALikelyCorrectionReplacesTheRestAreOffered) {
    app.language = 1;
    app.autoCapsEnabled = 0;
    struct Case { const char16_t* typed; CorrectionDecision::Kind kind; const char16_t* correction; };
    const Case cases[] = {
        {u"borwn", CorrectionDecision::Replace, u"brown"},
        {u"recieve", CorrectionDecision::Replace, u"receive"},
        {u"nolege", CorrectionDecision::Replace, u"knowledge"}, // by its sound, a frequent word
        {u"mamuth", CorrectionDecision::Offer, u"mammoth"},      // by its sound, a rare word
        {u"wiew", CorrectionDecision::Offer, u"view"},           // an unlikely slip in four letters
        {u"brown", CorrectionDecision::None, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed, c.typed + u16len(c.typed)));
        fake::keyEvents.clear();
        resetTypedWord();
        type(c.typed);
        if (c.kind != CorrectionDecision::None) {
            EXPECT_EQ(suggestions.correctionSlot, -1) << "worked out only at a pause";
            pause();
        }
        const CorrectionDecision d = decideCorrection();
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_EQ(std::u16string(d.text), c.correction);
        // Shown while typed, first and marked; Space does what it says.
        if (c.kind != CorrectionDecision::None) {
            EXPECT_EQ(suggestions.correctionSlot, 0);
            EXPECT_EQ(std::u16string(suggestions.suggestionTexts[0]), c.correction);
            EXPECT_EQ(suggestions.correctionReplaces, c.kind == CorrectionDecision::Replace);
        }
        type(u" ");
        EXPECT_EQ(sent(), (c.kind == CorrectionDecision::Replace ? std::u16string(c.correction) : std::u16string(c.typed)) + u" ");
    }
}

TEST_F(MixedTest, AnUnknownWordKeepsItsRedSlotBesideTheCorrection) {
    app.language = 1;
    app.autoCapsEnabled = 0;
    type(u"borwn");
    pause();
    EXPECT_TRUE(suggestions.unknownWord);
    EXPECT_EQ(suggestions.keepSlot, 1);
    const SuggestionChoice keep = chooseSuggestion(1);
    EXPECT_EQ(keep.kind, SuggestionChoice::KeepTyped);
    const SuggestionChoice take = chooseSuggestion(0);
    EXPECT_EQ(take.kind, SuggestionChoice::Replace);
    EXPECT_EQ(std::u16string(take.word), u"brown");
}

TEST_F(MixedTest, SuggestionsComeFromBothListsByTheirWeight) {
    app.language = 0;
    app.autoCapsEnabled = 0;
    type(u"aku mau ");
    for (const auto& slot : suggestions.suggestionTexts) EXPECT_LT(findExactWord(1, slot), 0) << "no English yet";
    type(u"download the latest version of the ");
    float w[LANGUAGE_CAPACITY];
    currentLanguageWeights(w);
    EXPECT_GT(w[1], 0.5f) << "English after five English words";
    type(u"wor");
    // English words the English list ranks above the Indonesian one.
    int english = 0;
    for (const auto& slot : suggestions.suggestionTexts) {
        const int32_t en = findExactWord(1, slot), id = findExactWord(0, slot);
        english += en >= 0 && (id < 0 || en < id);
    }
    EXPECT_GE(english, 2) << "English completions";
}

} // namespace

// ---------------------------------------------------------------- chat's forms

namespace {

// A tiny known-word test: the words of a list.
bool inList(const char16_t* w, int32_t n, void* context) {
    for (const char16_t* const* p = static_cast<const char16_t* const*>(context); *p; ++p)
        if (u16len(*p) == n && u16eq(*p, w)) return true;
    return false;
}

TEST(WordForms, ChatsFormsOfKnownWords) {
    const char16_t* const words[] = {u"ya", u"banget", u"apa", u"nih", u"share", u"download", u"file", u"meeting",
                                     u"itu", u"gimana", u"kabar", u"foto", u"don't", u"you're", u"accept",
                                     u"pinjam", u"senang", u"catat", u"mementingkan", nullptr};
    void* known = const_cast<const char16_t**>(words);
    struct Case { const char16_t* w; bool elongated, regional, affixed, contraction; };
    const Case cases[] = {
        //  word            held   regional affixed contraction
        {u"yaaa",         true,  false, false, false},
        {u"bangeeet",     true,  false, false, false},
        {u"acccept",      false, false, false, false}, // a consonant tripled within a word: a slip
        {u"di-share",     false, false, true,  false},
        {u"ngedownload",  false, false, true,  false},
        {u"meeting-nya",  false, false, true,  false},
        {u"filenya",      false, false, true,  false},
        {u"downloadin",   false, false, true,  false},
        {u"disharenya",   false, false, true,  false}, // a prefix and a suffix
        {u"dishares",     false, false, false, false}, // an English ending is no Indonesian affix
        {u"ituh",         false, true,  false, false},
        {u"gimane",       false, true,  false, false},
        {u"kabare",       false, true,  false, false},
        {u"fotone",       false, true,  false, false},
        {u"pinjem",       false, true,  false, false}, // e for the a of a closed last syllable
        {u"seneng",       false, true,  false, false},
        {u"catet",        false, true,  false, false},
        {u"mementingken", false, false, false, false}, // ...in a long word as often a slip
        {u"pinjemi",      false, false, false, false}, // ...only in the last syllable
        {u"dont",         false, false, false, true},
        {u"youre",        false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.w, c.w + u16len(c.w)));
        const int n = u16len(c.w);
        char16_t with[WORD_SLOT_UNITS + 2];
        EXPECT_EQ(isElongatedWord(c.w, n, inList, known), c.elongated);
        EXPECT_EQ(isRegionalSpelling(c.w, n, inList, known), c.regional);
        EXPECT_EQ(isIndonesianAffixOnStem(c.w, n, inList, known), c.affixed);
        EXPECT_EQ(isContractionWithoutApostrophe(c.w, n, inList, known, with), c.contraction);
    }
    EXPECT_TRUE(isElongatedWord(u"apaa", 4, inList, known, true)) << "a last vowel doubled, where chat does";
    EXPECT_FALSE(isElongatedWord(u"apaa", 4, inList, known, false));
    // Reduplication and laughter need no list.
    EXPECT_TRUE(isReduplication(u"gara-gara", 9));
    EXPECT_TRUE(isReduplication(u"anak-anaknya", 12));
    EXPECT_TRUE(isReduplication(u"berlari-lari", 12));
    EXPECT_FALSE(isReduplication(u"well-known", 10));
    EXPECT_TRUE(isRepeatedSyllable(u"wkwkwk", 6));
    EXPECT_TRUE(isRepeatedSyllable(u"hahah", 5));
    EXPECT_FALSE(isRepeatedSyllable(u"aaaa", 4));
    EXPECT_FALSE(isRepeatedSyllable(u"wkwx", 4));
}

} // namespace
