// Painting: the palette, the three fonts and the WM_PAINT handler.
#pragma once

#include <cstdint>

#include "platform/keys.h"
#include "platform/platform.h"
#include "shortcuts/slots.h"
#include "surface/command.h"
#include "surface/palette.h"

// The three fonts of the current scale, made again at every resize.
struct Fonts {
    plat::Gdi labelFont = nullptr;
    plat::Gdi smallFont = nullptr;
    plat::Gdi toolbarFont = nullptr;
    plat::Gdi emojiFont = nullptr;  // the emoji face chosen (chooseEmojiFace), key-sized
};

// The emoji's face: the first of these the system has, with a glyph for
// U+1F602. GDI paints no colour glyphs (a bitmap-only colour font paints
// nothing at all), so the faces are those with outlines. Null for none.
const char16_t* chooseEmojiFace();
// Leaves out of the emoji panel every entry its font lacks a glyph for.
void checkEmojiGlyphs();
// The face is asked again at the next font creation (tests).
void resetEmojiFaceChoice();

extern Fonts fonts;

// One text size for the keys and for every panel, prompt and tile: this
// height at 96 DPI and scale 1.0 (0.9 of it in the compact layout), grown
// with the own scale and the display's. Text that starts at a tile's edge
// keeps the padding from it.
constexpr float KEY_TEXT_SIZE = 16.0f;
constexpr float KEY_TEXT_PADDING = 6.0f;
int keyTextHeight();
int keyTextPadding();

void createFonts();
void fillRoundRect(plat::Surface dc, const plat::Rect& r, plat::Color color, int corner);
// What the paint shows of the input floor above it, handed in by the window's
// paint handler: the sticky modifiers, the window typed into and the press in
// progress (its flash, the toolbar button held and the long-press popup).
constexpr int PAINT_CONTACT_FLASHES = 10; // one a touch or pen contact
// A point of a glide's trail and its dot's radius (faded ones smaller, 0 gone).
struct TrailPoint {
    int32_t x, y, radius;
};
static_assert(PAINT_CONTACT_FLASHES == 10, "contactFlashKeys starts with one -1 each");
struct PaintInput {
    int32_t modifierStates[STICKY_MODIFIER_COUNT] = {Off, Off, Off, Off};
    plat::Window targetWindow = nullptr; // the "Pin" key lights while it is pinned
    int32_t flashKey = -1;
    // The flashes of touch and pen contacts, each its own; -1 where none.
    int32_t contactFlashKeys[PAINT_CONTACT_FLASHES] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int32_t pressedButton = 0;           // toolbar button held down, 0 for none
    int32_t popupKey = -1;               // key whose alternates popup is open
    int32_t popupHover = -1;             // 1 alternate half, 0 base half, -1 neither
    plat::Rect popupBaseRect = {};
    plat::Rect popupAltRect = {};
    plat::Rect popupBounds = {};
    char16_t popupBaseChar = 0;
    char16_t popupAltChar = 0;
    plat::Rect hoverRect = {};           // what the pointer dwells on, empty for nothing
    int32_t hoverProgress = 0;           // the dwell gone by, in thousandths
    plat::Rect scanRect = {};            // what the scan highlights, empty while it is off
    const TrailPoint* trail = nullptr;   // a glide's trail, oldest first
    int32_t trailCount = 0;
    Palette colors = darkPalette(); // the system's own while high contrast is on
    bool highContrast = false;      // emoji too are painted in the theme's text colour
};

int paintSurface(const PaintInput& input);

// The dwell's or the step's time as its key shows it and says it: "1 s", "1.05 s".
void timedSettingText(int32_t ms, char16_t* out, int cap);
// The scan's switch: "Click", the key's name, or "Press..." while one is chosen.
void scanSwitchText(char16_t out[SLOT_NAME_UNITS]);

// Whether a key of this command shows lit: a switch or mode that is on. The
// "Pin" key asks after the window typed into.
bool switchShownOn(Command command, plat::Window target);

// The scan highlight's outline at 96 DPI, drawn in the gaps around what it marks.
constexpr int SCAN_OUTLINE = 4;
// The hover mark and the scan highlight over what the paint drew (surface/marks.cpp).
void paintModeMarks(plat::Surface dc, const PaintInput& input);
// A glide's trail over everything: dots close enough to run together, in the
// mark colour on an edge of the mark's edge colour (surface/marks.cpp).
void paintGlideTrail(plat::Surface dc, const PaintInput& input);

// Deletes the fonts (start-up never does; tests do).
void resetFonts();
