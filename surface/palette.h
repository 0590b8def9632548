// The colours a paint uses: the keyboard's own dark set, or the one made of
// the system's colours while Windows' high-contrast mode is on.
#pragma once

#include "platform/platform.h"

// The keyboard's own colours.
namespace palette {
constexpr plat::Color Background = 0x1E1E1E;
constexpr plat::Color BandColor = 0x262525;
constexpr plat::Color CharKeyColor = 0x2D2D2D;
constexpr plat::Color FuncKeyColor = 0x383333;
constexpr plat::Color PressedColor = 0x4A4A4A;
constexpr plat::Color AccentColor = 0xD47800;
constexpr plat::Color LatchedColor = 0xFFC24C;
constexpr plat::Color White = 0xFFFFFF;
constexpr plat::Color Black = 0x000000;
constexpr plat::Color DimTextColor = 0x808080;
constexpr plat::Color AlertTextColor = 0x6E6EFF;
constexpr plat::Color FailedColor = 0x2A2AA8; // a clipboard tile whose paste failed
constexpr plat::Color ConfirmColor = 0x1C5AC8; // a key that asks "Sure?"; no switch is this colour
} // namespace palette

// Each state has a face and the text drawn on it, so every pair stays legible
// whatever the system's scheme.
struct Palette {
    plat::Color background;
    plat::Color band;         // the toolbar's band along the top
    plat::Color charFace;     // character keys, suggestions, tiles, slots
    plat::Color funcFace;     // every other key and the toolbar buttons
    plat::Color text;         // labels on both faces
    plat::Color pressedFace;  // the press flash, a held button, the popup half under the pointer
    plat::Color pressedText;
    plat::Color latchedFace;  // a latched modifier, the popup's base half
    plat::Color latchedText;
    plat::Color accentFace;   // locked modifiers, switches that are on, the pin badge
    plat::Color accentText;
    plat::Color dimText;      // hints, empty tiles and slots
    plat::Color alertText;    // the unknown-word mark, the recording prompt, delete mode
    plat::Color failedFace;   // a clipboard tile whose paste failed
    plat::Color failedText;
    plat::Color confirmFace;  // a key asking "Sure?" before it acts
    plat::Color confirmText;
    bool outlined;            // faces carry a rim of the text colour
    plat::Color outline;
    plat::Color mark;         // hover typing's progress bar and the scan outline
    plat::Color markEdge;     // the thin edge inside the scan outline
};

Palette darkPalette();
// Faces on the system's colours with rims, so a key stands out from a
// background of the same colour; latched, locked and pressed each take a
// colour pair of their own.
Palette highContrastPalette(const plat::SystemColors& system);
