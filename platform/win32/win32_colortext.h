// Emoji in their own colours, painted on the same HDC as everything else.
#pragma once

#include "platform/win32/win32.h"

// Paints text in the font selected into dc, centred in r on one line where
// the monochrome path puts it: colour glyphs in their layers' colours, every
// other glyph in dc's text colour, over what dc already shows. False, with
// nothing painted, when DirectWrite is missing, the font has no colour glyphs
// (anyFont paints it all the same: the backend checks use a plain font) or a
// call fails; the caller then paints in the text colour itself.
bool drawColorText(HDC dc, const wchar_t* text, int length, const RECT& r, bool anyFont = false);
