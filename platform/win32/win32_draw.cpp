// Bitmaps for the clipboard history and the GDI calls behind the painting.
//
// Sections, in the order of platform/platform.h:
//   [pictures] [drawing]

#include "platform/platform.h"

#include <cstring>

#include "platform/win32/win32.h"
#include "platform/win32/win32_colortext.h"

#include <usp10.h>

static_assert(plat::TEXT_CENTER == DT_CENTER);
static_assert(plat::TEXT_VCENTER == DT_VCENTER);
static_assert(plat::TEXT_SINGLELINE == DT_SINGLELINE);
static_assert(plat::TEXT_END_ELLIPSIS == DT_END_ELLIPSIS);

namespace {

HDC hdc(plat::Surface s) { return static_cast<HDC>(s); }

RECT toRECT(const plat::Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }

// The header of a 32-bit uncompressed DIB; a negative height means top-down rows.
BITMAPINFOHEADER header32(int width, int height) {
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    return h;
}

HBITMAP createTopDownSection(HDC dc, int width, int height, void** bits) {
    BITMAPINFO info = {};
    info.bmiHeader = header32(width, -height);
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

} // namespace

static_assert(sizeof(BITMAPINFOHEADER) == 40);

namespace plat {

// ------------------------------------------------------------- [pictures]

bool bitmapSize(Bitmap b, int* width, int* height) {
    // GetObjectW also answers for brushes, pens and fonts, filling in their own record.
    if (GetObjectType(static_cast<HGDIOBJ>(b)) != OBJ_BITMAP) return false;
    BITMAP bm = {};
    if (GetObjectW(static_cast<HBITMAP>(b), sizeof(bm), &bm) == 0) return false;
    *width = bm.bmWidth;
    *height = bm.bmHeight;
    return true;
}

Bitmap scaleBitmap(Bitmap source, int sourceWidth, int sourceHeight, int width, int height) {
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    if (!from || !to) {
        if (from) DeleteDC(from);
        if (to) DeleteDC(to);
        return nullptr;
    }
    void* bits = nullptr;
    HBITMAP target = createTopDownSection(to, width, height, &bits);
    if (target) {
        HGDIOBJ oldFrom = SelectObject(from, static_cast<HBITMAP>(source));
        HGDIOBJ oldTo = SelectObject(to, target);
        SetStretchBltMode(to, HALFTONE);
        SetBrushOrgEx(to, 0, 0, nullptr); // HALFTONE needs the brush origin reset after it is chosen
        StretchBlt(to, 0, 0, width, height, from, 0, 0, sourceWidth, sourceHeight, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
    }
    DeleteDC(from);
    DeleteDC(to);
    return target;
}

Bitmap dibToBitmap(const void* info, const void* pixels, int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    void* bits = nullptr;
    HBITMAP section = createTopDownSection(dc, width, height, &bits);
    if (!section || !bits) {
        if (section) DeleteObject(section);
        DeleteDC(dc);
        return nullptr;
    }
    // The source keeps its own size; a picture larger than the history keeps
    // is scaled straight into the smaller section, never made at full size.
    const BITMAPINFOHEADER* src = static_cast<const BITMAPINFOHEADER*>(info);
    const int sourceWidth = src->biWidth;
    const int sourceHeight = src->biHeight < 0 ? -src->biHeight : src->biHeight;
    HGDIOBJ old = SelectObject(dc, section);
    if (sourceWidth != width || sourceHeight != height) {
        SetStretchBltMode(dc, HALFTONE);
        SetBrushOrgEx(dc, 0, 0, nullptr);
    }
    StretchDIBits(dc, 0, 0, width, height, 0, 0, sourceWidth, sourceHeight, pixels,
                  static_cast<const BITMAPINFO*>(info), DIB_RGB_COLORS, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    return section;
}

Bitmap createPictureBitmap(int width, int height, uint32_t** pixels) {
    void* bits = nullptr;
    HBITMAP section = createTopDownSection(nullptr, width, height, &bits);
    if (section && !bits) {
        DeleteObject(section);
        return nullptr;
    }
    *pixels = static_cast<uint32_t*>(bits);
    return section;
}

bool bitmapToDib(Bitmap b, int width, int height, void* out) {
    const DWORD rowBytes = static_cast<DWORD>(width) * 4;
    BITMAPINFOHEADER h = header32(width, height); // positive height: bottom-up, as the clipboard expects
    h.biSizeImage = rowBytes * static_cast<DWORD>(height);
    std::memcpy(out, &h, sizeof(h));
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    uint8_t* rows = static_cast<uint8_t*>(out) + sizeof(BITMAPINFOHEADER);
    int lines = GetDIBits(dc, static_cast<HBITMAP>(b), 0, static_cast<UINT>(height), rows,
                          static_cast<BITMAPINFO*>(out), DIB_RGB_COLORS);
    DeleteDC(dc);
    return lines == height;
}

void deleteBitmap(Bitmap b) { DeleteObject(static_cast<HBITMAP>(b)); }

// -------------------------------------------------------------- [drawing]

// One paint at a time, so one PAINTSTRUCT serves every paint.
static PAINTSTRUCT currentPaint;

Surface beginPaint(Window w) { return BeginPaint(static_cast<HWND>(w), &currentPaint); }

void endPaint(Window w, Surface) { EndPaint(static_cast<HWND>(w), &currentPaint); }

Gdi createSolidBrush(Color c) { return CreateSolidBrush(c); }

Gdi createNullPen() { return CreatePen(PS_NULL, 0, 0); }

Gdi createFont(int height) {
    // The caller passes the negative character height, as CreateFontW wants it.
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Segoe UI");
}

Gdi selectObject(Surface s, Gdi object) { return SelectObject(hdc(s), static_cast<HGDIOBJ>(object)); }

void deleteObject(Gdi object) { DeleteObject(static_cast<HGDIOBJ>(object)); }

void fillRect(Surface s, const Rect& r, Gdi brush) {
    RECT rc = toRECT(r);
    FillRect(hdc(s), &rc, static_cast<HBRUSH>(brush));
}

void roundRect(Surface s, const Rect& r, int corner) {
    RoundRect(hdc(s), r.left, r.top, r.right, r.bottom, corner, corner);
}

void setTransparentBackground(Surface s) { SetBkMode(hdc(s), TRANSPARENT); }

void setTextColor(Surface s, Color c) { SetTextColor(hdc(s), c); }

void drawText(Surface s, const char16_t* text, int length, const Rect& r, uint32_t format) {
    RECT rc = toRECT(r); // DrawTextW may write to it
    // Text is always shown as it is: an "&" in a label ("&123") or in a copied
    // text is a character, never a mnemonic underline.
    DrawTextW(hdc(s), wide(text), length, &rc, format | DT_NOPREFIX);
}

Gdi createFaceFont(int height, const char16_t* face) {
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, wide(face));
}

// The font's face and tables are asked of a memory DC of their own: no paint is needed.
bool fontFaceName(Gdi font, char16_t* buf, int cap) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(font));
    int n = GetTextFaceW(dc, cap, reinterpret_cast<wchar_t*>(buf));
    SelectObject(dc, old);
    DeleteDC(dc);
    return n > 0 && n <= cap;
}

uint32_t fontTable(Gdi font, uint32_t tag, void* buf, uint32_t size) {
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return 0;
    HGDIOBJ old = SelectObject(dc, static_cast<HFONT>(font));
    // GetFontData takes the tag's four letters in file order, a little-endian DWORD of them.
    const DWORD table = (tag >> 24) | ((tag >> 8) & 0xFF00) | ((tag << 8) & 0xFF0000) | (tag << 24);
    DWORD n = GetFontData(dc, table, 0, buf, buf ? size : 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    return n == GDI_ERROR ? 0 : uint32_t(n);
}

// Uniscribe shapes what DrawTextW draws unit by unit: a surrogate pair as one
// glyph, and the font's joined forms of sequences. It paints in the text
// colour alone; colour fonts go to DirectWrite first, and come back here
// wherever it cannot paint them.
void drawShapedText(Surface s, const char16_t* text, int length, const Rect& r, bool inColor) {
    if (length <= 0) return;
    if (inColor && drawColorText(hdc(s), wide(text), length, toRECT(r))) return;
    SCRIPT_STRING_ANALYSIS ssa = nullptr;
    if (ScriptStringAnalyse(hdc(s), wide(text), length, length * 3 / 2 + 16, -1, SSA_GLYPHS, 0, nullptr, nullptr,
                            nullptr, nullptr, nullptr, &ssa) != S_OK)
        return;
    const SIZE* size = ScriptString_pSize(ssa);
    int w = size ? size->cx : 0, h = size ? size->cy : 0;
    ScriptStringOut(ssa, (r.left + r.right - w) / 2, (r.top + r.bottom - h) / 2, 0, nullptr, 0, 0, FALSE);
    ScriptStringFree(&ssa);
}

void drawBitmap(Surface s, Bitmap b, int sourceWidth, int sourceHeight, const Rect& dest) {
    HDC memory = CreateCompatibleDC(hdc(s));
    if (!memory) return;
    HGDIOBJ old = SelectObject(memory, static_cast<HBITMAP>(b));
    SetStretchBltMode(hdc(s), HALFTONE);
    SetBrushOrgEx(hdc(s), 0, 0, nullptr);
    StretchBlt(hdc(s), dest.left, dest.top, dest.right - dest.left, dest.bottom - dest.top, memory, 0, 0,
               sourceWidth, sourceHeight, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

} // namespace plat
