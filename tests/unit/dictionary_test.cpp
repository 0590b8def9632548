// The word-list parser's rules, the bigram size and index rules, resources
// before files, and the successor lookup.
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "base/text.h"
#include "tests/fake/fixture.h"

namespace {

// Checks how word lists and bigram tables are turned from raw bytes into the shared wordLists and
// bigramTables, and what findSuccessors reads from them. The small cases feed bytes straight to
// the parser or plant them in the fake resources and files, then call the loaders and look at the
// tables and at which files were opened. Word lists use ids 101 and 102, bigram tables 103 and
// 104, for languages 0 and 1. Bigram records hold word indices, so a change in which lines the
// parser accepts shifts the meaning of every record. The last tests run the same code over the
// real data and skip when it is absent.
class DictionaryTest : public ProgramTest {
protected:
    static std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }
    // Parses into list 0 and returns the number of accepted words, so a test can compare that
    // count with the lines it wrote.
    int parse(const std::string& s) {
        return parseWordList(0, reinterpret_cast<const uint8_t*>(s.data()), s.size());
    }
    std::u16string word(int i, int language = 0) { return wordLists[language].word(i); }
    // Encodes each pair as two little-endian 16-bit numbers, previous word first: 60000 is 0xEA60
    // and becomes the bytes 60 EA. A record is therefore 4 bytes.
    static std::vector<uint8_t> pairs(std::initializer_list<std::pair<int, int>> list) {
        std::vector<uint8_t> out;
        for (auto [p, n] : list) {
            out.push_back(uint8_t(p & 0xFF));
            out.push_back(uint8_t(p >> 8));
            out.push_back(uint8_t(n & 0xFF));
            out.push_back(uint8_t(n >> 8));
        }
        return out;
    }
    const std::u16string dir = u"C:\\Program Files\\Quillpane\\";
};

TEST_F(DictionaryTest, LinesSeparatorsAndCase) {
    // The word ends at a space, tab or CR and is lower-cased. The empty line and the one starting
    // with a space yield nothing, which leaves four words.
    ASSERT_EQ(parse("aku 1070953\r\nHello\tx\n\n rejected\nrock'n'roll 5\r\nlast"), 4);
    EXPECT_EQ(word(0), u"aku");
    EXPECT_EQ(word(1), u"hello");
    EXPECT_EQ(word(2), u"rock'n'roll");
    EXPECT_EQ(word(3), u"last"); // no LF after the last line
}

TEST_F(DictionaryTest, RejectedLinesTakeNoIndexAndDuplicatesStay) {
    // The accented letter, the digit and the hyphen each reject their whole line. Since café takes
    // no index, Hello becomes word 0 and its lower-case duplicate word 1.
    ASSERT_EQ(parse("caf\xC3\xA9\nb2b\nHello\nhello\nx-ray\n"), 2);
    EXPECT_EQ(word(0), u"hello");
    EXPECT_EQ(word(1), u"hello");
}

TEST_F(DictionaryTest, WordLengthLimit) {
    std::string w31(31, 'a'), w32(32, 'b');
    // A word of 32 letters is dropped whole, not cut to 31, so only the first line counts.
    ASSERT_EQ(parse(w31 + "\n" + w32 + "\n"), 1);
    EXPECT_EQ(word(0).size(), 31u);
}

TEST_F(DictionaryTest, Utf8DecodingRules) {
    // Two- and three-byte sequences that decode to letters are accepted without
    // checking the continuation bytes (overlong forms included).
    EXPECT_EQ(parse("\xC1\xA1" "b\n"), 1);
    // C1 A1 decodes as (1 << 6) + 0x21 = 0x61, the letter a. The literal above is split before the
    // b because b is a hex digit and would otherwise extend the escape.
    EXPECT_EQ(word(0), u"ab");
    resetDictionaries();
    EXPECT_EQ(parse("\xE0\x81\xA1" "\n"), 1);
    EXPECT_EQ(word(0), u"a");
    resetDictionaries();
    // A stray continuation byte, a four-byte lead, a sequence cut by the line end.
    EXPECT_EQ(parse("\x80" "a\n\xF0\x9F\x98\x80\nab\xC3\nab\xE0\x81\n"), 0);
    // The text pointer stays null when no line was accepted, so absence can be told from the list
    // itself.
    EXPECT_EQ(wordLists[0].text, nullptr);
}

TEST_F(DictionaryTest, StopsAt60000Words) {
    std::string s;
    for (int i = 0; i < WORD_LIST_CAPACITY + 5; ++i) {
        int v = i;
        std::string w;
        // Writes i in base 26, lowest digit first, so that the words are distinct and purely
        // letters: 0 gives "a", 25 gives "z" and 26 gives "ab".
        do { w += char('a' + v % 26); v /= 26; } while (v);
        s += w + " 1\n";
    }
    // The five surplus words are ignored and the list is kept, unlike a bigram table with a bad
    // index, which is dropped whole.
    EXPECT_EQ(parse(s), WORD_LIST_CAPACITY);
    EXPECT_EQ(wordLists[0].wordCount, WORD_LIST_CAPACITY);
}

TEST_F(DictionaryTest, NoAcceptableLineLeavesTheListAbsent) {
    EXPECT_EQ(parse(" lead\n123\n\n"), 0);
    EXPECT_FALSE(isWordListUsable(0));
    EXPECT_EQ(parse(""), 0);
    EXPECT_FALSE(isWordListUsable(0));
}

TEST_F(DictionaryTest, ResourceComesBeforeTheFile) {
    fake::resources[101] = bytes("dari\n");
    fake::files[dir + u"words_id.txt"] = bytes("file\n");
    loadWordList(0);
    EXPECT_EQ(word(0), u"dari");
    // A usable resource ends the search before any file is opened.
    EXPECT_TRUE(fake::openedFiles.empty());
}

TEST_F(DictionaryTest, FileBesideTheExecutableWhenTheResourceIsUnusable) {
    fake::resources[102] = bytes("123\n"); // present but yields no word
    fake::files[dir + u"words_en.txt"] = bytes("the 10\nof 5\n");
    loadWordList(1);
    ASSERT_TRUE(isWordListUsable(1));
    EXPECT_EQ(wordLists[1].wordCount, 2);
    EXPECT_EQ(fake::openedFiles.back(), dir + u"words_en.txt");
    // The file was opened, as the line above shows, so a count of 0 means its handle was closed
    // again.
    EXPECT_EQ(fake::openFileCount, 0);
}

TEST_F(DictionaryTest, WordFileSizeLimitsAndShortReads) {
    fake::files[dir + u"words_id.txt"] = bytes("aku\n");
    // The fake reports one byte over the limit while the real content stays small, so the refusal
    // comes from the reported size.
    fake::fileSizeOverride = MAX_WORD_FILE_BYTES + 1;
    loadWordList(0);
    EXPECT_FALSE(isWordListUsable(0));
    fake::fileSizeOverride = 100; // larger than what can be read
    loadWordList(0);
    EXPECT_FALSE(isWordListUsable(0));
    // Back to the true size: the same file now loads, which shows that the two refusals came from
    // the size and the short read.
    fake::fileSizeOverride = -1;
    loadWordList(0);
    EXPECT_TRUE(isWordListUsable(0));
    EXPECT_EQ(fake::openFileCount, 0);
}

TEST_F(DictionaryTest, ExecutableWithoutABackslashUsesTheBareName) {
    fake::exePath = u"Quillpane.exe";
    // With no backslash to cut at, the whole executable path stays as the prefix and the list's
    // name is appended to it directly.
    fake::files[u"Quillpane.exewords_id.txt"] = bytes("x\n");
    loadWordList(0);
    EXPECT_EQ(fake::openedFiles.back(), u"Quillpane.exewords_id.txt");
}

TEST_F(DictionaryTest, BigramSizeRules) {
    struct Case { const char* name; size_t size; bool fromResource; bool loaded; };
    // The size must be a non-zero multiple of 4, and a file may hold at most 4,194,304 bytes,
    // which is 1,048,576 records.
    const Case cases[] = {
        {"6 bytes", 6, false, false},
        {"4,194,308 bytes", 4194308, false, false},
        {"4,194,304 bytes", 4194304, false, true},
        {"empty file", 0, false, false},
        {"large resource", 4194308, true, true}, // resources have no size cap
    };
    for (const auto& c : cases) {
        resetProgramState();
        // Zero bytes form records with index 0, which is in range, so only the size can decide the
        // outcome.
        std::vector<uint8_t> data(c.size, 0);
        if (c.fromResource) fake::resources[103] = data;
        else fake::files[dir + u"bigrams_id.bin"] = data;
        loadBigramTable(0);
        EXPECT_EQ(bigramTables[0].pairs != nullptr, c.loaded) << c.name;
        if (c.loaded) {
            EXPECT_EQ(size_t(bigramTables[0].pairCount), c.size / 4) << c.name;
        }
    }
}

TEST_F(DictionaryTest, ResourceNotAMultipleOf4FallsBackToTheFile) {
    fake::resources[104] = std::vector<uint8_t>(6, 0);
    fake::files[dir + u"bigrams_en.bin"] = pairs({{1, 2}});
    loadBigramTable(1);
    ASSERT_EQ(bigramTables[1].pairCount, 1);
    EXPECT_EQ(bigramTables[1].pairs[0].next, 2);
}

// A resource stays for the program's life, so its records are read where
// they lie; a file's buffer is freed after loading, and a block out of line
// cannot be read in place: those are copied.
TEST_F(DictionaryTest, AResourceTableIsReadInPlaceOthersAreCopied) {
    fake::resources[104] = pairs({{1, 2}, {1, 3}});
    loadBigramTable(1);
    ASSERT_EQ(bigramTables[1].pairCount, 2);
    EXPECT_TRUE(bigramTables[1].inPlace);
    // Equal addresses prove that nothing was copied. The resource block must therefore outlive the
    // table.
    EXPECT_EQ(static_cast<const void*>(bigramTables[1].pairs), static_cast<const void*>(fake::resources[104].data()));
    EXPECT_EQ(bigramTables[1].pairs[1].next, 3);

    fake::resources.erase(104);
    fake::files[dir + u"bigrams_en.bin"] = pairs({{4, 5}});
    loadBigramTable(1);
    ASSERT_EQ(bigramTables[1].pairCount, 1);
    EXPECT_FALSE(bigramTables[1].inPlace);
    EXPECT_EQ(bigramTables[1].pairs[0].next, 5);

    // The extra leading byte puts the 8 bytes of records at an odd address, where 16-bit fields
    // would be misaligned, so the table has to copy them.
    std::vector<uint8_t> outOfLine = pairs({{0, 0}, {6, 7}});
    outOfLine.insert(outOfLine.begin(), 0);
    ASSERT_TRUE(adoptBigramTable(1, outOfLine.data() + 1, 8));
    EXPECT_FALSE(bigramTables[1].inPlace);
    EXPECT_EQ(bigramTables[1].pairs[1].previous, 6);
    EXPECT_EQ(bigramTables[1].pairs[1].next, 7);
}

TEST_F(DictionaryTest, AnIndexAbove59999DropsTheWholeTableEvenABuiltInOne) {
    fake::resources[103] = pairs({{0, 1}, {60000, 2}});
    // A valid file is present, yet it is not used: a bad index ends the load, while a resource of
    // the wrong size falls back to the file.
    fake::files[dir + u"bigrams_id.bin"] = pairs({{0, 1}});
    loadBigramTable(0);
    EXPECT_EQ(bigramTables[0].pairs, nullptr);
    EXPECT_EQ(bigramTables[0].pairCount, 0);
    // 59999 is the highest index a full list of 60000 words can have, so it is accepted in both
    // fields.
    fake::resources[103] = pairs({{59999, 59999}});
    loadBigramTable(0);
    EXPECT_EQ(bigramTables[0].pairCount, 1);
}

TEST_F(DictionaryTest, FindSuccessors) {
    std::string words;
    for (int i = 0; i < 40; ++i) words += "w" + std::string(1, char('a' + i % 26)) + std::string(1, char('a' + i / 26)) + "\n";
    loadTestWords(0, words.c_str());
    // Word 5 has 12 records, two of them beyond the list's 40 words.
    fake::resources[103] = pairs({{1, 9}, {5, 10}, {5, 50}, {5, 11}, {5, 12}, {5, 13}, {5, 59999}, {5, 14},
                                  {5, 15}, {5, 16}, {5, 17}, {5, 18}, {5, 19}, {7, 3}});
    loadBigramTable(0);
    int32_t out[MAX_SUCCESSORS];
    EXPECT_EQ(findSuccessors(app.language, -1, out), 0);
    // Successors 50 and 59999 are skipped because the list has 40 words. Ten remain, 10 to 19, and
    // the result stops after the first eight, in table order.
    ASSERT_EQ(findSuccessors(app.language, 5, out), 8);
    const int32_t expected[] = {10, 11, 12, 13, 14, 15, 16, 17};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(out[i], expected[i]);
    EXPECT_EQ(findSuccessors(app.language, 1, out), 1);
    EXPECT_EQ(findSuccessors(app.language, 7, out), 1);
    // Word 6 lies between recorded words 5 and 7, so the search must not settle for a neighbour.
    EXPECT_EQ(findSuccessors(app.language, 6, out), 0);
    EXPECT_EQ(findSuccessors(app.language, 8, out), 0); // beyond the last record
    app.language = 1;                      // no English data
    EXPECT_EQ(findSuccessors(app.language, 5, out), 0);
}

// The built-in data, through the program's own parser.
static std::vector<uint8_t> readSourceFile(const std::string& name) {
    // Binary mode keeps the bytes as they are on disk. A missing file gives an empty vector, which
    // the callers turn into a skip.
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/data/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

TEST_F(DictionaryTest, BuiltInListsAreLargeAndHoldEverydayWords) {
    for (int language = 0; language < languageCount; ++language) {
        auto data = readSourceFile(language ? "words_en.txt" : "words_id.txt");
        if (data.empty()) GTEST_SKIP() << "built-in data not generated yet";
        int n = parseWordList(language, data.data(), data.size());
        EXPECT_GE(n, 30000) << "language " << language;
        EXPECT_LE(n, WORD_LIST_CAPACITY) << "language " << language;
    }
    std::set<std::u16string> en;
    for (int i = 0; i < wordLists[1].wordCount; ++i) en.insert(wordLists[1].word(i));
    for (const char16_t* w : {u"don't", u"i'm", u"it's", u"can't", u"you're", u"won't", u"didn't", u"that's",
                              u"isn't", u"let's"})
        EXPECT_TRUE(en.count(w)) << std::string(w, w + u16len(w));
    // These are the pieces that splitting contractions at the apostrophe would leave behind, so
    // none may appear as a word.
    for (const char16_t* w : {u"s", u"t", u"'s", u"'t", u"'ll"}) EXPECT_FALSE(en.count(w));
}

TEST_F(DictionaryTest, BuiltInBigramTablesMatchTheirLists) {
    for (int language = 0; language < languageCount; ++language) {
        auto words = readSourceFile(language ? "words_en.txt" : "words_id.txt");
        auto table = readSourceFile(language ? "bigrams_en.bin" : "bigrams_id.bin");
        if (words.empty() || table.empty()) GTEST_SKIP() << "built-in data not generated yet";
        int n = parseWordList(language, words.data(), words.size());
        // The table is served as a resource because files have a size cap and resources do not.
        fake::resources[103 + language] = table;
        loadBigramTable(language);
        const BigramTable& t = bigramTables[language];
        ASSERT_NE(t.pairs, nullptr);
        int run = 0;
        for (int i = 0; i < t.pairCount; ++i) {
            EXPECT_LT(t.pairs[i].previous, n);
            EXPECT_LT(t.pairs[i].next, n);
            if (i > 0) {
                ASSERT_LE(t.pairs[i - 1].previous, t.pairs[i].previous) << "sorted by previous";
                // Counts repeats of the same previous word, starting from 0 at its first record,
                // so a run below the limit means at most that many records. Only neighbours are
                // compared, so the count relies on the sort order asserted above.
                run = t.pairs[i - 1].previous == t.pairs[i].previous ? run + 1 : 0;
            }
            ASSERT_LT(run, MAX_SUGGESTED_SUCCESSORS) << "at most as many successors as the suggestions read";
        }
    }
}

} // namespace
