// The known spellings: taking a set (its header and offsets checked), the
// lookup across its blocks, damaged blocks, and the built-in English set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text.h"
#include "predict/dictionary.h"
#include "predict/known.h"

namespace {

// Encodes small word lists into the known-set binary format, hands them to adoptKnownSet and
// checks what findKnownSpelling answers. Each list goes through sorted and encode, is adopted for
// a language number, and is then queried through find. The damage tests start from a good encoding
// and change single bytes, so what differs from a valid set is known exactly. The last two tests
// load the data files from the source tree and skip when a file is absent. Adopted sets are shared
// state outside the fixture, so they are dropped between tests.
struct Entry {
    const char* word;
    bool name;
};

// Writes x low byte first, so 13 becomes 0D 00 00 00. It overwrites and never grows the vector:
// the four bytes from at must already exist.
void put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// The build's format (tools/dictbuild/build.py write_known), sorted entries in.
std::vector<uint8_t> encode(const std::vector<Entry>& entries, uint16_t blockWords) {
    std::vector<uint8_t> text;
    std::vector<uint32_t> offsets;
    std::string prev;
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string w = entries[i].word;
        // The first word of a block is stored whole, without a length byte, so a block can be read
        // without the one before it. Later words store how many letters they share with the
        // previous word: "glinting" after "glinted" becomes 5, "ing", 0.
        size_t k = 0;
        if (i % blockWords == 0) {
            offsets.push_back(uint32_t(text.size()));
        } else {
            while (k < w.size() && k < prev.size() && w[k] == prev[k]) ++k;
            text.push_back(uint8_t(k));
        }
        text.insert(text.end(), w.begin() + k, w.end());
        // This byte both ends the word and carries the name flag. That works because 0 and 1 are
        // below every letter and the apostrophe.
        text.push_back(entries[i].name ? 1 : 0);
        prev = w;
    }
    // The header takes 20 bytes, followed by one 4-byte offset per block, counted from the start
    // of the text. With 13 words in blocks of 4 there are 4 blocks, so the text starts at byte 36.
    std::vector<uint8_t> v(20 + 4 * offsets.size());
    std::memcpy(v.data(), "QPKS", 4);
    v[4] = 1;
    v[6] = uint8_t(blockWords);
    v[7] = uint8_t(blockWords >> 8);
    put32(v, 8, uint32_t(entries.size()));
    put32(v, 12, uint32_t(offsets.size()));
    put32(v, 16, uint32_t(text.size()));
    for (size_t b = 0; b < offsets.size(); ++b) put32(v, 20 + 4 * b, offsets[b]);
    v.insert(v.end(), text.begin(), text.end());
    return v;
}

// Asks language 1 only. Widening char by char is right for ASCII alone.
KnownSpelling find(const char* s) {
    std::u16string w(s, s + std::strlen(s));
    return findKnownSpelling(1, w.c_str(), int32_t(w.size()));
}

const std::vector<Entry> ENTRIES = {
    {"aardvark", false}, {"abacus", false}, {"abaci", false},
    {"glint", false},    {"glinted", false}, {"glinting", false},
    {"ocher", false},    {"pompeii", true},  {"pompeii's", true},
    {"scotty", true},    {"sundial", false}, {"sundials", false},
    {"zygote", false},
};

std::vector<Entry> sorted(std::vector<Entry> v) {
    // Sorting is needed because ENTRIES lists "abacus" before "abaci", while the format wants byte
    // order. strcmp also puts "pompeii" before "pompeii's".
    std::sort(v.begin(), v.end(), [](const Entry& a, const Entry& b) { return std::strcmp(a.word, b.word) < 0; });
    return v;
}

class KnownTest : public ::testing::Test {
protected:
    void TearDown() override { resetKnownSets(); }
};

TEST_F(KnownTest, EveryWordIsFoundWhateverTheBlockSizeAndOthersAreNot) {
    // The 13 words make 13, 5, 4 and 1 blocks. A block size of 256 also exercises the high byte of
    // that header field, as its low byte is then 0.
    const std::vector<Entry> entries = sorted(ENTRIES);
    // One word a block, blocks of 3 (words at both ends of blocks), and one block.
    for (uint16_t blockWords : {1, 3, 4, 256}) {
        std::vector<uint8_t> blob = encode(entries, blockWords);
        ASSERT_TRUE(adoptKnownSet(1, blob.data(), blob.size(), false)) << blockWords;
        EXPECT_EQ(knownSetWordCount(1), int32_t(entries.size()));
        for (const Entry& e : entries)
            EXPECT_EQ(find(e.word), e.name ? KnownSpelling::Capitalised : KnownSpelling::AnyCase)
                << e.word << " in blocks of " << blockWords;
        // These misses sit close to real entries: cut short, extended, or with a last letter
        // changed. "a" sorts before the first word and "zz" after the last. "Glinted" shows that
        // the lookup wants lower case.
        for (const char* w : {"a", "aardvar", "aardvarks", "abac", "glin", "glintedx", "glintes", "pompei",
                              "scott", "sundialz", "zygotes", "zz", "teh", "Glinted", "glint'"})
            EXPECT_EQ(find(w), KnownSpelling::Unknown) << w << " in blocks of " << blockWords;
        // The length argument decides what is looked up, not the terminator: length 0 finds
        // nothing even though the text is a known word.
        EXPECT_EQ(findKnownSpelling(1, u"glinted", 0), KnownSpelling::Unknown);
        EXPECT_EQ(findKnownSpelling(0, u"glinted", 7), KnownSpelling::Unknown); // the other language has none
        resetKnownSets();
    }
}

TEST_F(KnownTest, ADamagedHeaderIsRefusedAndTheSetInUseKept) {
    const std::vector<uint8_t> good = encode(sorted(ENTRIES), 4);
    ASSERT_TRUE(adoptKnownSet(1, good.data(), good.size(), false));
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
    };
    // Each case changes one byte of a set whose header says 4 words a block, 13 words, 4 blocks
    // and 92 text bytes. A 1 at byte 7 makes 260 words a block. Byte 24 is the low byte of the
    // second offset, 26, so a 0 there repeats the first offset. Byte 31 is the top byte of the
    // third.
    const Case cases[] = {
        {"magic", 0, 'X'},
        {"version", 4, 2},
        {"no words a block", 6, 0},
        {"too many words a block", 7, 1},
        {"word count", 8, 99},
        {"block count", 12, 9},
        {"text bytes", 16, 7},
        {"first offset not 0", 20, 1},
        {"offsets not rising", 24, 0},
        {"offset past the text", 31, 0x7F},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        EXPECT_FALSE(adoptKnownSet(1, bad.data(), bad.size(), false)) << c.what;
    }
    std::vector<uint8_t> zeroWords = encode({}, 4);
    EXPECT_FALSE(adoptKnownSet(1, zeroWords.data(), zeroWords.size(), false));
    EXPECT_FALSE(adoptKnownSet(1, good.data(), good.size() - 1, false)); // cut short
    // One byte short of the fixed header, so its fields cannot all be read.
    EXPECT_FALSE(adoptKnownSet(1, good.data(), 19, false));
    EXPECT_FALSE(adoptKnownSet(1, nullptr, 0, false));
    EXPECT_FALSE(adoptKnownSet(2, good.data(), good.size(), false));
    EXPECT_EQ(find("glinted"), KnownSpelling::AnyCase); // the good set is still in use
}

TEST_F(KnownTest, DamagedBlocksGiveNoAnswerButStayInside) {
    const std::vector<Entry> entries = sorted(ENTRIES);
    const std::vector<uint8_t> good = encode(entries, 4);
    const size_t text = 20 + 4 * 4;
    // Every byte of the text in turn made a long shared length, a missing word
    // end or a letter: lookups of every word and of others must stay inside
    // the set (the sanitizers' build catches a read past it).
    for (size_t at = text; at < good.size(); ++at)
        for (uint8_t value : {uint8_t(31), uint8_t('z'), uint8_t(0)}) {
            std::vector<uint8_t> bad = good; // of its exact size: a read past it is caught
            bad[at] = value;
            // Adoption succeeds because it does not look inside the blocks. The lookup therefore
            // has to cope with whatever the text holds.
            ASSERT_TRUE(adoptKnownSet(1, bad.data(), bad.size(), false));
            for (const Entry& e : entries) (void)find(e.word);
            (void)find("zzzz");
            resetKnownSets();
        }
    // A set ending inside a word.
    std::vector<uint8_t> cut = good;
    cut.pop_back();
    // The header's text size is lowered to match, or the set would be refused as cut short. Only
    // the last block, which holds just "zygote", loses its end byte; "glinted" starts the second
    // block and is still found.
    put32(cut, 16, uint32_t(cut.size() - text));
    ASSERT_TRUE(adoptKnownSet(1, cut.data(), cut.size(), false));
    EXPECT_EQ(find("zygote"), KnownSpelling::Unknown);
    EXPECT_EQ(find("glinted"), KnownSpelling::AnyCase);
}

TEST_F(KnownTest, TheBuiltInEnglishSetHoldsRareWordsAndNamesButNoListWordOrTypo) {
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/known_en.bin", std::ios::binary);
    if (!f) GTEST_SKIP() << "no built-in English known set";
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> blob((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(adoptKnownSet(1, blob.data(), blob.size(), false));
    EXPECT_GT(knownSetWordCount(1), 50000);
    for (const char* w : {"glinted", "sundials", "unsmilingly", "draughty", "ocher", "tunneled"})
        EXPECT_EQ(find(w), KnownSpelling::AnyCase) << w;
    for (const char* w : {"scotty", "pompeii"}) EXPECT_EQ(find(w), KnownSpelling::Capitalised) << w;
    // In the list already, misspelt, or a possessive of a known word.
    for (const char* w : {"the", "teh", "recieve", "thier", "glinted's"}) EXPECT_EQ(find(w), KnownSpelling::Unknown) << w;
}

TEST_F(KnownTest, TheBuiltInIndonesianSetHoldsDerivedFormsButNoListWordOrTypo) {
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/known_id.bin", std::ios::binary);
    if (!f) GTEST_SKIP() << "no built-in Indonesian known set";
    std::vector<uint8_t> blob((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_TRUE(adoptKnownSet(0, blob.data(), blob.size(), false));
    EXPECT_GT(knownSetWordCount(0), 50000);
    // The shared find is tied to language 1, so this test needs its own lookup for language 0.
    auto findId = [](const char* s) {
        std::u16string w(s, s + std::strlen(s));
        return findKnownSpelling(0, w.c_str(), int32_t(w.size()));
    };
    for (const char* w : {"pengecekan", "variatif", "bersantap", "lesehan"}) EXPECT_EQ(findId(w), KnownSpelling::AnyCase) << w;
    // In the list already, misspelt, or a possessive of a known word.
    for (const char* w : {"yang", "tidka", "lesehannya"}) EXPECT_EQ(findId(w), KnownSpelling::Unknown) << w;
}

} // namespace
