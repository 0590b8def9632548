// Corrections by sound: the sound key of spellings by ear, the words autocorrect
// takes from it on the built-in English list (and those it leaves alone), and
// the index carried in the executable.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "predict/autocorrect.h"
#include "predict/correction.h"
#include "predict/engine.h"
#include "predict/phonetic.h"
#include "tests/fake/fixture.h"

namespace {

std::vector<uint8_t> readData(const std::string& name) {
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::string narrow(const std::u16string& s) { return std::string(s.begin(), s.end()); }

std::string keyOf(const std::u16string& w) {
    char key[SOUND_KEY_UNITS];
    soundKey(w.data(), int(w.size()), key);
    return key;
}

class PhoneticTest : public ProgramTest {
protected:
    // What autocorrect sends for the typed word at the start of a text, empty
    // when it leaves the word alone ("offered" and the word when it offers one).
    std::u16string corrected(const std::u16string& typed) {
        resetTypedWord();
        resetAutocorrect();
        feedTypedText(typed.c_str());
        TypingDecision d;
        if (autocorrectWord(1, &d)) return d.text;
        // Not sure enough to replace: offered in the first slot.
        const CorrectionDecision offer = decideCorrection();
        return offer.kind == CorrectionDecision::Offer ? u"offered " + std::u16string(offer.text) : u"";
    }
    // The built-in English list with its carried indexes, as start-up loads them.
    bool loadEnglish() {
        fake::resources[resourceId(ResourceKind::Words, 1)] = readData("words_en.txt");
        fake::resources[resourceId(ResourceKind::WordIndex, 1)] = readData("wordindex_en.bin");
        fake::resources[resourceId(ResourceKind::SoundIndex, 1)] = readData("soundindex_en.bin");
        if (fake::resources[resourceId(ResourceKind::Words, 1)].empty()) return false;
        loadWordList(1);
        engineSettings.language = 1;
        return isWordListUsable(1);
    }
};

TEST_F(PhoneticTest, SpellingsOfOneSoundShareAKey) {
    struct Case { const char16_t* typed; const char16_t* meant; };
    const Case alike[] = {
        {u"fotograf", u"photograph"}, // ph
        {u"thort", u"thought"},       // ough, an r not sounded
        {u"cubbard", u"cupboard"},    // p before b, a doubled letter
        {u"stashun", u"station"},     // ti
        {u"pashent", u"patient"},
        {u"speshal", u"special"},     // ci
        {u"conshus", u"conscious"},   // sci
        {u"natcher", u"nature"},      // ture, tch
        {u"skwirrel", u"squirrel"},   // qu
        {u"nolij", u"knowledge"},     // kn, dge
        {u"casel", u"castle"},        // stle
        {u"lisen", u"listen"},
        {u"sience", u"science"},      // sc
        {u"rember", u"remember"},     // one sound twice, a vowel between
        {u"rithm", u"rhythm"},        // rh, y as a vowel
        {u"klime", u"climb"},         // mb
        {u"nabour", u"neighbour"},    // eigh
        {u"enuf", u"enough"},         // gh after u
        {u"jentle", u"gentle"},       // soft g
        {u"teecha", u"teacher"},      // a final r
        {u"sucess", u"success"},
        {u"it's", u"its"},            // an apostrophe spells nothing
    };
    for (const Case& c : alike)
        EXPECT_EQ(keyOf(c.typed), keyOf(c.meant)) << narrow(c.typed) << " / " << narrow(c.meant);
    const Case apart[] = {
        {u"hunt", u"night"},          // a sounded h
        {u"existence", u"essence"},   // st before en is sounded there
        {u"thought", u"fought"},
        {u"station", u"stallion"},
    };
    for (const Case& c : apart)
        EXPECT_NE(keyOf(c.typed), keyOf(c.meant)) << narrow(c.typed) << " / " << narrow(c.meant);
    for (const char16_t* w : {u"b4", u"caf\u00e9", u"x-ray"}) EXPECT_EQ(keyOf(w), "") << narrow(w);
}

TEST_F(PhoneticTest, SpellingCostPrefersTheWordOfTheSameSounds) {
    // The measure alone: the word the letters were meant to sound like
    // costs less than another of the same key.
    struct Case { const char16_t* typed; const char16_t* meant; const char16_t* other; };
    const Case cases[] = {
        {u"stashun", u"station", u"citation"},
        {u"cubbard", u"cupboard", u"keyboard"},
        {u"okayshun", u"occasion", u"action"},
    };
    for (const Case& c : cases) {
        const SpelledWord t = spellOut(c.typed, u16len(c.typed));
        const float meant = soundSpellingCost(t, c.meant, u16len(c.meant), 100.0f);
        const float other = soundSpellingCost(t, c.other, u16len(c.other), 100.0f);
        EXPECT_LT(meant, other) << narrow(c.typed);
        // Past a limit it stops, and says so by any value above it.
        EXPECT_GT(soundSpellingCost(t, c.other, u16len(c.other), other - 1.0f), other - 1.0f) << narrow(c.typed);
    }
}

TEST_F(PhoneticTest, AutocorrectTakesSpellingsByEarOnTheBuiltInList) {
    if (!loadEnglish()) GTEST_SKIP() << "no built-in English list";
    ASSERT_TRUE(soundIndexCarried(1));
    struct Case { const char16_t* typed; const char16_t* sent; };
    const Case cases[] = {
        // Beyond two edits, found by their sound.
        {u"stashun", u"station"},
        {u"akomodashun", u"accommodation"},
        // ...where the sounds are far from the letters too, a frequent word
        // is still a likely correction; a rare one is offered.
        {u"fotograf", u"photograph"},
        {u"cubbard", u"cupboard"},
        {u"nolege", u"knowledge"},
        {u"mamuth", u"offered mammoth"},
        {u"Fotografs", u"Photographs"},   // the capital kept
        // Within reach, where the sound picks the word the letters miss.
        {u"pashent", u"patient"},
        {u"peepul", u"people"},
        {u"masheen", u"machine"},
        // A word of the typed sounds near at hand outweighs a slip to other sounds.
        {u"calculater", u"calculator"}, // not calculated
        {u"wallit", u"wallet"},         // not wait
        {u"fourty", u"forty"},          // not fourth
        // Slips of the finger are still the distance rule's.
        {u"recieve", u"receive"},
        {u"becuase", u"because"},
        // Correct words the list lacks, with no word of their sounds near.
        {u"quillpane", u""},
        {u"zyzzyvas", u""},
        {u"xerophytic", u""},
        // Four letters and fewer are never looked up by sound.
        {u"nite", u"note"},               // the distance rule's word
        {u"fone", u"fine"},
        {u"sez", u"see"},
    };
    for (const Case& c : cases) EXPECT_EQ(narrow(corrected(c.typed)), narrow(c.sent)) << narrow(c.typed);
}

TEST_F(PhoneticTest, OnlyEnglishIsLookedUpBySound) {
    // The same list read as Indonesian gets no sound index: its spelling is
    // not English's.
    loadTestWords(0, "station\nstation's\n");
    buildSoundIndex(0);
    int32_t found[4];
    EXPECT_EQ(findSoundAlikes(0, u"stashun", 7, found, 4), 0);
    EXPECT_TRUE(serializeSoundIndex(0).empty());
    loadTestWords(1, "the\nstation\n");
    EXPECT_EQ(findSoundAlikes(1, u"stashun", 7, found, 4), 0); // not built for this list
    buildSoundIndex(1);
    ASSERT_EQ(findSoundAlikes(1, u"stashun", 7, found, 4), 1);
    EXPECT_EQ(found[0], 1);
    EXPECT_EQ(findSoundAlikes(1, u"stashunary", 10, found, 4), 0); // too long for the word
    // A list parsed again makes the old index stale until it is built anew.
    loadTestWords(1, "the\nstation\n");
    EXPECT_EQ(findSoundAlikes(1, u"stashun", 7, found, 4), 0);
}

TEST_F(PhoneticTest, CommittedIndexIsWhatTheListMakes) {
    std::vector<uint8_t> words = readData("words_en.txt");
    if (words.empty()) GTEST_SKIP() << "no built-in English list";
    ASSERT_GT(parseWordList(1, words.data(), words.size()), 0);
    EXPECT_TRUE(serializeSoundIndex(1) == readData("soundindex_en.bin"))
        << "data/soundindex_en.bin is not what data/words_en.txt makes; rebuild it with qp_wordindex "
        << "data/words_en.txt data/wordindex_en.bin data/soundindex_en.bin (tools/dictbuild)";
}

TEST_F(PhoneticTest, CarriedIndexIsTakenOnlyForItsOwnListAndForm) {
    loadTestWords(1, "the\nstation\nphotograph\n");
    const std::vector<uint8_t> good = serializeSoundIndex(1);
    ASSERT_FALSE(good.empty());
    struct Case { const char* what; std::vector<uint8_t> blob; bool taken; };
    std::vector<Case> cases;
    cases.push_back({"as made", good, true});
    cases.push_back({"empty", {}, false});
    cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 32), false});
    cases.push_back({"one byte short", std::vector<uint8_t>(good.begin(), good.end() - 1), false});
    std::vector<uint8_t> v = good;
    v[4] ^= 1; // version
    cases.push_back({"another version", v, false});
    v = good;
    v[16] ^= 1; // the list's hash
    cases.push_back({"another list", v, false});
    v = good;
    v[0] ^= 1;
    cases.push_back({"no magic", v, false});
    v = good;
    v[32 + 4 * 100] = 0xFF; // a bucket's start past the next one's
    cases.push_back({"buckets out of order", v, false});
    for (const Case& c : cases) {
        buildSoundIndex(1);
        EXPECT_EQ(adoptSoundIndex(1, c.blob.data(), c.blob.size()), c.taken) << c.what;
        EXPECT_EQ(soundIndexCarried(1), c.taken) << c.what;
        int32_t found[4];
        // Taken or not, the built index still answers.
        ASSERT_EQ(findSoundAlikes(1, u"fotograf", 8, found, 4), 1) << c.what;
        EXPECT_EQ(found[0], 2) << c.what;
    }
    // A block that is not 4-byte aligned is not read in place.
    std::vector<uint8_t> shifted(good.size() + 1);
    std::copy(good.begin(), good.end(), shifted.begin() + 1);
    EXPECT_FALSE(adoptSoundIndex(1, shifted.data() + 1, good.size()));
    // Nor is it taken for another list.
    loadTestWords(1, "the\nstation\nphotographs\n");
    EXPECT_FALSE(adoptSoundIndex(1, good.data(), good.size()));
}

} // namespace
