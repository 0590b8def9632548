// Languages as data: the table's rows against the resource script's list, and
// a third language added as a row with its data, met by start-up, the
// language switch, the settings, the learned files and the engine's rules.
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "app/commands.h"
#include "app/learnstore.h"
#include "app/settings.h"
#include "predict/languages.h"
#include "predict/typed.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "tests/fake/fixture.h"

namespace {

class LanguagesTest : public ProgramTest {};

std::vector<uint8_t> bytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// A test language: its own resource ids, no rules of its writing.
const Language TESTISH = {"xx", u"Testish", u"XX", {201, 202, 203, 204, 205, 206}, {}};

std::u16string languageKeyLabel() {
    buildKeyTable();
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].command == Command::SwitchLanguage) return keyTable.keys[i].label;
    return u"(no key)";
}

} // namespace

// The executable carries each language's files under the ids its row names:
// the build's list (CMakeLists.txt) and the table must not drift apart.
TEST_F(LanguagesTest, ResourceScriptListsTheTableRows) {
    std::ifstream f(std::string(QP_SOURCE_DIR) + "/CMakeLists.txt");
    std::stringstream all;
    all << f.rdbuf();
    const std::string text = all.str();
    const size_t at = text.find("set(QP_LANGUAGE_ROWS");
    ASSERT_NE(at, std::string::npos);
    const std::string block = text.substr(at, text.find(')', at) - at);
    std::regex row("\"([a-z]+)((?: [0-9]+){" + std::to_string(RESOURCE_KINDS) + "})\"");
    int rows = 0;
    for (auto m = std::sregex_iterator(block.begin(), block.end(), row); m != std::sregex_iterator(); ++m, ++rows) {
        ASSERT_LT(rows, languageCount);
        EXPECT_EQ((*m)[1].str(), languageTable[rows].code);
        std::istringstream ids((*m)[2].str());
        for (int k = 0; k < RESOURCE_KINDS; ++k) {
            int id = 0;
            ids >> id;
            EXPECT_EQ(id, resourceId(ResourceKind(k), rows)) << languageTable[rows].code << " kind " << k;
        }
    }
    EXPECT_EQ(rows, languageCount);
}

// The shipped ids are the program's own (101 + language for the lists, 103 +
// language for the pairs) and no two rows or kinds share one.
TEST_F(LanguagesTest, ResourceIdsByKindAndLanguage) {
    EXPECT_EQ(languageByCode("id"), 0);
    EXPECT_EQ(languageByCode("en"), 1);
    EXPECT_EQ(resourceId(ResourceKind::Words, 0), 101);
    EXPECT_EQ(resourceId(ResourceKind::Words, 1), 102);
    EXPECT_EQ(resourceId(ResourceKind::Bigrams, 0), 103);
    EXPECT_EQ(resourceId(ResourceKind::Bigrams, 1), 104);
    ASSERT_EQ(addLanguage(TESTISH), 2);
    std::set<int> ids;
    for (int l = 0; l < languageCount; ++l)
        for (int k = 0; k < RESOURCE_KINDS; ++k) EXPECT_TRUE(ids.insert(resourceId(ResourceKind(k), l)).second);
    EXPECT_EQ(resourceId(ResourceKind::Words, 3), 0); // no such row
    char16_t name[32];
    ASSERT_TRUE(languageFileName(ResourceKind::SoundIndex, 2, name, 32));
    EXPECT_EQ(std::u16string(name), u"soundindex_xx.bin");
    EXPECT_FALSE(languageFileName(ResourceKind::Words, 2, name, 8)); // "words_xx.txt" needs 13
    EXPECT_EQ(name[0], 0);
    while (addLanguage(TESTISH) >= 0) {}
    EXPECT_EQ(languageCount, LANGUAGE_CAPACITY);
}

// A third language is a row and its data: start-up loads it from its own
// resources (not the Indonesian pairs' number), the switch cycles through all
// three, the key shows its label, "Lang" keeps it, its learned words get their
// own file, and none of the other languages' rules apply to it.
TEST_F(LanguagesTest, AThirdLanguageIsARowAndItsData) {
    ASSERT_EQ(addLanguage(TESTISH), 2);
    fake::resources[101] = bytes("aku\n");
    fake::resources[102] = bytes("the\n");
    fake::resources[201] = bytes("i\nsatu\ndua\n");
    const uint8_t pairs[] = {1, 0, 2, 0};
    fake::resources[202] = std::vector<uint8_t>(pairs, pairs + 4);
    loadLanguageData();
    ASSERT_TRUE(isWordListUsable(2));
    EXPECT_EQ(wordLists[2].wordCount, 3);
    EXPECT_EQ(bigramTables[2].pairCount, 1);
    EXPECT_EQ(bigramTables[0].pairs, nullptr); // 101 + 2 would have been the Indonesian pairs' 103

    app.language = 0;
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        runCommand(Command::SwitchLanguage);
        seen.push_back(app.language);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    app.language = 2;
    EXPECT_EQ(languageKeyLabel(), u"XX");

    saveSettings();
    app.language = 0;
    loadSettings();
    EXPECT_EQ(app.language, 2);

    char16_t path[LEARN_PATH_UNITS];
    fake::localAppData = u"C:\\Users\\u\\AppData\\Local";
    ASSERT_TRUE(learnedFilePath(2, 0, path));
    EXPECT_EQ(std::u16string(path), u"C:\\Users\\u\\AppData\\Local\\Quillpane\\learned_xx.qpl");

    // English's I is English's: the test language writes i as typed.
    engineSettings.language = 2;
    engineSettings.autoCaps = true;
    EXPECT_FALSE(pronounCapitalised());
    engineSettings.language = 1;
    EXPECT_TRUE(pronounCapitalised());
}

// Without the row, a "Lang" naming it is out of the table: Indonesian, as any
// value but 0 and 1 always was; a language whose data is missing is passed over.
TEST_F(LanguagesTest, LangOutsideTheTableAndMissingDataArePassedOver) {
    fake::regSetDword(u"Lang", 2);
    loadSettings();
    EXPECT_EQ(app.language, 0);
    ASSERT_EQ(addLanguage(TESTISH), 2);
    fake::resources[101] = bytes("aku\n");
    fake::resources[201] = bytes("satu\n");
    loadLanguageData(); // no English list
    app.language = 0;
    runCommand(Command::SwitchLanguage);
    EXPECT_EQ(app.language, 2);
    runCommand(Command::SwitchLanguage);
    EXPECT_EQ(app.language, 0);
    EXPECT_EQ(firstUsableLanguage(), 0);
    EXPECT_EQ(nextUsableLanguage(-1), 0);
}
