// Painting the whole surface on every WM_PAINT, and the three fonts.
//
// There is no back buffer: the background, the band, the toolbar, every
// visible key and the long-press popup are drawn straight onto the paint DC,
// and GDI clips it all to the update region. Callers keep repaints small by
// invalidating single keys.
//
// Sections:
//   [state]    the fonts
//   [helpers]  scoped selection, faces, text
//   [faces]    face and text colour of a key
//   [content]  what each kind of key shows
//   [paint]    the WM_PAINT handler
#include "surface/render.h"

#include <cstdlib>

#include "base/text.h"
#include "clipboard/history.h"
#include "emoji/cmap.h"
#include "emoji/panel.h"
#include "platform/keys.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "shortcuts/slots.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/state.h"
#include "surface/toolbar.h"

using plat::Rect;
using plat::Surface;

// Text formats.
constexpr uint32_t FORMAT_CENTRED = plat::TEXT_CENTER | plat::TEXT_VCENTER | plat::TEXT_SINGLELINE;
constexpr uint32_t FORMAT_LEFT = plat::TEXT_VCENTER | plat::TEXT_SINGLELINE | plat::TEXT_END_ELLIPSIS;
constexpr uint32_t FORMAT_FITTED = FORMAT_CENTRED | plat::TEXT_END_ELLIPSIS; // text that may outgrow its key
constexpr uint32_t FORMAT_TOP_CENTRED = plat::TEXT_CENTER | plat::TEXT_SINGLELINE;

constexpr int FACE_CORNER = 8;
constexpr int PIN_BAR_CORNER = 4;   // the pin bar's keys touch, so they are barely rounded
constexpr int CLIP_TEXT_SHOWN = 28; // units of a text entry shown on its tile

// ---------------------------------------------------------------- [state]

Fonts fonts;

void resetFonts() {
    plat::Gdi* all[] = {&fonts.labelFont, &fonts.smallFont, &fonts.toolbarFont, &fonts.emojiFont};
    for (plat::Gdi* f : all) {
        if (*f) plat::deleteObject(*f);
        *f = nullptr;
    }
}

// The products stay in 32-bit float: in double, 10 x 0.9 would truncate to 8.
static float textScale() { return sizeScale() * (app.compactMode ? 0.9f : 1.0f); }

int keyTextHeight() { return int(KEY_TEXT_SIZE * textScale()); }
int keyTextPadding() { return int(KEY_TEXT_PADDING * sizeScale()); }

void createFonts() {
    resetFonts();
    const float f = textScale();
    fonts.labelFont = plat::createFont(-keyTextHeight());
    fonts.smallFont = plat::createFont(-int(10.0f * f));
    fonts.toolbarFont = plat::createFont(-int(13.0f * sizeScale()));
    if (const char16_t* face = chooseEmojiFace()) fonts.emojiFont = plat::createFaceFont(-int(26.0f * f), face);
    checkEmojiGlyphs();
}

namespace {

constexpr const char16_t* EMOJI_FACES[] = {u"Segoe UI Emoji", u"Symbola", u"Noto Emoji"};
constexpr char32_t EMOJI_PROBE = 0x1F602;

// A font's character map, read once; null when it has none.
struct FontMap {
    uint8_t* table = nullptr;
    uint32_t size = 0;
};

FontMap readFontMap(plat::Gdi font) {
    FontMap m;
    const uint32_t n = font ? plat::fontTable(font, CMAP_TAG, nullptr, 0) : 0;
    if (n == 0 || n > (1u << 24)) return m;
    m.table = static_cast<uint8_t*>(std::malloc(n));
    if (m.table && plat::fontTable(font, CMAP_TAG, m.table, n) == n) m.size = n;
    return m;
}

void freeFontMap(FontMap& m) {
    std::free(m.table);
    m = FontMap{};
}

struct GlyphMaps {
    FontMap emoji, text;
};

bool hasGlyph(char32_t c, bool textStyle, void* context) {
    const GlyphMaps* g = static_cast<const GlyphMaps*>(context);
    const FontMap& m = textStyle ? g->text : g->emoji;
    return cmapHasGlyph(m.table, m.size, c);
}

// Asked once a run: the installed fonts do not change under the keyboard.
int32_t chosenFace = -2; // -2 not asked yet, -1 none
bool glyphsChecked = false;

} // namespace

const char16_t* chooseEmojiFace() {
    if (chosenFace == -2) {
        chosenFace = -1;
        for (int32_t i = 0; i < int32_t(sizeof EMOJI_FACES / sizeof EMOJI_FACES[0]) && chosenFace < 0; ++i) {
            plat::Gdi font = plat::createFaceFont(-20, EMOJI_FACES[i]);
            char16_t got[64] = {};
            if (font && plat::fontFaceName(font, got, 64) && u16eq(got, EMOJI_FACES[i])) {
                FontMap m = readFontMap(font);
                if (cmapHasGlyph(m.table, m.size, EMOJI_PROBE)) chosenFace = i;
                freeFontMap(m);
            }
            if (font) plat::deleteObject(font);
        }
    }
    return chosenFace >= 0 ? EMOJI_FACES[chosenFace] : nullptr;
}

void checkEmojiGlyphs() {
    if (glyphsChecked || !emojiDataLoaded() || !fonts.labelFont) return;
    glyphsChecked = true;
    GlyphMaps maps{readFontMap(fonts.emojiFont), readFontMap(fonts.labelFont)};
    hideUnpaintableEmoji(hasGlyph, &maps);
    freeFontMap(maps.emoji);
    freeFontMap(maps.text);
}

void resetEmojiFaceChoice() {
    chosenFace = -2;
    glyphsChecked = false;
}

// -------------------------------------------------------------- [helpers]

namespace {

// Selects an object for one scope and puts the previous one back, so no
// paint path can leave one of ours selected when it deletes it.
class ScopedSelect {
public:
    ScopedSelect(Surface dc, plat::Gdi object) : dc_(dc), active_(object != nullptr) {
        if (active_) old_ = plat::selectObject(dc_, object);
    }
    ~ScopedSelect() {
        if (active_) plat::selectObject(dc_, old_);
    }
    ScopedSelect(const ScopedSelect&) = delete;
    ScopedSelect& operator=(const ScopedSelect&) = delete;

private:
    Surface dc_;
    bool active_;
    plat::Gdi old_ = nullptr;
};

void fillSolid(Surface dc, const Rect& r, plat::Color color) {
    plat::Gdi brush = plat::createSolidBrush(color);
    plat::fillRect(dc, r, brush);
    if (brush) plat::deleteObject(brush);
}

// Length of a NUL-terminated buffer, never reading past cap units.
int boundedLength(const char16_t* s, int cap) {
    int n = 0;
    while (n < cap && s[n]) ++n;
    return n;
}

void drawIn(Surface dc, plat::Gdi font, plat::Color color, const char16_t* text, int length,
            const Rect& r, uint32_t format) {
    ScopedSelect use(dc, font);
    plat::setTextColor(dc, color);
    plat::drawText(dc, text, length, r, format);
}

int scaled(float size) { return int(size * sizeScale()); }
// Text inside a tile keeps the keys' padding from its edges.
Rect padded(Rect r) {
    const int p = keyTextPadding();
    if (r.right - r.left > 2 * p) r.left += p, r.right -= p;
    return r;
}
// Insets and minimums that ignore the own scale still follow the display's.
int px(int size) { return displayPixels(size); }

} // namespace

void fillRoundRect(Surface dc, const Rect& r, plat::Color color, int corner) {
    plat::Gdi brush = plat::createSolidBrush(color);
    plat::Gdi pen = plat::createNullPen();
    {
        ScopedSelect useBrush(dc, brush);
        ScopedSelect usePen(dc, pen);
        plat::roundRect(dc, r, displayPixels(corner)); // corners are given at 96 DPI
    }
    if (brush) plat::deleteObject(brush);
    if (pen) plat::deleteObject(pen);
}

// ---------------------------------------------------------------- [faces]

namespace {

struct Look {
    plat::Color face;
    plat::Color text;
};

// The input of the paint in progress; set for the length of paintSurface.
const PaintInput* paintIn = nullptr;

const Palette& pal() { return paintIn->colors; }

int32_t modifierState(int32_t modifier) {
    if (modifier < 0 || modifier >= STICKY_MODIFIER_COUNT) return Off;
    return paintIn->modifierStates[modifier];
}

Look byModifierState(int32_t state) {
    if (state == Latched) return {pal().latchedFace, pal().latchedText};
    if (state == Locked) return {pal().accentFace, pal().accentText};
    return {pal().funcFace, pal().text};
}

bool targetIsPinned() {
    plat::Window t = paintIn->targetWindow;
    if (!t || !plat::isWindow(t)) return false;
    for (int i = 0; i < app.pinnedWindowCount && i < PINNED_WINDOW_CAPACITY; ++i)
        if (app.pinnedWindows[i] == t) return true;
    return false;
}

// The switches and modes a key's command toggles, shown lit while on.
bool commandIsOn(Command command) {
    switch (command) {
    case Command::TogglePrediction: return app.predictEnabled != 0;
    case Command::ToggleAutocorrect: return app.autocorrectEnabled != 0;
    case Command::ToggleHighlight: return app.highlightEnabled != 0;
    case Command::TogglePinWindow: return targetIsPinned();
    case Command::ToggleBigram: return app.bigramEnabled != 0;
    case Command::TogglePinBar: return app.pinBarEnabled != 0;
    case Command::ToggleLearning: return app.learnEnabled != 0;
    case Command::ToggleAutoCaps: return app.autoCapsEnabled != 0;
    case Command::ToggleMixed: return app.mixedEnabled != 0;
    case Command::ToggleGlide: return app.glideEnabled != 0;
    case Command::ForgetLearned: return app.forgetArmed != 0;
    case Command::ToggleHover: return app.hoverEnabled != 0;
    case Command::ToggleScan: return app.scanEnabled != 0;
    case Command::ChooseScanSwitch: return app.choosingSwitch != 0;
    case Command::ToggleClipPinMode: return clips.clipboardPinMode;
    case Command::ToggleSlotDeleteMode: return recording.slotDeleteMode;
    case Command::ToggleSlotPinMode: return recording.slotPinMode;
    case Command::ToggleEmojiSuggest: return app.emojiSuggestEnabled != 0;
    case Command::ToggleEmojiSearch: return emojiPanel.searching;
    case Command::ChooseDefaultTone: return emojiPanel.toneFor == TONE_FOR_DEFAULT;
    default: return false;
    }
}

} // namespace

void timedSettingText(int32_t ms, char16_t* out, int cap) {
    out[0] = 0;
    u16appendInt(out, cap, ms / 1000);
    if (int32_t fraction = ms % 1000) {
        // Thousandths without their trailing zeros: 1050 is 1.05, 1500 is 1.5.
        char16_t digits[4] = {char16_t(u'0' + fraction / 100), char16_t(u'0' + fraction / 10 % 10),
                              char16_t(u'0' + fraction % 10), 0};
        for (int i = 2; i > 0 && digits[i] == u'0'; --i) digits[i] = 0;
        u16append(out, cap, u".");
        u16append(out, cap, digits);
    }
    u16append(out, cap, u" s");
}

void scanSwitchText(char16_t out[SLOT_NAME_UNITS]) {
    if (app.choosingSwitch) u16copy(out, SLOT_NAME_UNITS, u"Press\u2026");
    else if (app.scanKey) defaultShortcutName(0, app.scanKey, out);
    else u16copy(out, SLOT_NAME_UNITS, u"Click");
}

bool switchShownOn(Command command, plat::Window target) {
    PaintInput in;
    in.targetWindow = target;
    const PaintInput* painting = paintIn; // asked between paints, or during one
    paintIn = &in;
    bool on = commandIsOn(command);
    paintIn = painting;
    return on;
}

namespace {

Look keyLook(int32_t index, const KeyRecord& k) {
    const Look func = {pal().funcFace, pal().text};
    const Look accent = {pal().accentFace, pal().accentText};
    Look look = {pal().charFace, pal().text};
    switch (k.kind) {
    case Modifier: {
        int32_t state = modifierState(k.aux);
        look = byModifierState(state);
        // While a combination is recorded the modifier keys show the mask, not events sent.
        if (state == Off && app.recordingSlot >= 0 && !recording.namingMode && k.aux >= 0 &&
            k.aux < STICKY_MODIFIER_COUNT && (recording.recordedMask & (1u << k.aux)))
            look = accent;
        break;
    }
    case CapsLock: look = plat::capsLockOn() ? accent : func; break;
    case ShiftCaps: look = plat::capsLockOn() ? accent : byModifierState(modifierState(Shift)); break;
    case SettingsAction:
    case PanelCommand:
        look = commandIsOn(k.command) ? accent : func;
        // A question is not a switch that is on.
        if (k.command == Command::ForgetLearned && app.forgetArmed) look = {pal().confirmFace, pal().confirmText};
        break;
    case VirtualKey:
    case PageSwitch:
    case Combo: look = func; break;
    case ClipTile:
        if (clipPasteFailed(k.value + clips.clipboardPageOffset)) look = {pal().failedFace, pal().failedText};
        break;
    case EmojiTabKey:
        if (k.value == emojiPanel.tab && !emojiPanel.searching) look = accent;
        else look = func;
        break;
    case EmojiToneKey:
        if (k.value == emojiPanel.defaultTone) look = accent;
        break;
    default: break;
    }
    // The 80 ms press flash shows over any state.
    bool flashed = index == paintIn->flashKey;
    for (int32_t k : paintIn->contactFlashKeys) flashed = flashed || index == k;
    if (flashed) look = {pal().pressedFace, pal().pressedText};
    return look;
}

} // namespace

// -------------------------------------------------------------- [content]

namespace {

void drawLabel(Surface dc, const KeyRecord& k, plat::Gdi font, plat::Color color) {
    drawIn(dc, font, color, k.label, boundedLength(k.label, KEY_LABEL_UNITS), k.rect, FORMAT_CENTRED);
}

void drawCharKey(Surface dc, const KeyRecord& k, plat::Color color) {
    char16_t hint = k.altChar;
    if (!hint && !isAsciiLetter(k.normalChar)) hint = k.shiftedChar;
    Rect labelRect = k.rect;
    if (hint) {
        plat::Color hintColor = modifierState(Shift) == Off ? pal().dimText : color;
        drawIn(dc, fonts.smallFont, hintColor, &hint, 1, k.rect, FORMAT_TOP_CENTRED);
        labelRect.top += scaled(10.0f);
    }
    drawIn(dc, fonts.labelFont, color, k.label, boundedLength(k.label, KEY_LABEL_UNITS), labelRect,
           FORMAT_CENTRED);
}

// A settings key that shows its value: the name small at the top, the value below.
void drawNameAndValue(Surface dc, const KeyRecord& k, const char16_t* value, plat::Color color) {
    drawIn(dc, fonts.smallFont, color, k.label, boundedLength(k.label, KEY_LABEL_UNITS), k.rect,
           FORMAT_TOP_CENTRED);
    Rect valueRect = k.rect;
    valueRect.top += scaled(10.0f);
    drawIn(dc, fonts.labelFont, color, value, u16len(value), valueRect, FORMAT_CENTRED);
}

// The dwell and scan step keys: their time.
void drawTimedSetting(Surface dc, const KeyRecord& k, int32_t ms, plat::Color color) {
    char16_t text[16] = {};
    timedSettingText(ms, text, 16);
    drawNameAndValue(dc, k, text, color);
}

void drawScanSwitch(Surface dc, const KeyRecord& k, plat::Color color) {
    char16_t name[SLOT_NAME_UNITS] = {};
    scanSwitchText(name);
    drawNameAndValue(dc, k, name, color);
}

// The opacity keys: the symbol, and the level in percent below it.
void drawOpacity(Surface dc, const KeyRecord& k, plat::Color color) {
    char16_t text[8] = {};
    u16appendInt(text, 8, (app.opacity * 100 + 127) / 255);
    u16append(text, 8, u"%");
    drawNameAndValue(dc, k, text, color);
}

void drawSuggestion(Surface dc, const KeyRecord& k, plat::Color color) {
    const char16_t* text = u"";
    if (k.value >= 0 && k.value < SUGGESTION_COUNT) text = suggestionTexts[k.value];
    int n = boundedLength(text, WORD_SLOT_UNITS - 1);
    if (n > 0) {
        drawIn(dc, fonts.labelFont, color, text, n, k.rect, FORMAT_CENTRED);
        // The correction the word's end makes is underlined in the accent
        // colour; one it only offers (the word stays as typed), thinner and dim.
        if (k.value == suggestions.correctionSlot) {
            const bool replaces = suggestions.correctionReplaces;
            const int h = replaces ? px(3) : px(2);
            const Rect bar = {k.rect.left + px(8), k.rect.bottom - px(5) - h, k.rect.right - px(8), k.rect.bottom - px(5)};
            fillSolid(dc, bar, replaces ? pal().accentFace : pal().dimText);
        }
        return;
    }
    int typed = typedWord.typedLength;
    if (typed > TYPED_WORD_MAX) typed = TYPED_WORD_MAX;
    if (k.value == suggestions.keepSlot && app.highlightEnabled && suggestions.unknownWord && typed > 0)
        drawIn(dc, fonts.labelFont, pal().alertText, typedWord.typedChars, typed, k.rect,
               FORMAT_CENTRED);
}

void drawPinBadge(Surface dc, const Rect& tile) {
    int w = scaled(30.0f), h = scaled(15.0f);
    if (w < px(22)) w = px(22);
    if (h < px(12)) h = px(12);
    Rect badge = {tile.right - px(4) - w, tile.top + px(3), tile.right - px(4), tile.top + px(3) + h};
    if (badge.left <= tile.left + px(4)) return; // a tile too narrow for it
    fillRoundRect(dc, badge, pal().accentFace, FACE_CORNER);
    drawIn(dc, fonts.smallFont, pal().accentText, u"PIN", 3, badge, FORMAT_CENTRED);
}

void drawPictureEntry(Surface dc, const KeyRecord& k, const ClipEntry& e, plat::Color color) {
    const Rect& r = k.rect;
    int rowHeight = r.bottom - r.top;
    int h = rowHeight < px(26) ? px(26) : rowHeight; // a thumbnail of at least 16 pixels at 96 DPI
    int th = h - px(10);
    int bw = e.pictureWidth, bh = e.pictureHeight > 0 ? e.pictureHeight : 1;
    int tw = int((long long)bw * th / bh);
    if (tw < px(8)) tw = px(8);
    int x = r.left + keyTextPadding(), y = r.top + (rowHeight - h + px(10)) / 2;
    plat::drawBitmap(dc, e.picture, e.pictureWidth, e.pictureHeight, Rect{x, y, x + tw, y + th});

    char16_t caption[32] = u"IMG ";
    u16appendInt(caption, 32, e.pictureWidth);
    u16append(caption, 32, u"x");
    u16appendInt(caption, 32, e.pictureHeight);
    Rect captionRect = r;
    captionRect.left = x + tw + keyTextPadding();
    drawIn(dc, fonts.labelFont, color, caption, u16len(caption), captionRect, FORMAT_LEFT);
}

void drawTextEntry(Surface dc, const KeyRecord& k, const ClipEntry& e, plat::Color color) {
    if (!e.text) return;
    char16_t shown[CLIP_TEXT_SHOWN + 2];
    int n = 0;
    for (; n < CLIP_TEXT_SHOWN && e.text[n]; ++n)
        shown[n] = (e.text[n] == u'\r' || e.text[n] == u'\n') ? u' ' : e.text[n];
    if (n == CLIP_TEXT_SHOWN && e.text[n]) shown[n++] = u'\u2026';
    drawIn(dc, fonts.labelFont, color, shown, n, padded(k.rect), FORMAT_LEFT);
}

void drawClipTile(Surface dc, const KeyRecord& k, plat::Color color) {
    long long i = (long long)k.value + clips.clipboardPageOffset;
    if (i < 0 || i >= clips.clipCount || i >= CLIP_HISTORY_CAPACITY) {
        // An empty history says so once; past the last entry a tile shows a quiet marker.
        if (clips.clipCount > 0) drawIn(dc, fonts.labelFont, pal().dimText, u"\u00B7 \u00B7 \u00B7", 5, k.rect, FORMAT_CENTRED);
        else if (k.value == 0) drawIn(dc, fonts.labelFont, pal().dimText, u"empty", 5, k.rect, FORMAT_CENTRED);
        return;
    }
    const ClipEntry& e = clips.clipEntries[i];
    if (e.isPicture && e.picture) drawPictureEntry(dc, k, e, color);
    else drawTextEntry(dc, k, e, color);
    if (e.isPinned) drawPinBadge(dc, k.rect);
}

// A slot of the panel shows its combination, under its name where it has
// one of its own; the pin bar shows the name alone.
void drawSlotKey(Surface dc, const KeyRecord& k, plat::Color color) {
    int32_t s = k.value;
    const bool bar = k.rowClass == PinBarRow;
    if (s < 0 || s >= SHORTCUT_SLOT_COUNT || !shortcutSlots[s].inUse || (bar && !shortcutSlots[s].name[0])) {
        drawIn(dc, fonts.labelFont, pal().dimText, u"+", 1, k.rect, FORMAT_CENTRED);
        return;
    }
    const ShortcutSlot& slot = shortcutSlots[s];
    plat::Color textColor = recording.slotDeleteMode ? pal().alertText : color;
    char16_t combination[SLOT_COMBINATION_UNITS] = {};
    shortcutCombination(uint32_t(slot.mask), slot.vk, combination, SLOT_COMBINATION_UNITS);
    char16_t defaultName[SLOT_NAME_UNITS] = {};
    defaultShortcutName(uint32_t(slot.mask), slot.vk, defaultName);
    const bool named = slot.name[0] && u16cmp(slot.name, defaultName) != 0;

    char16_t text[SLOT_COMBINATION_UNITS + 1];
    int n = 0;
    int nameUnits = SLOT_NAME_UNITS - 1;
    if (slot.pinned) {
        text[n++] = u'\u2605';
        nameUnits = 8; // the star takes the ninth unit's place
    }
    if (bar || named) {
        for (int i = 0; i < nameUnits && slot.name[i]; ++i) text[n++] = slot.name[i];
    } else {
        for (int i = 0; n < SLOT_COMBINATION_UNITS && combination[i]; ++i) text[n++] = combination[i];
    }
    if (bar || !named) {
        drawIn(dc, fonts.labelFont, textColor, text, n, padded(k.rect), FORMAT_FITTED);
        return;
    }
    Rect top = padded(k.rect), bottom = padded(k.rect);
    top.bottom = bottom.top = (k.rect.top + k.rect.bottom) / 2;
    drawIn(dc, fonts.labelFont, textColor, text, n, top, FORMAT_FITTED);
    drawIn(dc, fonts.labelFont, recording.slotDeleteMode ? textColor : pal().dimText, combination,
           u16len(combination), bottom, FORMAT_FITTED);
}

void drawBanner(Surface dc, const KeyRecord& k) {
    constexpr int CAP = 80;
    char16_t prompt[CAP] = {};
    plat::Color color;
    if (app.recordingSlot < 0 && app.learnNotice == 1) {
        u16append(prompt, CAP, u"Learned words not saved (old copies): Forget clears them");
        color = pal().alertText;
    } else if (recording.namingMode) {
        char16_t name[SLOT_NAME_UNITS];
        u16copy(name, SLOT_NAME_UNITS, recording.nameBuffer);
        char16_t combination[SLOT_COMBINATION_UNITS] = {};
        shortcutCombination(recording.recordedMask, recording.recordedVk, combination, SLOT_COMBINATION_UNITS);
        u16append(prompt, CAP, u"Name for ");
        u16append(prompt, CAP, combination);
        u16append(prompt, CAP, u": ");
        u16append(prompt, CAP, name);
        u16append(prompt, CAP, u" (Enter saves, Esc cancels)");
        color = pal().text;
    } else {
        // Slots are shown to the user counted from 1.
        u16append(prompt, CAP, u"\u25CF REC ");
        u16appendInt(prompt, CAP, (long long)app.recordingSlot + 1);
        u16append(prompt, CAP, u": tap modifiers+key (SC cancels)");
        color = pal().alertText;
    }
    drawIn(dc, fonts.labelFont, color, prompt, u16len(prompt), padded(k.rect), FORMAT_FITTED);
}

// An emoji in the emoji font, shaped, in its own colours where the system
// paints them; a text-style entry in the keyboard's font. High contrast keeps
// every emoji in the theme's text colour, as the rest of the keyboard is.
void drawEmojiText(Surface dc, const char16_t* text, int n, bool textStyle, const Rect& r, plat::Color color) {
    if (n <= 0) return;
    if (textStyle) {
        drawIn(dc, n > 3 ? fonts.smallFont : fonts.labelFont, color, text, n, r, FORMAT_CENTRED);
        return;
    }
    if (!fonts.emojiFont) return; // no face: the panel has nothing to show either
    ScopedSelect use(dc, fonts.emojiFont);
    plat::setTextColor(dc, color);
    plat::drawShapedText(dc, text, n, r, !paintIn->highContrast);
}

void drawEntry(Surface dc, int32_t entry, int32_t tone, const Rect& r, plat::Color color) {
    EmojiEntry e;
    if (!emojiEntry(entry, &e)) return;
    char16_t text[EMOJI_TEXT_UNITS];
    const int32_t n = emojiTextWithTone(entry, tone, text);
    drawEmojiText(dc, text, n, e.textStyle, r, color);
}

void drawEmojiKey(Surface dc, const KeyRecord& k, plat::Color color) {
    int32_t entry = -1, tone = 0;
    if (emojiOnSlot(k.value, &entry, &tone)) drawEntry(dc, entry, tone, k.rect, color);
}

// Each tab shows one of its own; the text tabs show text.
struct TabFace {
    const char16_t* text;
    bool textStyle;
};
constexpr TabFace TAB_FACES[EMOJI_TAB_COUNT] = {
    {u"\U0001F558", false}, {u"\U0001F600", false}, {u"\U0001F44B", false}, {u"\U0001F43B", false},
    {u"\U0001F354", false}, {u"\U0001F697", false}, {u"\u26BD", false},      {u"\U0001F4A1", false},
    {u"\U0001F523", false}, {u"\U0001F3C1", false}, {u"^_^", true},          {u"\u00AB\u00BB", true},
};

void drawEmojiTab(Surface dc, const KeyRecord& k, plat::Color color) {
    if (k.value < 0 || k.value >= EMOJI_TAB_COUNT) return;
    const TabFace& t = TAB_FACES[k.value];
    drawEmojiText(dc, t.text, u16len(t.text), t.textStyle, k.rect, color);
}

// The tones of the emoji they are offered for, or of a raised hand for the default.
void drawToneKey(Surface dc, const KeyRecord& k, plat::Color color) {
    static const char16_t HAND[] = u"\u270B";
    char16_t text[EMOJI_TEXT_UNITS];
    int32_t n = 0;
    if (emojiPanel.toneFor >= 0) n = emojiTextWithTone(emojiPanel.toneFor, k.value, text);
    else n = applyTone(HAND, 1, 1, k.value, text, EMOJI_TEXT_UNITS);
    drawEmojiText(dc, text, n, false, k.rect, color);
}

void drawSearchField(Surface dc, const KeyRecord& k, plat::Color color) {
    Rect r = k.rect;
    r.left += px(8);
    if (emojiPanel.queryLength == 0) {
        drawIn(dc, fonts.labelFont, pal().dimText, u"Search emoji\u2026", 13, r, FORMAT_LEFT);
        return;
    }
    char16_t shown[EMOJI_QUERY_UNITS + 1];
    u16copy(shown, EMOJI_QUERY_UNITS, emojiPanel.query);
    u16append(shown, EMOJI_QUERY_UNITS + 1, u"|");
    drawIn(dc, fonts.labelFont, color, shown, u16len(shown), r, FORMAT_LEFT);
}

void drawPanelCommand(Surface dc, const KeyRecord& k, plat::Color color) {
    // A label beyond the basic plane is an emoji: the emoji font shapes it.
    if (k.label[0] >= 0xD800 && k.label[0] < 0xDC00)
        drawEmojiText(dc, k.label, boundedLength(k.label, KEY_LABEL_UNITS), false, k.rect, color);
    else
        drawLabel(dc, k, fonts.labelFont, color);
}

void drawKeyContent(Surface dc, const KeyRecord& k, plat::Color color) {
    switch (k.kind) {
    case EmojiKey: drawEmojiKey(dc, k, color); break;
    case EmojiTabKey: drawEmojiTab(dc, k, color); break;
    case EmojiToneKey: drawToneKey(dc, k, color); break;
    case EmojiField: drawSearchField(dc, k, color); break;
    case EmojiSuggestion:
        if (suggestedEmoji >= 0) drawEntry(dc, suggestedEmoji, toneForEntry(suggestedEmoji), k.rect, color);
        break;
    case VirtualKey:
        drawLabel(dc, k, (k.value == vk::PRIOR || k.value == vk::NEXT) ? fonts.smallFont : fonts.labelFont,
                  color);
        break;
    case SettingsAction:
        if (k.command == Command::CycleHoverDwell) drawTimedSetting(dc, k, app.hoverDwellMs, color);
        else if (k.command == Command::CycleScanInterval) drawTimedSetting(dc, k, app.scanStepMs, color);
        else if (k.command == Command::ChooseScanSwitch) drawScanSwitch(dc, k, color);
        else if (k.command == Command::OpacityDown || k.command == Command::OpacityUp) drawOpacity(dc, k, color);
        else drawLabel(dc, k, fonts.labelFont, color);
        break;
    case Modifier:
    case CapsLock:
    case Space:
    case PageSwitch:
    case ShiftCaps: drawLabel(dc, k, fonts.labelFont, color); break;
    case Combo: drawLabel(dc, k, fonts.labelFont, color); break;
    case PanelCommand: drawPanelCommand(dc, k, color); break;
    case Char: drawCharKey(dc, k, color); break;
    case Suggestion: drawSuggestion(dc, k, color); break;
    case ClipTile: drawClipTile(dc, k, color); break;
    case SlotKey: drawSlotKey(dc, k, color); break;
    case Banner: drawBanner(dc, k); break;
    default: break;
    }
}

// ---------------------------------------------------------------- [paint]

// A face, with a rim of the outline colour when the palette asks for one.
void fillFace(Surface dc, const Rect& r, plat::Color color, int corner) {
    const int RIM = displayPixels(2);
    if (!pal().outlined || r.right - r.left <= 3 * RIM || r.bottom - r.top <= 3 * RIM) {
        fillRoundRect(dc, r, color, corner);
        return;
    }
    fillRoundRect(dc, r, pal().outline, corner);
    fillRoundRect(dc, Rect{r.left + RIM, r.top + RIM, r.right - RIM, r.bottom - RIM}, color, corner);
}

void paintToolbar(Surface dc) {
    for (const ToolbarButton& b : toolbarButtons) {
        if (!b.visible) continue;
        bool pressed = paintIn->pressedButton == b.id;
        const bool asking = (b.command == Command::CloseKeyboard && app.closeArmed) ||
                            (b.command == Command::HideKeyboard && app.hideArmed) ||
                            (b.command == Command::StopScan && app.stopScanArmed);
        Look look = {pal().funcFace, pal().text};
        if (asking) look = {pal().confirmFace, pal().confirmText};
        if (pressed) look = {pal().pressedFace, pal().pressedText};
        fillFace(dc, b.rect, look.face, FACE_CORNER);
        drawIn(dc, fonts.toolbarFont, look.text, b.label, boundedLength(b.label, TOOLBAR_LABEL_UNITS), b.rect,
               FORMAT_CENTRED);
    }
}

void paintKeys(Surface dc) {
    int32_t count = keyTable.keyCount;
    if (count > KEY_TABLE_CAPACITY) count = KEY_TABLE_CAPACITY;
    const VisibleRows rows = visibleRows(currentViewFacts());
    for (int32_t j = 0; j < count; ++j) {
        const KeyRecord& k = keyTable.keys[j];
        if (!isClassVisible(rows, k.rowClass) || plat::rectEmpty(k.rect)) continue;
        Look look = keyLook(j, k);
        int corner = (k.kind == SlotKey && k.rowClass == PinBarRow) ? PIN_BAR_CORNER : FACE_CORNER;
        fillFace(dc, k.rect, look.face, corner);
        drawKeyContent(dc, k, look.text);
    }
}

// Drawn last so it lies over the keys it covers.
void paintPopup(Surface dc) {
    if (paintIn->popupKey < 0 || plat::rectEmpty(paintIn->popupBounds)) return;
    // The half a release would type is the one lit: the alternate under the
    // pointer, otherwise the key's own character.
    const bool onAlt = paintIn->popupHover == 1;
    const Look lit = {pal().latchedFace, pal().latchedText}, plain = {pal().funcFace, pal().text};
    const Look base = onAlt ? plain : lit, alt = onAlt ? lit : plain;
    fillFace(dc, paintIn->popupBaseRect, base.face, FACE_CORNER);
    drawIn(dc, fonts.labelFont, base.text, &paintIn->popupBaseChar, 1, paintIn->popupBaseRect, FORMAT_CENTRED);
    fillFace(dc, paintIn->popupAltRect, alt.face, FACE_CORNER);
    drawIn(dc, fonts.labelFont, alt.text, &paintIn->popupAltChar, 1, paintIn->popupAltRect, FORMAT_CENTRED);
}

} // namespace

int paintSurface(const PaintInput& input) {
    paintIn = &input;
    Surface dc = plat::beginPaint(app.mainWindow);
    Rect client = {};
    plat::clientRect(app.mainWindow, &client);
    // The whole background every time, so a window grown by a relayout shows no stale area.
    fillSolid(dc, client, input.colors.background);
    fillSolid(dc, Rect{0, 0, client.right, bandHeight()}, input.colors.band);
    plat::setTransparentBackground(dc);
    paintToolbar(dc);
    paintKeys(dc);
    paintPopup(dc);
    paintModeMarks(dc, input);
    paintGlideTrail(dc, input);
    plat::endPaint(app.mainWindow, dc);
    paintIn = nullptr;
    return 0;
}
