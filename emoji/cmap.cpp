// Reading a font's character map: formats 12 (every plane) and 4 (the basic one).
#include "emoji/cmap.h"

namespace {

// Font files are big-endian, so values are put together byte by byte, which also works at any
// alignment.
uint16_t be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

bool format12Has(const uint8_t* t, size_t size, size_t at, char32_t cp) {
    if (at + 16 > size) return false;
    const uint32_t groups = be32(t + at + 12);
    // The check above keeps the subtraction from going below zero, and dividing the space left
    // means a huge group count cannot overflow a product.
    if (groups > (size - at - 16) / 12) return false;
    uint32_t lo = 0, hi = groups;
    while (lo < hi) { // groups ascend by their first code point
        const uint32_t mid = (lo + hi) / 2;
        const uint8_t* g = t + at + 16 + size_t(mid) * 12;
        if (cp < be32(g)) hi = mid;
        else if (cp > be32(g + 4)) lo = mid + 1;
        else return be32(g + 8) + (cp - be32(g)) != 0;
    }
    return false;
}

bool format4Has(const uint8_t* t, size_t size, size_t at, char32_t cp) {
    if (cp > 0xFFFF || at + 14 > size) return false;
    const uint32_t segments = be16(t + at + 6) / 2;
    const size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                 ranges = deltas + 2 * segments;
    if (ranges + 2 * segments > size) return false;
    for (uint32_t s = 0; s < segments; ++s) {
        // Segments ascend by end, so the first one ending at or after cp decides; if it starts
        // above cp, cp lies in a gap.
        if (cp > be16(t + ends + 2 * s)) continue;
        const uint16_t start = be16(t + starts + 2 * s);
        if (cp < start) return false;
        const uint16_t delta = be16(t + deltas + 2 * s), range = be16(t + ranges + 2 * s);
        // The sum wraps at 16 bits: 0x41 with delta 0xFFC3 gives glyph 4.
        if (range == 0) return uint16_t(cp + delta) != 0;
        // A nonzero range is a byte distance counted from its own place in the ranges array, hence
        // the 2 * s.
        const size_t glyphAt = ranges + 2 * s + range + 2 * size_t(cp - start);
        if (glyphAt + 2 > size) return false;
        const uint16_t glyph = be16(t + glyphAt);
        return glyph != 0 && uint16_t(glyph + delta) != 0;
    }
    return false;
}

} // namespace

bool cmapHasGlyph(const uint8_t* t, size_t size, char32_t cp) {
    if (!t || size < 4) return false;
    const uint32_t count = be16(t + 2);
    if (count > (size - 4) / 8) return false;
    size_t full = 0, basic = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* r = t + 4 + 8 * i;
        const uint16_t platform = be16(r), encoding = be16(r + 2);
        const uint32_t offset = be32(r + 4);
        if (size_t(offset) + 2 > size) continue; // in size_t: an offset near 4 GiB must not wrap
        const uint16_t format = be16(t + offset);
        const bool unicode = platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10));
        if (!unicode) continue;
        // The first Unicode subtable of each format wins; 0 stands for none found.
        if (format == 12 && !full) full = offset;
        if (format == 4 && !basic) basic = offset;
    }
    if (full) return format12Has(t, size, full, cp);
    if (basic) return format4Has(t, size, basic, cp);
    return false;
}
