// The marks painted over everything else: hover typing's progress along the
// key dwelt on, switch scanning's outline and a glide's trail.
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

// Each step along the trail lays a dot; the brush and pen are made once.
void paintGlideTrail(plat::Surface dc, const PaintInput& in) {
    if (!in.trail || in.trailCount <= 0) return;
    for (int pass = 0; pass < 2; ++pass) {
        const int grow = pass == 0 ? displayPixels(1) : 0; // the edge first, the colour over it
        plat::Gdi brush = plat::createSolidBrush(pass == 0 ? in.colors.markEdge : in.colors.mark);
        plat::Gdi pen = plat::createNullPen();
        plat::Gdi oldBrush = plat::selectObject(dc, brush);
        plat::Gdi oldPen = plat::selectObject(dc, pen);
        auto dot = [&](int x, int y, int r) {
            if (r <= 0) return;
            r += grow;
            plat::roundRect(dc, plat::Rect{x - r, y - r, x + r + 1, y + r + 1}, 2 * r + 1);
        };
        for (int32_t i = 0; i < in.trailCount; ++i) {
            const TrailPoint& b = in.trail[i];
            if (i == 0) {
                dot(b.x, b.y, b.radius);
                continue;
            }
            const TrailPoint& a = in.trail[i - 1];
            const int dx = b.x - a.x, dy = b.y - a.y;
            const int longest = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy) ? (dx < 0 ? -dx : dx) : (dy < 0 ? -dy : dy);
            const int small = (a.radius < b.radius ? a.radius : b.radius);
            const int spacing = small > 2 ? small / 2 : 1;
            const int steps = longest / spacing + 1;
            for (int k = 1; k <= steps; ++k)
                dot(a.x + dx * k / steps, a.y + dy * k / steps, a.radius + (b.radius - a.radius) * k / steps);
        }
        plat::selectObject(dc, oldPen);
        plat::selectObject(dc, oldBrush);
        if (pen) plat::deleteObject(pen);
        if (brush) plat::deleteObject(brush);
    }
}
