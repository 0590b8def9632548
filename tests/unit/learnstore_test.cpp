// The personal dictionary's files: where they go, a save by a temporary file
// and a rename, what survives a restart or a save cut short, faulty files set
// aside, when a save happens, and the "Forget" key's two presses.
#include <map>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/learnstore.h"
#include "app/state.h"
#include "app/window.h"
#include "base/text.h"
#include "input/typing.h"
#include "platform/keys.h"
#include "predict/learned.h"
#include "predict/suggest.h"
#include "tests/fake/fixture.h"

namespace {

const std::u16string FOLDER = u"C:\\Users\\user\\AppData\\Local\\Quillpane";
const std::u16string EN_FILE = FOLDER + u"\\learned_en.qpl";
const std::u16string EN_TEMP = FOLDER + u"\\learned_en.qpl.tmp";

class LearnStoreTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        start();
    }
    void start() {
        app.language = 1;
        loadTestWords(1, "the\nhello\nhelp\n");
        loadLearnedWords();
    }
    // The program ends and starts again; only the files stay.
    void restart() {
        const auto files = fake::files;
        resetProgramState();
        fake::files = files;
        start();
    }
    void typeWord(const char16_t* s) {
        for (; *s; ++s) typeCharacter(char16_t(*s | 0x20), *s);
        typeCharacter(u' ', u' ');
    }
    std::vector<uint8_t> bytes(const std::u16string& path) { return fake::files.count(path) ? fake::files[path] : std::vector<uint8_t>{}; }
};

TEST_F(LearnStoreTest, AKeptWordIsSavedAtOnceAndKnownAfterARestart) {
    typeWord(u"helo"); // corrected
    pressVirtualKey(vk::BACK);
    saveLearnedWordsIfDue();
    EXPECT_EQ(fake::fileLog, (std::vector<std::u16string>{u"write " + EN_TEMP, u"replace " + EN_TEMP + u" " + EN_FILE}));
    EXPECT_EQ(fake::folders.count(FOLDER), 1u);
    EXPECT_EQ(fake::files.count(EN_TEMP), 0u);
    EXPECT_EQ(fake::files.count(FOLDER + u"\\learned_id.qpl"), 0u); // nothing learned there

    restart();
    EXPECT_TRUE(isLearnedWord(1, u"helo"));
    fake::clearTrace();
    typeWord(u"helo");
    EXPECT_EQ(fake::keyText().find("down 08"), std::string::npos); // not corrected
}

TEST_F(LearnStoreTest, CountsAreSavedOnceAMinuteAndAtTheEnd) {
    typeWord(u"hello");
    saveLearnedWordsIfDue();
    EXPECT_TRUE(fake::fileLog.empty());
    fake::tick += LEARNED_SAVE_PERIOD_MS;
    saveLearnedWordsIfDue();
    EXPECT_EQ(fake::fileLog.size(), 2u);
    saveLearnedWordsIfDue(); // nothing new
    saveLearnedWords();
    EXPECT_EQ(fake::fileLog.size(), 2u);
    typeWord(u"hello");
    saveLearnedWords();
    EXPECT_EQ(fake::fileLog.size(), 4u);
}

// Counts not yet due are not lost when the keyboard closes or Windows ends the session.
TEST_F(LearnStoreTest, TheEndOfTheProgramOrTheSessionSavesWhatIsPending) {
    for (bool session : {false, true}) {
        resetProgramState();
        start();
        typeWord(u"zorb");
        typeWord(u"zorb");
        saveLearnedWordsIfDue();
        ASSERT_TRUE(fake::fileLog.empty());
        if (session) onEndSession(true, false);
        else onDestroy();
        restart();
        EXPECT_TRUE(isLearnedWord(1, u"zorb")) << (session ? "session end" : "close");
    }
}

// The save stops between the write and the rename, as a kill there would
// stop it: the old file is whole, and is what the next start reads.
TEST_F(LearnStoreTest, ASaveCutShortLeavesTheOldFile) {
    typeWord(u"zorb");
    typeWord(u"zorb");
    saveLearnedWords();
    const std::vector<uint8_t> old = bytes(EN_FILE);
    ASSERT_FALSE(old.empty());
    typeWord(u"quux");
    typeWord(u"quux");
    learnStore.betweenWriteAndRename = [] { fake::moveFails = true; };
    saveLearnedWords();
    EXPECT_EQ(bytes(EN_FILE), old);
    restart();
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    EXPECT_FALSE(isLearnedWord(1, u"quux"));
    // A failed write leaves the old file too.
    typeWord(u"quux");
    typeWord(u"quux");
    fake::writeFails = true;
    saveLearnedWords();
    EXPECT_EQ(bytes(EN_FILE), old);
}

TEST_F(LearnStoreTest, AFaultyFileIsSetAsideAndLearningStartsAfresh) {
    typeWord(u"zorb");
    typeWord(u"zorb");
    saveLearnedWords();
    std::vector<uint8_t> damaged = bytes(EN_FILE);
    damaged[20] ^= 0x55;
    const std::vector<std::vector<uint8_t>> faults = {
        damaged, std::vector<uint8_t>{'M', 'Z', 0, 0}, {}, std::vector<uint8_t>(MAX_LEARNED_FILE_BYTES + 1, 'Q'),
    };
    for (size_t n = 0; n < faults.size(); ++n) {
        fake::files[EN_FILE] = faults[n];
        restart();
        EXPECT_EQ(learnedWordCount(1), 0) << n;
        const std::u16string aside = FOLDER + u"\\learned_en.aside" + char16_t(u'1' + n) + u".qpl";
        EXPECT_EQ(bytes(aside), faults[n]) << n; // kept, under a name of its own
        EXPECT_EQ(fake::files.count(EN_FILE), 0u) << n;
    }
    // Learning goes on in a new file.
    typeWord(u"quux");
    typeWord(u"quux");
    saveLearnedWords();
    restart();
    EXPECT_TRUE(isLearnedWord(1, u"quux"));
}

TEST_F(LearnStoreTest, AFileThatCannotBeSetAsideIsNotSavedOver) {
    for (int n = 1; n <= LEARNED_ASIDE_NAMES; ++n)
        fake::files[FOLDER + u"\\learned_en.aside" + char16_t(u'0' + n) + u".qpl"] = {1};
    fake::files[EN_FILE] = {'b', 'a', 'd'};
    restart();
    typeWord(u"zorb");
    typeWord(u"zorb");
    pressVirtualKey(vk::BACK);
    saveLearnedWords();
    EXPECT_EQ(bytes(EN_FILE), (std::vector<uint8_t>{'b', 'a', 'd'}));
}

// Only the system's folder and the file's own constant name make a path.
TEST_F(LearnStoreTest, NoFileOutsideAPlainFolderOfTheSystems) {
    const std::u16string refused[] = {
        u"",                                   // the system names none
        u"AppData\\Local",                     // relative
        u"C:\\Users\\..\\Windows",             // a parent step
        u"\\\\?\\C:\\Users\\user",             // a device path
        u"C:/Users/user",                      // other separators
        u"C:\\Users\\user\\" + std::u16string(240, u'a'), // too long for the file's name
    };
    for (const std::u16string& folder : refused) {
        resetProgramState();
        fake::localAppData = folder;
        start();
        typeWord(u"zorb");
        typeWord(u"zorb");
        saveLearnedWords();
        EXPECT_TRUE(fake::files.empty()) << std::string(folder.begin(), folder.end());
        EXPECT_TRUE(fake::openedFiles.empty());
    }
    resetProgramState();
    fake::localAppData = u"\\\\server\\home\\";
    char16_t path[LEARN_PATH_UNITS];
    ASSERT_TRUE(learnedFilePath(0, 3, path));
    EXPECT_EQ(std::u16string(path), u"\\\\server\\home\\Quillpane\\learned_id.aside3.qpl");
}

TEST_F(LearnStoreTest, ForgetAsksFirstThenClearsAndSaves) {
    typeWord(u"zorb");
    typeWord(u"zorb");
    saveLearnedWords();
    runCommand(Command::ForgetLearned);
    EXPECT_EQ(app.forgetArmed, 1);
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    runCommand(Command::ScaleUp); // any other command takes the question back
    EXPECT_EQ(app.forgetArmed, 0);
    runCommand(Command::ForgetLearned);
    runCommand(Command::ForgetLearned);
    EXPECT_EQ(app.forgetArmed, 0);
    EXPECT_FALSE(isLearnedWord(1, u"zorb"));
    // The key says it is done until the next press.
    auto forgetLabel = []() {
        for (int i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].command == Command::ForgetLearned) return std::u16string(keyTable.keys[i].label);
        return std::u16string();
    };
    EXPECT_EQ(forgetLabel(), u"Cleared");
    runCommand(Command::None);
    EXPECT_EQ(forgetLabel(), u"Forget");
    restart();
    EXPECT_FALSE(isLearnedWord(1, u"zorb"));
    EXPECT_EQ(fake::files.count(EN_FILE), 1u); // an empty dictionary, not a deleted file
}

TEST_F(LearnStoreTest, TheLearnSwitchStopsLearningAndKeepsWhatWasLearned) {
    typeWord(u"zorb");
    typeWord(u"zorb");
    runCommand(Command::ToggleLearning);
    EXPECT_EQ(app.learnEnabled, 0);
    uint32_t stored = 1;
    EXPECT_TRUE(fake::regDword(u"Learn", &stored));
    EXPECT_EQ(stored, 0u);
    typeWord(u"quux");
    typeWord(u"quux");
    runCommand(Command::ToggleLearning);
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    EXPECT_FALSE(isLearnedWord(1, u"quux"));
}

} // namespace
