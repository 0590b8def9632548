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
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "surface/view.h"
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
    void restart(void (*beforeStart)() = nullptr) {
        const auto files = fake::files;
        resetProgramState();
        fake::files = files;
        if (beforeStart) beforeStart();
        start();
    }
    void typeWord(const char16_t* s) {
        for (; *s; ++s) typeCharacter(char16_t(*s | 0x20), *s);
        typeCharacter(u' ', u' ');
    }
    std::vector<uint8_t> bytes(const std::u16string& path) { return fake::files.count(path) ? fake::files[path] : std::vector<uint8_t>{}; }
    // What the file holds, read as the next start would.
    uint32_t countInFile(const char16_t* word) {
        const std::vector<uint8_t> file = bytes(EN_FILE);
        LearningState saved = learning;
        learning = LearningState{};
        uint32_t count = 0;
        if (readLearnedWords(1, file.data(), file.size()) == LearnedRead::Ok && learning.tables[1]) {
            for (int32_t i = 0; i < learning.tables[1]->wordCount; ++i)
                if (std::u16string(learning.tables[1]->words[i].text) == word) count = learning.tables[1]->words[i].count;
        }
        resetLearning();
        learning = saved;
        return count;
    }
};

// A second keyboard of the same user (another session on the same profile):
// its own learning and store, the same files. swap() trades the one running
// for the other.
struct OtherKeyboard {
    LearningState learning;
    LearnStore store;
    int process = 1;
    void swap() {
        std::swap(::learning, learning);
        std::swap(::learnStore, store);
        std::swap(fake::process, process);
    }
    ~OtherKeyboard() {
        for (LearnedTables* t : learning.tables) std::free(t);
    }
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

// Nine set-aside names taken: the file stays, nothing is saved over it, and
// the keyboard says so until tapped; Forget clears the copies and the file.
TEST_F(LearnStoreTest, AFileThatCannotBeSetAsideIsNotSavedOverAndTheUserIsTold) {
    auto aside = [](int n) { return FOLDER + u"\\learned_en.aside" + char16_t(u'0' + n) + u".qpl"; };
    for (int n = 1; n <= LEARNED_ASIDE_NAMES; ++n) fake::files[aside(n)] = {1};
    fake::files[EN_FILE] = {'b', 'a', 'd'};
    fake::files[EN_TEMP] = {'Q', 'P'}; // left by a save cut short
    restart();
    EXPECT_EQ(app.learnNotice, 1);
    EXPECT_TRUE(currentViewFacts().notice);
    typeWord(u"zorb");
    typeWord(u"zorb");
    pressVirtualKey(vk::BACK);
    saveLearnedWords();
    fake::tick += LEARNED_RETRY_MS;
    learnedFilesTick();
    EXPECT_EQ(bytes(EN_FILE), (std::vector<uint8_t>{'b', 'a', 'd'}));
    EXPECT_EQ(app.learnNotice, 1);

    // A tap on the banner takes the notice away; the retries keep it away.
    app.mainWindow = fake::ownWindow = reinterpret_cast<plat::Window>(0x100);
    buildKeyTable();
    int32_t banner = -1;
    for (int32_t k = 0; k < keyTable.keyCount; ++k)
        if (keyTable.keys[k].kind == Banner) banner = k;
    ASSERT_GE(banner, 0);
    runKeyPress(banner);
    EXPECT_EQ(app.learnNotice, 2);
    fake::tick += LEARNED_RETRY_MS;
    learnedFilesTick();
    EXPECT_EQ(app.learnNotice, 2);

    runCommand(Command::ForgetLearned);
    runCommand(Command::ForgetLearned);
    for (int n = 1; n <= LEARNED_ASIDE_NAMES; ++n) EXPECT_EQ(fake::files.count(aside(n)), 0u) << n;
    EXPECT_EQ(fake::files.count(EN_TEMP), 0u);
    EXPECT_EQ(app.learnNotice, 0);
    typeWord(u"quux");
    typeWord(u"quux");
    saveLearnedWords();
    restart();
    EXPECT_TRUE(isLearnedWord(1, u"quux"));
    EXPECT_FALSE(isLearnedWord(1, u"zorb"));
}

// Another program holds the file open: it is there, not absent. Learning
// goes on in memory, the file is never written over before it is read, and
// what it held is merged in once it reads.
TEST_F(LearnStoreTest, AFileHeldByAnotherProgramIsNeverWrittenOverAndMergedOnceItReads) {
    typeWord(u"helo"); // corrected, then kept
    pressVirtualKey(vk::BACK);
    saveLearnedWordsIfDue();
    const std::vector<uint8_t> kept = bytes(EN_FILE);
    for (bool releasedBeforeTheSave : {false, true}) {
        fake::files[EN_FILE] = kept;
        restart([] { fake::unreadableFiles.insert(EN_FILE); });
        EXPECT_FALSE(isLearnedWord(1, u"helo"));
        EXPECT_EQ(fake::files.count(FOLDER + u"\\learned_en.aside1.qpl"), 0u); // not taken for damaged
        typeWord(u"teh");
        pressVirtualKey(vk::BACK);
        if (releasedBeforeTheSave) fake::unreadableFiles.clear();
        saveLearnedWordsIfDue();
        onDestroy();
        EXPECT_EQ(bytes(EN_FILE) == kept, !releasedBeforeTheSave);
        // Still held: the background retry reads it once it is let go.
        fake::unreadableFiles.clear();
        fake::tick += LEARNED_RETRY_MS;
        learnedFilesTick();
        EXPECT_TRUE(isLearnedWord(1, u"helo")) << releasedBeforeTheSave;
        EXPECT_TRUE(isLearnedWord(1, u"teh"));
        restart();
        EXPECT_TRUE(isLearnedWord(1, u"helo")) << releasedBeforeTheSave;
        EXPECT_TRUE(isLearnedWord(1, u"teh")) << releasedBeforeTheSave;
    }
    // A read cut short is a file being changed: tried again, not set aside.
    static size_t fileSize;
    fileSize = bytes(EN_FILE).size();
    restart([] { fake::fileSizeOverride = int64_t(fileSize) + 10; });
    EXPECT_EQ(fake::files.count(FOLDER + u"\\learned_en.aside1.qpl"), 0u);
    EXPECT_TRUE(learnStore.unread[1]);
    fake::fileSizeOverride = -1;
    fake::tick += LEARNED_RETRY_MS;
    learnedFilesTick();
    EXPECT_TRUE(isLearnedWord(1, u"helo"));
}

// Two keyboards type and save in every order: each word's count in the file
// is what both typed. Lower case: that keyboard types its word, upper case:
// it saves.
TEST_F(LearnStoreTest, TwoWritersLoseNoWordInAnyOrderOfTheirSaves) {
    const char* scripts[] = {"abAB", "abBA", "aAbBaA", "abAaBbAB", "aaAbbBA", "baBAabBA"};
    for (const char* script : scripts) {
        resetProgramState();
        start();
        OtherKeyboard b;
        b.swap();
        start();
        b.swap();
        std::map<std::u16string, uint32_t> typed;
        for (const char* c = script; *c; ++c) {
            const bool other = (*c | 0x20) == 'b';
            if (other) b.swap();
            if (*c >= 'a') {
                const std::u16string word = other ? u"bqwx" : u"aqwx";
                typeWord(word.c_str());
                typeWord(u"zorb"); // a word both type
                ++typed[word];
                ++typed[u"zorb"];
            } else {
                saveLearnedWords();
            }
            if (other) b.swap();
        }
        saveLearnedWords();
        b.swap();
        saveLearnedWords();
        b.swap();
        for (const auto& [word, count] : typed) EXPECT_EQ(countInFile(word.c_str()), count) << script;
    }
}

// One keyboard's save is under way (held between its write and its rename):
// the other's waits, goes on in the background, and takes both.
TEST_F(LearnStoreTest, ASaveWhileAnotherIsUnderWayTriesAgainAndMerges) {
    static OtherKeyboard* other = nullptr;
    OtherKeyboard b;
    other = &b;
    b.swap();
    start();
    typeWord(u"bqwx");
    b.swap();
    typeWord(u"aqwx");
    learnStore.betweenWriteAndRename = [] {
        other->swap();
        saveLearnedWords();
        EXPECT_TRUE(learnStore.retry);
        other->swap();
    };
    saveLearnedWords();
    learnStore.betweenWriteAndRename = nullptr;
    EXPECT_EQ(countInFile(u"aqwx"), 1u);
    b.swap();
    fake::tick += LEARNED_RETRY_MS;
    learnedFilesTick();
    b.swap();
    EXPECT_EQ(countInFile(u"aqwx"), 1u);
    EXPECT_EQ(countInFile(u"bqwx"), 1u);
}

// A Forget on one keyboard: what the other learned before it goes too, even
// when the other saves later; what it learns after it stays.
TEST_F(LearnStoreTest, AForgetOnOneKeyboardIsNotUndoneByTheOthersSave) {
    typeWord(u"zorb");
    typeWord(u"zorb");
    pressVirtualKey(vk::BACK); // kept
    saveLearnedWords();
    OtherKeyboard b;
    b.swap();
    start();
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    typeWord(u"quux"); // before the Forget, not yet saved
    typeWord(u"quux");
    saveLearnedWordsIfDue();
    b.swap();

    fake::tick += 1000;
    runCommand(Command::ForgetLearned);
    runCommand(Command::ForgetLearned);
    fake::tick += 1000;
    typeWord(u"aqwx"); // this keyboard, after its Forget
    typeWord(u"aqwx");
    saveLearnedWords();

    b.swap();
    typeWord(u"bqwx"); // the other, after the Forget
    typeWord(u"bqwx");
    saveLearnedWordsIfDue();
    saveLearnedWords();
    EXPECT_FALSE(isLearnedWord(1, u"zorb"));
    EXPECT_FALSE(isLearnedWord(1, u"quux"));
    EXPECT_TRUE(isLearnedWord(1, u"aqwx")); // taken from the file
    b.swap();
    EXPECT_EQ(countInFile(u"zorb"), 0u);
    EXPECT_EQ(countInFile(u"quux"), 0u);
    EXPECT_EQ(countInFile(u"aqwx"), 2u);
    EXPECT_EQ(countInFile(u"bqwx"), 2u);
    restart();
    EXPECT_FALSE(isLearnedWord(1, u"zorb"));
    EXPECT_TRUE(isLearnedWord(1, u"bqwx"));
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

namespace {

// A keyboard that types nothing learns of the other's words and Forget
// within a minute, not only at its own next save.
TEST_F(LearnStoreTest, AnIdleKeyboardTakesTheOthersWordsAndForgetWithinAMinute) {
    OtherKeyboard b;
    b.swap();
    start();
    b.swap();
    typeWord(u"zorb");
    typeWord(u"zorb");
    saveLearnedWords();
    b.swap();
    EXPECT_FALSE(isLearnedWord(1, u"zorb"));
    fake::tick += LEARNED_REREAD_MS;
    learnedFilesTick();
    EXPECT_TRUE(isLearnedWord(1, u"zorb"));
    b.swap();
    runCommand(Command::ForgetLearned);
    runCommand(Command::ForgetLearned);
    b.swap();
    fake::tick += LEARNED_REREAD_MS;
    learnedFilesTick();
    EXPECT_FALSE(isLearnedWord(1, u"zorb"));
    b.swap();
}

} // namespace
