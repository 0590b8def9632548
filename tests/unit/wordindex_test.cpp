// The word index carried in the executable: the committed files are what the
// lists make, a carried index is taken only for the list it was made from,
// and it answers as the index built at run time.
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/text.h"
#include "predict/index.h"
#include "tests/fake/fixture.h"
#include "tests/fake/reference_scans.h"

namespace {

std::vector<uint8_t> readData(const std::string& name) {
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

void parse(int language, const std::string& s) {
    parseWordList(language, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// The carried form of a list's index, made the way the build's tool makes it.
std::vector<uint8_t> carriedIndexOf(const std::string& words) {
    parse(0, words);
    std::vector<uint8_t> blob = serializeWordIndex(0);
    resetDictionaries();
    dropWordIndexes();
    return blob;
}

struct Answers {
    std::vector<int32_t> values;
    bool operator==(const Answers&) const = default;
};

// Completions of every one- and two-letter prefix and of some longer ones,
// exact lookups and corrections of the given words.
Answers ask(int language, const std::vector<std::u16string>& words) {
    Answers a;
    std::vector<std::u16string> prefixes;
    for (char16_t c = u'\''; c <= u'z'; c = c == u'\'' ? u'a' : char16_t(c + 1)) {
        prefixes.push_back(std::u16string(1, c));
        for (char16_t d = u'a'; d <= u'z'; ++d) prefixes.push_back(std::u16string{c, d});
    }
    for (const auto& w : words) prefixes.push_back(w.substr(0, (w.size() + 1) / 2));
    for (const auto& p : prefixes) {
        int32_t out[3] = {-1, -1, -1};
        int32_t n = findCompletions(language, p.c_str(), int32_t(p.size()), out);
        a.values.insert(a.values.end(), {n, out[0], out[1], out[2]});
    }
    for (const auto& w : words) {
        a.values.push_back(findExactWord(language, w.c_str()));
        if (w.size() >= 3 && w.size() <= 31 && findExactWord(language, w.c_str()) < 0)
            a.values.push_back(findNearestWord(language, w.c_str(), w.size() <= 5 ? 1 : 2));
    }
    return a;
}

// Some list words, each with a typo a user makes (a unit left out, doubled,
// swapped with the next), and made-up words.
std::vector<std::u16string> probesOf(int language) {
    std::vector<std::u16string> out = {u"qzxj", u"sterentian", u"electrocardiographse", u"recieve", u"teh"};
    const WordList& l = wordLists[language];
    for (int i = 0; i < l.wordCount; i += 211) {
        std::u16string w = l.word(i);
        out.push_back(w);
        size_t k = w.size() / 2;
        out.push_back(w.substr(0, k) + w.substr(k + 1));
        out.push_back(w.substr(0, k + 1) + w.substr(k));
        if (k + 1 < w.size()) out.push_back(w.substr(0, k) + w[k + 1] + w[k] + w.substr(k + 2));
    }
    return out;
}

class WordIndexTest : public ProgramTest {};

TEST_F(WordIndexTest, CommittedIndexesAreWhatTheListsMake) {
    const char* names[][2] = {{"words_id.txt", "wordindex_id.bin"}, {"words_en.txt", "wordindex_en.bin"}};
    for (auto& n : names) {
        std::vector<uint8_t> words = readData(n[0]);
        ASSERT_GT(parseWordList(0, words.data(), words.size()), 0) << n[0];
        std::vector<uint8_t> made = serializeWordIndex(0);
        EXPECT_TRUE(made == readData(n[1]))
            << "data/" << n[1] << " is not what data/" << n[0] << " makes; rebuild it with "
            << "qp_wordindex data/" << n[0] << " data/" << n[1] << " (tools/dictbuild)";
        resetDictionaries();
        dropWordIndexes();
    }
}

TEST_F(WordIndexTest, LoaderTakesTheBuiltInIndexAndItAnswersAsABuiltOne) {
    const char* names[][3] = {{"words_id.txt", "wordindex_id.bin"}, {"words_en.txt", "wordindex_en.bin"}};
    for (int language = 0; language < languageCount; ++language) {
        fake::resources[resourceId(ResourceKind::Words, language)] = readData(names[language][0]);
        fake::resources[resourceId(ResourceKind::WordIndex, language)] = readData(names[language][1]);
        loadWordList(language);
        ASSERT_TRUE(wordIndexCarried(language)) << language;
        std::vector<std::u16string> probes = probesOf(language);
        Answers carried = ask(language, probes);
        dropWordIndexes(); // built again on the next lookup
        Answers built = ask(language, probes);
        EXPECT_FALSE(wordIndexCarried(language));
        EXPECT_TRUE(carried == built) << language;
        // A few corrections against the plain scan as well.
        for (const char16_t* w : {u"recieve", u"sterentian", u"teh"}) {
            const int d = u16len(w) <= 5 ? 1 : 2;
            EXPECT_EQ(findNearestWord(language, w, d), linearNearest(language, w, d));
        }
    }
}

// The candidates a correction weighs are exactly those a scan of the list
// finds: every word within reach, by distance, then in index order.
TEST_F(WordIndexTest, CorrectionCandidatesAreThoseOfAPlainScan) {
    auto check = [](int language, const std::u16string& w, const char* what) {
        if (w.size() < 3 || w.size() > 31 || findExactWord(language, w.c_str()) >= 0) return;
        const int d = w.size() <= 5 ? 1 : 2;
        CorrectionCandidate found[512];
        const int32_t count = findCorrectionCandidates(language, w.c_str(), d, found, 512);
        std::vector<std::pair<int32_t, int32_t>> got;
        for (int32_t k = 0; k < count; ++k) got.emplace_back(found[k].word, found[k].distance);
        EXPECT_EQ(got, linearCandidates(language, w.c_str(), d)) << what << " " << std::string(w.begin(), w.end());
    };
    // Letters past Latin-1 and repeated ones, swaps, a word at the longest.
    parse(1, "r\u00e9sum\u00e9\nresume\nna\u00efve\nsa\u0161a\u0161a\nsasasa\nbookkeeper\nbokeeper\n"
             "abcdefghijklmnopqrstuvwxyzabcde\nbetween\nbetwene\ntweeb\nmississippi\nmisisipi\n");
    for (const char16_t* w : {u"resumee", u"r\u00e9sume", u"naiv\u00e9", u"sa\u0161asa", u"\u0161asasa",
                              u"bookeeper", u"bokkeeper", u"abcdefghijklmnopqrstuvwxyzabced",
                              u"abcdefghijklmnopqrstuvwxyzabc", u"betwen", u"bewteen", u"ebtween", u"mississipi",
                              u"missisippi", u"misssissippi", u"xyzxyz"})
        check(1, w, "small list");
    resetDictionaries();
    dropWordIndexes();
    const char* names[] = {"words_id.txt", "words_en.txt"};
    for (int language = 0; language < languageCount; ++language) {
        std::vector<uint8_t> words = readData(names[language]);
        ASSERT_GT(parseWordList(language, words.data(), words.size()), 0);
        const WordList& l = wordLists[language];
        for (int i = 0; i < l.wordCount; i += 2999) {
            const std::u16string w = l.word(i);
            const size_t k = w.size() / 2;
            check(language, w.substr(0, k) + w.substr(k + 1), names[language]);
            if (k + 2 < w.size()) check(language, w.substr(0, k) + w[k + 1] + w[k] + w.substr(k + 2), names[language]);
            check(language, w.substr(0, k) + u"q" + w.substr(k + 1) + u"x", names[language]);
        }
    }
}

TEST_F(WordIndexTest, CarriedIndexIsRefusedForAnotherListOrAMalformedBlock) {
    const std::string list = "then\nthat\nthe\nthere\nthey\nother\nhello\nhelp\n";
    const std::vector<uint8_t> good = carriedIndexOf(list);
    ASSERT_GT(good.size(), 32u);
    auto edited = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    const size_t bucketsAt = 32 + 16 + 96 + 32; // header, 8 sorted indices, 16 Top3 nodes, 8 text places
    struct Case {
        const char* what;
        std::string words;
        std::vector<uint8_t> blob;
        bool taken;
    };
    const Case cases[] = {
        {"its own list", list, good, true},
        {"another list of as many words", "then\nthat\nthe\nthere\nthey\nother\nhello\nhelps\n", good, false},
        {"the same words in another order", "that\nthen\nthe\nthere\nthey\nother\nhello\nhelp\n", good, false},
        {"one word more", list + "zoo\n", good, false},
        {"cut short", list, std::vector<uint8_t>(good.begin(), good.end() - 4), false},
        {"another magic", list, edited(0, 'X'), false},
        {"another version", list, edited(4, 2), false},
        {"a sorted index past the list", list, edited(32, 8), false},
        {"a word's place past the text", list, edited(32 + 16 + 96 + 1, 1), false},
        {"buckets out of order", list, edited(bucketsAt + 4, 0xFF), false},
    };
    for (const auto& c : cases) {
        resetDictionaries();
        dropWordIndexes();
        parse(1, c.words);
        EXPECT_EQ(adoptWordIndex(1, c.blob.data(), c.blob.size()), c.taken) << c.what;
        EXPECT_EQ(wordIndexCarried(1), c.taken) << c.what;
        // Taken or not, the lookups answer for the list as loaded.
        const WordList& l = wordLists[1];
        for (int i = 0; i < l.wordCount; ++i) {
            int first = 0;
            while (!u16eq(l.word(first), l.word(i))) ++first;
            EXPECT_EQ(findExactWord(1, l.word(i)), first) << c.what;
        }
        EXPECT_EQ(findNearestWord(1, u"helo", 1), linearNearest(1, u"helo", 1)) << c.what;
    }
    // A block that does not start on a 4-byte boundary is not read in place.
    resetDictionaries();
    parse(1, list);
    std::vector<uint8_t> shifted(good.size() + 1);
    std::copy(good.begin(), good.end(), shifted.begin() + 1);
    EXPECT_FALSE(adoptWordIndex(1, shifted.data() + 1, good.size()));
}

TEST_F(WordIndexTest, ListFromTheFileNeverUsesAnIndexMadeForAnother) {
    // The built-in list is unusable, so the file beside the executable is
    // read; the built-in index was made for other words of the same count.
    fake::resources[101] = bytes("123\n");
    fake::resources[105] = carriedIndexOf("aa\nbb\n");
    fake::files[u"C:\\Program Files\\Quillpane\\words_id.txt"] = bytes("bb\naa\n");
    loadWordList(0);
    ASSERT_EQ(wordLists[0].wordCount, 2);
    EXPECT_FALSE(wordIndexCarried(0));
    EXPECT_EQ(findExactWord(0, u"aa"), 1);
    EXPECT_EQ(findExactWord(0, u"bb"), 0);
}

} // namespace
