// The dark palette and the one made of the system's high-contrast colours.
#include "surface/palette.h"

Palette darkPalette() {
    using namespace palette;
    Palette p{};
    p.background = Background;
    p.band = BandColor;
    p.charFace = CharKeyColor;
    p.funcFace = FuncKeyColor;
    p.text = White;
    p.pressedFace = PressedColor;
    p.pressedText = White;
    p.latchedFace = LatchedColor;
    p.latchedText = Black;
    p.accentFace = AccentColor;
    p.accentText = White;
    p.dimText = DimTextColor;
    p.alertText = AlertTextColor;
    p.failedFace = FailedColor;
    p.failedText = White;
    p.confirmFace = ConfirmColor;
    p.confirmText = White;
    p.outlined = false;
    p.outline = Black;
    // Yellow over black reads on every face of this palette.
    p.mark = 0x00FFFF;
    p.markEdge = Black;
    return p;
}

Palette highContrastPalette(const plat::SystemColors& s) {
    Palette p{};
    p.background = s.window;
    p.band = s.window;
    p.charFace = s.buttonFace;
    p.funcFace = s.buttonFace;
    p.text = s.buttonText;
    // Pressed shows the button's own colours swapped.
    p.pressedFace = s.buttonText;
    p.pressedText = s.buttonFace;
    p.latchedFace = s.highlight;
    p.latchedText = s.highlightText;
    p.accentFace = s.hotLight;
    p.accentText = s.window;
    p.dimText = s.grayText;
    p.alertText = s.hotLight;
    p.failedFace = s.grayText;
    p.failedText = s.window;
    // The window's colours with the rim: neither a switch that is on nor a press.
    p.confirmFace = s.window;
    p.confirmText = s.hotLight;
    p.outlined = true;
    p.outline = s.buttonText;
    // What the scan or the dwell is on is, in the system's words, selected.
    p.mark = s.highlight;
    p.markEdge = s.window;
    return p;
}
