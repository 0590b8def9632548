// High contrast: the palette follows the system's colours while the mode is
// on, every state keeps a colour pair of its own, and a change of the system's
// settings repaints only when the colours changed.
#include <cstring>
#include <set>

#include "app/appearance.h"
#include "app/window.h"
#include "base/text.h"
#include "input/inject.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "surface/render.h"
#include "surface/state.h"
#include "surface/toolbar.h"
#include "tests/fake/fixture.h"

namespace {

// Windows' own high-contrast schemes, black and white.
const plat::SystemColors HC_BLACK = {0x000000, 0xFFFFFF, 0xFFEB1A, 0x000000,
                                     0x000000, 0xFFFFFF, 0x3FF23F, 0x00FFFF};
const plat::SystemColors HC_WHITE = {0xFFFFFF, 0x000000, 0x6E0037, 0xFFFFFF,
                                     0xFFFFFF, 0x000000, 0x600000, 0x9F0000};
// Every colour different, so each use shows where it came from.
const plat::SystemColors DISTINCT = {0x000001, 0x000002, 0x000003, 0x000004,
                                     0x000005, 0x000006, 0x000007, 0x000008};

class AppearanceTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        for (ToolbarButton& b : toolbarButtons) b.visible = 0;
        app.mainWindow = fake::ownWindow = reinterpret_cast<plat::Window>(0xC0105);
        fake::ownRect = plat::Rect{0, 0, 720, 416};
        createFonts();
    }
    int key(const char16_t* label, int32_t kind, int32_t aux = 0, char16_t normal = 0, char16_t shifted = 0,
            int32_t rowClass = 1) {
        addKey(label, kind, 0, aux, normal, shifted, 1.0f, rowClass);
        int i = keyTable.keyCount - 1;
        keyTable.keys[i].rect = plat::Rect{10 + 60 * i, 100, 60 + 60 * i, 150};
        return i;
    }
    void turnOn(const plat::SystemColors& colors) {
        fake::highContrast = true;
        fake::systemColors = colors;
        onSystemColorsChanged();
    }
    void paint() {
        fake::drawOps.clear();
        onPaint();
    }
    // The rounded rectangles drawn exactly on a key, in order: rim, then face.
    std::vector<plat::Color> rounds(int i) {
        std::vector<plat::Color> out;
        for (const auto& op : fake::drawOps)
            if (op.op == "round" && std::memcmp(&op.rect, &keyTable.keys[i].rect, sizeof(plat::Rect)) == 0)
                out.push_back(op.color);
        return out;
    }
    // The face inside the rim.
    plat::Color innerFace(int i) {
        const plat::Rect& r = keyTable.keys[i].rect;
        for (const auto& op : fake::drawOps)
            if (op.op == "round" && op.rect.left == r.left + 2 && op.rect.top == r.top + 2) return op.color;
        ADD_FAILURE() << "no inner face on key " << i;
        return 0xDEADBEEF;
    }
    plat::Color textOn(int i) {
        const plat::Rect& r = keyTable.keys[i].rect;
        plat::Color c = 0xDEADBEEF;
        for (const auto& op : fake::texts())
            if (op.rect.left >= r.left && op.rect.right <= r.right) c = op.color; // the last: the label
        return c;
    }
};

TEST_F(AppearanceTest, ThePaintTakesTheSystemsColoursWhileHighContrastIsOn) {
    const plat::SystemColors& s = DISTINCT;
    int letter = key(u"a", Char, 0, u'a', u'A');
    int shift = key(u"Shift", Modifier, Shift);
    int ctrl = key(u"Ctrl", Modifier, Ctrl);
    int alt = key(u"Alt", Modifier, Alt);
    int word = key(u"", Suggestion, 0, 0, 0, SuggestionRow);
    modifierStates[Ctrl] = Latched;
    modifierStates[Alt] = Locked;
    // The unknown-word mark: the typed word in the first suggestion's place.
    loadTestWords(0, "makan\n");
    u16copy(typedWord.typedChars, TYPED_WORD_MAX, u"xq");
    typedWord.typedLength = 2;
    suggestions.unknownWord = true;

    turnOn(s);
    paint();
    ASSERT_FALSE(fake::drawOps.empty());
    EXPECT_EQ(fake::drawOps[0].op, "fill");
    EXPECT_EQ(fake::drawOps[0].color, s.window); // the background

    struct Case {
        const char* what;
        int key;
        plat::Color face, text;
    } cases[] = {
        {"character key", letter, s.buttonFace, s.buttonText},
        {"modifier off", shift, s.buttonFace, s.buttonText},
        {"latched modifier", ctrl, s.highlight, s.highlightText},
        {"locked modifier", alt, s.hotLight, s.window},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(rounds(c.key), (std::vector<plat::Color>{s.buttonText})) << "the rim";
        EXPECT_EQ(innerFace(c.key), c.face);
        EXPECT_EQ(textOn(c.key), c.text);
    }
    EXPECT_EQ(innerFace(word), s.buttonFace);
    EXPECT_EQ(textOn(word), s.hotLight) << "the unknown-word mark";

    // The rim grows with the display: 3 pixels at 144 DPI.
    app.dpi = 144;
    paint();
    const plat::Rect& r = keyTable.keys[letter].rect;
    bool inset = false;
    for (const auto& op : fake::drawOps)
        inset = inset || (op.op == "round" && op.rect.left == r.left + 3 && op.rect.bottom == r.bottom - 3);
    EXPECT_TRUE(inset) << "no face 3 pixels inside the rim at 144 DPI";
    app.dpi = 96;

    // Off again: the keyboard's own colours, without rims.
    fake::highContrast = false;
    onSystemColorsChanged();
    paint();
    EXPECT_EQ(fake::drawOps[0].color, palette::Background);
    EXPECT_EQ(rounds(letter), (std::vector<plat::Color>{palette::CharKeyColor}));
    EXPECT_EQ(rounds(ctrl), (std::vector<plat::Color>{palette::LatchedColor}));
}

// Each state a person must tell apart keeps its own face, and every text
// differs from the face it is drawn on, in both of the system's schemes.
TEST_F(AppearanceTest, EveryStateStaysDistinguishableInBothSchemes) {
    for (const plat::SystemColors* s : {&HC_BLACK, &HC_WHITE}) {
        Palette p = highContrastPalette(*s);
        std::set<plat::Color> faces = {p.funcFace, p.pressedFace, p.latchedFace, p.accentFace};
        EXPECT_EQ(faces.size(), 4u) << "off, pressed, latched and locked";
        struct Pair {
            const char* what;
            plat::Color face, text;
        } pairs[] = {
            {"key", p.funcFace, p.text},          {"pressed", p.pressedFace, p.pressedText},
            {"latched", p.latchedFace, p.latchedText}, {"locked", p.accentFace, p.accentText},
            {"hint", p.charFace, p.dimText},      {"mark", p.charFace, p.alertText},
            {"failed tile", p.failedFace, p.failedText}, {"rim", p.background, p.outline},
            {"scan outline", p.background, p.mark},   {"its edge", p.markEdge, p.mark},
        };
        for (const Pair& q : pairs) EXPECT_NE(q.face, q.text) << q.what;
        EXPECT_NE(p.alertText, p.text) << "the unknown-word mark stands out from a word";
    }
}

TEST_F(AppearanceTest, ASettingsChangeRepaintsOnlyWhenTheColoursChanged) {
    onSystemColorsChanged();
    EXPECT_TRUE(fake::invalidations.empty()) << "off before and after";
    turnOn(HC_BLACK);
    EXPECT_EQ(fake::invalidations.size(), 1u);
    onSystemColorsChanged();
    EXPECT_EQ(fake::invalidations.size(), 1u) << "the same scheme again";
    fake::systemColors = HC_WHITE; // another scheme, still on
    onSystemColorsChanged();
    EXPECT_EQ(fake::invalidations.size(), 2u);
    EXPECT_TRUE(fake::invalidations.back().whole);
}

TEST_F(AppearanceTest, CreationReadsTheModeAlreadyOn) {
    fake::highContrast = true;
    fake::systemColors = HC_WHITE;
    onCreate(fake::ownWindow);
    EXPECT_TRUE(appearance.highContrast);
    EXPECT_EQ(appearance.colors.background, HC_WHITE.window);
}

} // namespace
