// The marks of the pointer-free modes, painted over everything else: hover
// typing's progress along the key dwelt on, and switch scanning's outline.
#include "surface/render.h"

#include "surface/geometry.h"

namespace {

void fill(plat::Surface dc, const plat::Rect& r, plat::Color color) {
    if (plat::rectEmpty(r)) return;
    plat::Gdi brush = plat::createSolidBrush(color);
    plat::fillRect(dc, r, brush);
    if (brush) plat::deleteObject(brush);
}

// A ring of the given width around r, outside it.
void ring(plat::Surface dc, const plat::Rect& r, int outside, int width, plat::Color color) {
    const plat::Rect o = {r.left - outside, r.top - outside, r.right + outside, r.bottom + outside};
    fill(dc, plat::Rect{o.left, o.top, o.right, o.top + width}, color);
    fill(dc, plat::Rect{o.left, o.bottom - width, o.right, o.bottom}, color);
    fill(dc, plat::Rect{o.left, o.top + width, o.left + width, o.bottom - width}, color);
    fill(dc, plat::Rect{o.right - width, o.top + width, o.right, o.bottom - width}, color);
}

} // namespace

void paintModeMarks(plat::Surface dc, const PaintInput& in) {
    const plat::Rect& h = in.hoverRect;
    if (!plat::rectEmpty(h) && in.hoverProgress > 0) {
        // A bar along the key's foot grows to its full width as the dwell ends.
        int height = (h.bottom - h.top) / 6;
        if (height < displayPixels(4)) height = displayPixels(4);
        const int width = int((long long)(h.right - h.left) * in.hoverProgress / 1000);
        fill(dc, plat::Rect{h.left, h.bottom - height, h.left + width, h.bottom}, in.colors.mark);
    }
    if (!plat::rectEmpty(in.scanRect)) {
        // The palette's mark colours: the system's selection colour in high contrast.
        // Its width grows with the display, as the gaps it lies in do.
        const int outline = displayPixels(SCAN_OUTLINE);
        ring(dc, in.scanRect, outline, outline - 1, in.colors.mark);
        ring(dc, in.scanRect, 1, 1, in.colors.markEdge);
    }
}
