// Whether a font has a glyph for a code point, from its 'cmap' table as the
// font file holds it (outside data: every offset is checked against the size).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t CMAP_TAG = 0x636D6170; // 'cmap'

// True when the table maps the code point to a glyph other than the missing
// one. Reads the full-range Unicode subtable (format 12) when there is one,
// else the basic-plane one (format 4).
bool cmapHasGlyph(const uint8_t* table, size_t size, char32_t codePoint);
