// qp_layout: prints the key and toolbar rectangles the program lays out for a
// view, computed by the program's own layout code. The end-to-end suite uses
// it to press keys of the real keyboard where they are drawn.
//
//   qp_layout [--data DIR] [--lang 0|1] [--compact] [--page N] [--no-fn]
//             [--scale S] [--settings|--settings2|--quick|--clip|--shortcuts|--emoji]
//             [--emoji-search] [--emoji-tones]
//             [--recording SLOT] [--notice] [--no-predict] [--no-highlight] [--dpi N]
//
// Output, one line each: "button ID LEFT TOP RIGHT BOTTOM LABEL" and
// "key INDEX KIND VALUE AUX LEFT TOP RIGHT BOTTOM LABEL" (labels in UTF-8,
// only keys of the current view), then "window WIDTH HEIGHT".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/metrics.h"
#include "app/state.h"
#include "emoji/panel.h"
#include "predict/dictionary.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "surface/toolbar.h"
#include "tests/fake/fake.h"

static std::string utf8(const char16_t* s) {
    std::string out;
    for (; *s; ++s) {
        char32_t c = *s;
        // A surrogate pair is one character (the emoji panel's search key).
        if (c >= 0xD800 && c < 0xDC00 && s[1] >= 0xDC00 && s[1] < 0xE000) c = 0x10000 + ((c - 0xD800) << 10) + (*++s - 0xDC00);
        if (c < 0x80) out += char(c);
        else if (c < 0x800) { out += char(0xC0 | (c >> 6)); out += char(0x80 | (c & 0x3F)); }
        else if (c < 0x10000) { out += char(0xE0 | (c >> 12)); out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F)); }
        else {
            out += char(0xF0 | (c >> 18)); out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F)); out += char(0x80 | (c & 0x3F));
        }
    }
    return out.empty() ? "-" : out;
}

static void loadList(const std::string& dir, int language) {
    std::ifstream f(dir + "/words_" + languageTable[language].code + ".txt", std::ios::binary);
    std::vector<uint8_t> data{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (!data.empty()) parseWordList(language, data.data(), data.size());
}

int main(int argc, char** argv) {
    fake::reset();
    std::string dataDir = "data";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--data") dataDir = next();
        else if (a == "--lang") app.language = std::atoi(next());
        else if (a == "--compact") app.compactMode = 1;
        else if (a == "--page") app.layoutPage = std::atoi(next());
        else if (a == "--no-fn") app.showFnRow = 0;
        else if (a == "--scale") app.scale = float(std::atof(next()));
        else if (a == "--dpi") app.dpi = std::atoi(next());
        else if (a == "--settings") app.view = View::SettingsRow;
        else if (a == "--settings2") { app.view = View::SettingsRow; app.settingsPage = 1; }
        else if (a == "--quick") app.view = View::QuickRow;
        else if (a == "--clip") app.view = View::ClipboardPanel;
        else if (a == "--shortcuts") app.view = View::ShortcutPanel;
        else if (a == "--emoji") app.view = View::EmojiPanel;
        else if (a == "--emoji-search") emojiPanel.searching = true; // the field, a row of results, the letters
        else if (a == "--emoji-tones") emojiPanel.toneFor = TONE_FOR_DEFAULT; // the tones in the first grid row
        else if (a == "--recording") app.recordingSlot = std::atoi(next());
        else if (a == "--notice") app.learnNotice = 1; // learned words cannot be saved: the banner
        else if (a == "--no-predict") app.predictEnabled = 0;
        else if (a == "--no-highlight") app.highlightEnabled = 0;
        else if (a == "--scan") app.scanEnabled = 1; // the toolbar's "Stop" shows
        else { std::fprintf(stderr, "qp_layout: unknown option %s\n", a.c_str()); return 2; }
    }
    for (int language = 0; language < languageCount; ++language) loadList(dataDir, language);
    buildKeyTable();
    updateToolbarButtons();
    int w = windowWidth(), h = windowHeight();
    layoutSurface(w, h);
    for (const auto& b : toolbarButtons)
        if (b.visible)
            std::printf("button %d %d %d %d %d %s\n", b.id, b.rect.left, b.rect.top, b.rect.right, b.rect.bottom,
                        utf8(b.label).c_str());
    for (int i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (!isClassVisible(k.rowClass) || plat::rectEmpty(k.rect)) continue;
        std::printf("key %d %d %d %d %d %d %d %d %s\n", i, k.kind, k.value, k.aux, k.rect.left, k.rect.top,
                    k.rect.right, k.rect.bottom, utf8(k.label).c_str());
    }
    std::printf("window %d %d\n", w, h);
    return 0;
}
