// Glide typing: the decoder's reading of strokes (the special cases: double
// letters, one letter, keys in a line; context, languages, learned words, bad
// input), and the key area's gestures through the window's handlers on the
// real full layout (what is typed, the row's candidates, Backspace, a pick,
// the switch, taps and the drag band unchanged, one stroke at a time).
#include <cmath>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/metrics.h"
#include "app/modes.h"
#include "app/state.h"
#include "app/window.h"
#include "base/text.h"
#include "input/glide.h"
#include "input/typing.h"
#include "platform/keys.h"
#include "predict/glide.h"
#include "predict/learned.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "tests/fake/fixture.h"

namespace {

// ------------------------------------------------------------------ decoder

// QWERTY letter centres in key widths, each row shifted as on the full layout.
GlideLayout qwerty() {
    GlideLayout l;
    const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    const float shift[] = {0.0f, 0.3f, 0.8f};
    for (int r = 0; r < 3; ++r)
        for (int i = 0; rows[r][i]; ++i) {
            const int k = rows[r][i] - 'a';
            l.x[k] = shift[r] + float(i) + 0.5f;
            l.y[k] = float(r) * 1.1f + 0.5f;
            l.present[k] = true;
        }
    return l;
}

// A stroke straight through the centres of the word's keys, n points a segment.
std::vector<GlidePoint> through(const GlideLayout& l, const char16_t* word, int n = 6) {
    GlidePoint t[WORD_SLOT_UNITS];
    const int32_t k = glideTemplate(l, word, t);
    std::vector<GlidePoint> out{t[0]};
    for (int32_t i = 1; i < k; ++i)
        for (int s = 1; s <= n; ++s)
            out.push_back(GlidePoint{t[i - 1].x + (t[i].x - t[i - 1].x) * float(s) / float(n),
                                     t[i - 1].y + (t[i].y - t[i - 1].y) * float(s) / float(n)});
    return out;
}

class GlideDecoderTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        loadTestWords(1, "the\nto\ntoo\nyou\ntot\ntype\ntire\nhello\nhelo\nhell\na\ni\ngood\nmuch\n");
        loadTestWords(0, "yang\ndan\nkamu\n");
        context.languageWeights[1] = 1.0f;
    }
    std::vector<std::u16string> decode(const std::vector<GlidePoint>& path, int capacity = GLIDE_CANDIDATES) {
        GlideCandidate c[16];
        const int32_t n = decodeGlide(layout, path.data(), int32_t(path.size()), context, c, capacity);
        std::vector<std::u16string> out;
        for (int32_t i = 0; i < n; ++i) out.push_back(c[i].word);
        return out;
    }
    std::u16string best(const std::vector<GlidePoint>& path) {
        auto w = decode(path);
        return w.empty() ? u"" : w[0];
    }
    GlideLayout layout = qwerty();
    GlideContext context;
};

TEST_F(GlideDecoderTest, StrokesThroughTheKeysReadAsTheirWords) {
    // Keys in a line (you / tot, type / tire), a double letter the list
    // decides (hello before helo), a word among longer ones.
    for (const char16_t* w : {u"you", u"tot", u"type", u"tire", u"hello", u"the", u"good", u"much"})
        EXPECT_EQ(best(through(layout, w)), w);
}

TEST_F(GlideDecoderTest, AStrokeLeftShortAtEachCornerStillReads) {
    // type: t -> y -> p, turning back a key short of p, then on to e.
    std::vector<GlidePoint> p = {{4.5f, 0.5f}, {5.5f, 0.5f}, {7.0f, 0.55f}, {8.6f, 0.5f}, {6.0f, 0.5f}, {2.5f, 0.6f}};
    EXPECT_EQ(best(p), u"type");
    // tire turns back at i: the same flat stroke, two keys shorter.
    std::vector<GlidePoint> q = {{4.5f, 0.5f}, {6.0f, 0.5f}, {7.4f, 0.55f}, {5.0f, 0.5f}, {3.5f, 0.5f}, {2.5f, 0.6f}};
    EXPECT_EQ(best(q), u"tire");
}

TEST_F(GlideDecoderTest, APointIsAOneLetterWord) {
    const GlidePoint a{layout.x[0] + 0.1f, layout.y[0] - 0.1f};
    EXPECT_EQ(best({a, a, a}), u"a");
    const GlidePoint i{layout.x['i' - 'a'], layout.y['i' - 'a']};
    EXPECT_EQ(best({i}), u"i");
}

TEST_F(GlideDecoderTest, ThePreviousWordDecidesBetweenAlikeShapes) {
    // to and too draw the same stroke; to is the commoner.
    const auto stroke = through(layout, u"too");
    EXPECT_EQ(best(stroke), u"to");
    const uint8_t pairs[] = {13, 0, 2, 0}; // much -> too (little-endian word indexes)
    ASSERT_TRUE(parseBigramTable(1, pairs, sizeof pairs));
    context.previousWord = u"Much"; // any case
    EXPECT_EQ(best(stroke), u"too");
}

TEST_F(GlideDecoderTest, LanguagesCountByTheirWeight) {
    const auto stroke = through(layout, u"yang");
    EXPECT_NE(best(stroke), u"yang"); // the list of weight 0 is left out
    context.languageWeights[0] = 1.0f;
    EXPECT_EQ(best(stroke), u"yang");
    // A word of both lists comes once.
    loadTestWords(0, "the\nyang\n");
    const auto words = decode(through(layout, u"the"), 16);
    int thes = 0;
    for (const auto& w : words) thes += w == u"the";
    EXPECT_EQ(thes, 1);
}

TEST_F(GlideDecoderTest, LearnedWordsComeWhenTheContextLetsThem) {
    engineSettings.learn = true;
    engineSettings.language = 1;
    learnKeptWord(u"qwerty");
    const auto stroke = through(layout, u"qwerty");
    context.useLearned = false;
    EXPECT_NE(best(stroke), u"qwerty");
    context.useLearned = true;
    EXPECT_EQ(best(stroke), u"qwerty");
}

TEST_F(GlideDecoderTest, BadStrokesGiveNothing) {
    GlideCandidate c[4];
    EXPECT_EQ(decodeGlide(layout, nullptr, 3, context, c, 4), 0);
    const GlidePoint nan{std::nanf(""), 1.0f};
    std::vector<GlidePoint> p = through(layout, u"the");
    p.push_back(nan);
    EXPECT_EQ(decodeGlide(layout, p.data(), int32_t(p.size()), context, c, 4), 0);
    EXPECT_EQ(decodeGlide(layout, p.data(), 0, context, c, 4), 0);
    // A stroke longer than the decoder reads is read at spread points.
    std::vector<GlidePoint> longer = through(layout, u"hello", 400);
    EXPECT_EQ(decodeGlide(layout, longer.data(), int32_t(longer.size()), context, c, 1), 1);
    EXPECT_EQ(std::u16string(c[0].word), u"hello");
}

// -------------------------------------------------------------- key area

// The text the application holds after the key events sent so far.
std::u16string applicationText() {
    std::u16string s;
    bool shift = false;
    for (const plat::KeyEvent& e : fake::keyEvents) {
        const bool up = e.flags & plat::KEY_UP;
        if (e.flags & plat::KEY_UNICODE) {
            if (!up) s += char16_t(e.scan);
        } else if (e.vk == vk::SHIFT) {
            shift = !up;
        } else if (!up && e.vk == vk::SPACE) {
            s += u' ';
        } else if (!up && e.vk == vk::BACK) {
            if (!s.empty()) s.pop_back();
        } else if (!up && e.vk >= 'A' && e.vk <= 'Z') {
            s += char16_t(shift ? e.vk : e.vk + 32);
        } else if (!up && e.vk == vk::OEM_COMMA) {
            s += u',';
        }
    }
    return s;
}

class GlideKeysTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        fake::ownWindow = reinterpret_cast<plat::Window>(0x4242);
        fake::ownRect = plat::Rect{100, 200, 820, 616};
        app.mainWindow = fake::ownWindow;
        app.language = 1;
        fake::tick = 10000;
        loadTestWords(1, "the\nhello\nhell\nhull\nhole\njello\nhelp\nworld\nword\n");
        buildKeyTable();
        layoutSurface(windowWidth(), windowHeight());
    }
    int32_t letter(char16_t c) {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == Char && keyTable.keys[i].normalChar == c && isClassVisible(keyTable.keys[i].rowClass))
                return i;
        return -1;
    }
    int cx(char16_t c) { const plat::Rect& r = keyTable.keys[letter(c)].rect; return (r.left + r.right) / 2; }
    int cy(char16_t c) { const plat::Rect& r = keyTable.keys[letter(c)].rect; return (r.top + r.bottom) / 2; }
    // Down on the first letter, through the others, up on the last; a few
    // moves between keys as a real pointer reports them.
    void glide(const char16_t* word) {
        onMouseDown(cx(word[0]), cy(word[0]));
        for (int i = 1; word[i]; ++i)
            for (int s = 1; s <= 4; ++s) {
                fake::tick += 8;
                onMouseMove(cx(word[i - 1]) + (cx(word[i]) - cx(word[i - 1])) * s / 4,
                            cy(word[i - 1]) + (cy(word[i]) - cy(word[i - 1])) * s / 4);
            }
        const int n = u16len(word);
        onMouseUp(cx(word[n - 1]), cy(word[n - 1]));
    }
    void tap(char16_t c) {
        onMouseDown(cx(c), cy(c));
        onMouseUp(cx(c), cy(c));
    }
    int32_t slotKey(int slot) {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == Suggestion && keyTable.keys[i].value == slot) return i;
        return -1;
    }
    void pressKey(int32_t i) {
        const plat::Rect& r = keyTable.keys[i].rect;
        onMouseDown((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        onMouseUp((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    int32_t backspace() {
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].kind == VirtualKey && keyTable.keys[i].value == vk::BACK && isClassVisible(keyTable.keys[i].rowClass))
                return i;
        return -1;
    }
};

TEST_F(GlideKeysTest, AGlideTypesItsWordAndASpaceAndTheRowShowsTheNextCandidates) {
    glide(u"hello");
    EXPECT_EQ(applicationText(), u"hello ");
    EXPECT_TRUE(glideCandidatesShown());
    EXPECT_NE(std::u16string(suggestionTexts[0]), u"hello");
    EXPECT_FALSE(suggestionTexts[0][0] == 0);
    // The stroke was drawn: a trail over the keys, fading on its timer.
    EXPECT_TRUE(glideStroke.fading);
    EXPECT_FALSE(glideStroke.active);
}

TEST_F(GlideKeysTest, PickingACandidateReplacesTheGlidedWord) {
    glide(u"hello");
    const std::u16string second = suggestionTexts[0];
    ASSERT_FALSE(second.empty());
    pressKey(slotKey(0));
    EXPECT_EQ(applicationText(), second + u" ");
    // The first word is in the row now.
    bool offered = false;
    for (int s = 0; s < SUGGESTION_COUNT; ++s) offered |= std::u16string(suggestionTexts[s]) == u"hello";
    EXPECT_TRUE(offered);
}

TEST_F(GlideKeysTest, BackspaceRightAfterAGlideDeletesTheWholeWord) {
    tap(u'w');
    fake::tick += 500;
    glide(u"hello"); // a word being typed ends with a space first
    EXPECT_EQ(applicationText(), u"w hello ");
    fake::tick += 500;
    pressKey(backspace());
    EXPECT_EQ(applicationText(), u"w ");
    EXPECT_FALSE(glideCandidatesShown());
    // The next Backspace is a plain one again.
    fake::tick += 500;
    pressKey(backspace());
    EXPECT_EQ(applicationText(), u"w");
}

TEST_F(GlideKeysTest, PunctuationTakesTheGlidesSpace) {
    glide(u"hello");
    tap(u',');
    EXPECT_EQ(applicationText(), u"hello,");
}

TEST_F(GlideKeysTest, TapsAndMovesWithinOneKeyStillTypeLetters) {
    for (char16_t c : std::u16string(u"hello")) {
        onMouseDown(cx(c) - 5, cy(c));
        onMouseMove(cx(c) + 5, cy(c) + 3); // still on its key
        onMouseUp(cx(c) + 5, cy(c) + 3);
        fake::tick += 500;
    }
    EXPECT_EQ(applicationText(), u"hello");
    EXPECT_FALSE(glideCandidatesShown());
}

TEST_F(GlideKeysTest, TheSwitchTurnsGlidesOff) {
    runCommand(Command::ToggleGlide);
    EXPECT_EQ(app.glideEnabled, 0);
    glide(u"hello");
    // The press on h types h at its release, wherever it went.
    EXPECT_EQ(applicationText(), u"h");
}

TEST_F(GlideKeysTest, ALongPressStillOpensItsPopupAndAGlideStopsItsTimer) {
    onMouseDown(cx(u'h'), cy(u'h'));
    fake::timerLog.clear();
    onMouseMove(cx(u'e'), cy(u'e'));
    bool killed = false;
    for (const auto& e : fake::timerLog) killed |= e.find("kill") != std::string::npos && e.find(std::to_string(TIMER_LONG_PRESS)) != std::string::npos;
    EXPECT_TRUE(killed);
    EXPECT_TRUE(glideStroke.active);
    cancelPress();
    EXPECT_FALSE(glideStroke.active);
    EXPECT_EQ(applicationText(), u""); // a cancelled glide types nothing
}

TEST_F(GlideKeysTest, OneStrokeAtATime) {
    onContactDown(7, cx(u'h'), cy(u'h'), 0, 0);
    onContactMove(7, cx(u'e'), cy(u'e'), 0, 0);
    ASSERT_TRUE(glideStroke.active);
    // A second finger on another letter that slides stays a key press.
    onContactDown(8, cx(u'w'), cy(u'w'), 0, 0);
    onContactMove(8, cx(u'o'), cy(u'o'), 0, 0);
    onContactUp(8, cx(u'o'), cy(u'o'));
    onContactMove(7, cx(u'l'), cy(u'l'), 0, 0);
    onContactMove(7, cx(u'o'), cy(u'o'), 0, 0);
    onContactUp(7, cx(u'o'), cy(u'o'));
    EXPECT_EQ(applicationText(), u"w hello "); // the word being typed ends first
}

TEST_F(GlideKeysTest, AGlidedWordIsLearnedAsATypedOneAndTakenBackWithIt) {
    app.learnEnabled = 1;
    glide(u"hello");
    EXPECT_GT(learnedWordWeight(1, u"hello"), 0u);
    fake::tick += 500;
    pressKey(backspace()); // deleted whole: not written after all
    EXPECT_EQ(learnedWordWeight(1, u"hello"), 0u);
}

TEST_F(GlideKeysTest, NothingOfAPasswordFieldIsShownOrLearned) {
    const plat::Window target = fake::addWindow(u"QPTarget");
    const plat::Window field = fake::addWindow(u"Edit");
    fake::windows[field].style = plat::STYLE_ES_PASSWORD;
    fake::windows[target].focus = field;
    fake::foreground = target;
    app.learnEnabled = 1;
    glide(u"hello");
    EXPECT_EQ(applicationText(), u"hello ");
    EXPECT_FALSE(glideCandidatesShown());
    EXPECT_EQ(learnedWordCount(1), 0);
}

TEST_F(GlideKeysTest, TheLayoutsUnitsDoNotDependOnTheDisplay) {
    // Where the keys lie from one another, and a point from them: the frame's
    // margins do not grow with the own scale, so that is looser.
    auto facts = []() {
        const GlideLayout l = glideLayoutFromKeys();
        std::vector<float> out;
        for (int k = 0; k < GLIDE_LETTERS; ++k) {
            out.push_back(l.x[k] - l.x[0]);
            out.push_back(l.y[k] - l.y[0]);
        }
        int32_t gi = 0;
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (keyTable.keys[i].normalChar == u'g' && isClassVisible(keyTable.keys[i].rowClass)) gi = i;
        const plat::Rect& g = keyTable.keys[gi].rect;
        const GlidePoint p = glideUnits((g.left + g.right) / 2, (g.top + g.bottom) / 2);
        out.push_back(p.x - l.x[0]);
        out.push_back(p.y - l.y[0]);
        return out;
    };
    const std::vector<float> at96 = facts();
    struct Case { int dpi; float scale; float tolerance; };
    for (const Case c : {Case{144, 1.0f, 0.05f}, Case{192, 1.0f, 0.05f}, Case{96, 1.3f, 0.3f}}) {
        app.dpi = c.dpi;
        app.scale = c.scale;
        layoutSurface(windowWidth(), windowHeight());
        const std::vector<float> now = facts();
        for (size_t i = 0; i < now.size(); ++i) EXPECT_NEAR(now[i], at96[i], c.tolerance) << c.dpi << " " << i;
    }
}

// ------------------------------------------------------------------- hover

class HoverGlideTest : public GlideKeysTest {
protected:
    void SetUp() override {
        GlideKeysTest::SetUp();
        modes.presses = ModePresses{[](int32_t key) { runKeyPress(key); }, onToolbarButton, cancelPress};
        app.hoverEnabled = 1;
        app.hoverDwellMs = 1000;
    }
    void restAt(int x, int y) {
        fake::cursorX = fake::ownRect.left + x;
        fake::cursorY = fake::ownRect.top + y;
        onMouseMove(x, y);
    }
    void dwell(char16_t c) {
        restAt(cx(c), cy(c));
        for (uint32_t t = 0; t < 1100; t += HOVER_TICK_MS) {
            fake::tick += HOVER_TICK_MS;
            if (fake::timers.count(TIMER_HOVER)) onTimer(TIMER_HOVER);
        }
    }
    void pass(char16_t c) {
        restAt(cx(c), cy(c));
        fake::tick += 100; // on its way: no dwell
        if (fake::timers.count(TIMER_HOVER)) onTimer(TIMER_HOVER);
    }
};

TEST_F(HoverGlideTest, ADwellOnTheFirstAndTheLastLetterTypesTheWord) {
    dwell(u'h');
    EXPECT_EQ(applicationText(), u"h"); // the first dwell types its letter as ever
    pass(u'e');
    pass(u'l');
    dwell(u'o');
    EXPECT_EQ(applicationText(), u"hello ");
    EXPECT_TRUE(glideCandidatesShown());
}

TEST_F(HoverGlideTest, LetterByLetterDwellsStillTypeLetters) {
    for (char16_t c : std::u16string(u"help")) dwell(c);
    EXPECT_EQ(applicationText(), u"help");
    // And with the switch off, a stroke that turns is letters too.
    app.glideEnabled = 0;
    dwell(u'w');
    pass(u'o');
    pass(u'r');
    dwell(u'd');
    EXPECT_EQ(applicationText(), u"helpwd");
}

} // namespace
