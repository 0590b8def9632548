// Emoji in their own colours through DirectWrite's GDI interop.
//
// GDI and Uniscribe paint every glyph in one colour. DirectWrite shapes the
// text (joiners, skin tones, flags), splits each colour glyph into the
// font's coloured layers, and paints them on a bitmap of its own; that
// bitmap starts as a copy of what the paint DC shows there and is copied
// back, so the key's face shows through as it does under GDI's text.
//
// Whether a font has colour glyphs is asked of GDI (its COLR table), and
// dwrite.dll is loaded only for a font that has them: the program starts
// where it is missing, and a system whose emoji font is monochrome never
// pays for it (about 50 ms under Wine). Where it is missing, where the font
// has no colour glyphs, or where any call fails, drawColorText paints nothing
// and answers false, and the caller paints in the text colour.
//
// Sections:
//   [state]    DirectWrite's objects and the font last painted with
//   [loading]  the factory, the interop, the bitmap
//   [font]     the GDI font as DirectWrite sees it
//   [layers]   the renderer that paints each colour layer
//   [paint]    drawColorText

#include "platform/win32/win32_colortext.h"

#include <dwrite_2.h>

#include <cmath>
#include <cstring>

namespace {

using CreateFactoryFn = HRESULT(WINAPI*)(DWRITE_FACTORY_TYPE, REFIID, IUnknown**);

constexpr UINT16 NO_PALETTE_ENTRY = 0xFFFF; // a layer drawn in the text's own colour
constexpr int FAMILY_NAME_UNITS = 128;
// GetFontData's tag: the table's four letters in file order, as a little-endian DWORD.
constexpr DWORD COLOR_LAYERS_TABLE = 'C' | 'O' << 8 | 'L' << 16 | DWORD('R') << 24;

template <typename T> void release(T*& object) {
    if (object) object->Release();
    object = nullptr;
}

// ---------------------------------------------------------------- [state]

// Made at the first colour paint and kept for the life of the process, so
// that no paint pays for them again; the process's end frees them.
struct Writer {
    bool tried = false;                          // loading was attempted: once a run
    IDWriteFactory2* factory = nullptr;          // null: no colour painting this run
    IDWriteGdiInterop* interop = nullptr;
    IDWriteRenderingParams* params = nullptr;    // grayscale: ClearType would fringe the layers' edges
    IDWriteBitmapRenderTarget* target = nullptr; // grown to the largest area painted
    LONG targetWidth = 0, targetHeight = 0;
};
Writer writer;

// The font last painted with; the panel paints in one emoji font, so one
// is enough, and it changes only with the keyboard's scale.
struct Face {
    bool known = false;                  // logFont's tables were read
    LOGFONTW logFont = {};
    bool color = false;                  // the font has colour glyphs (a COLR table)
    bool written = false;                // DirectWrite was asked for the font
    IDWriteTextFormat* format = nullptr; // null: DirectWrite cannot paint this font
};
Face face;

// -------------------------------------------------------------- [loading]

bool loadWriter() {
    if (writer.tried) return writer.factory != nullptr;
    writer.tried = true;
    HMODULE dll = LoadLibraryExW(L"dwrite.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!dll) return false;
    auto create = reinterpret_cast<CreateFactoryFn>(
        reinterpret_cast<void (*)()>(GetProcAddress(dll, "DWriteCreateFactory")));
    IUnknown* made = nullptr;
    // IDWriteFactory2 is the first to split colour glyphs (Windows 8.1).
    if (!create || FAILED(create(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory2), &made)) || !made)
        return false;
    IDWriteFactory2* factory = static_cast<IDWriteFactory2*>(made);
    IDWriteRenderingParams* defaults = nullptr;
    bool ok = SUCCEEDED(factory->GetGdiInterop(&writer.interop)) && SUCCEEDED(factory->CreateRenderingParams(&defaults));
    // The first factory's form: the later ones hide it behind longer lists.
    ok = ok && SUCCEEDED(static_cast<IDWriteFactory*>(factory)->CreateCustomRenderingParams(
                   defaults->GetGamma(), defaults->GetEnhancedContrast(), 0.0f, defaults->GetPixelGeometry(),
                   defaults->GetRenderingMode(), &writer.params));
    release(defaults);
    if (!ok) {
        release(writer.params);
        release(writer.interop);
        factory->Release();
        return false;
    }
    writer.factory = factory;
    return true;
}

// The bitmap the layers are painted on, at least width x height.
bool prepareTarget(HDC dc, LONG width, LONG height) {
    if (!writer.target) {
        if (FAILED(writer.interop->CreateBitmapRenderTarget(dc, UINT32(width), UINT32(height), &writer.target)))
            return false;
        writer.targetWidth = width;
        writer.targetHeight = height;
        // Font sizes are given in pixels already.
        writer.target->SetPixelsPerDip(1.0f);
    } else if (width > writer.targetWidth || height > writer.targetHeight) {
        const LONG w = width > writer.targetWidth ? width : writer.targetWidth;
        const LONG h = height > writer.targetHeight ? height : writer.targetHeight;
        if (FAILED(writer.target->Resize(UINT32(w), UINT32(h)))) return false;
        writer.targetWidth = w;
        writer.targetHeight = h;
    }
    return true;
}

// ----------------------------------------------------------------- [font]

// The family's name as DirectWrite knows it (which is not always GDI's).
bool familyName(IDWriteFont* font, wchar_t* out) {
    IDWriteFontFamily* family = nullptr;
    IDWriteLocalizedStrings* names = nullptr;
    UINT32 index = 0, length = 0;
    BOOL exists = FALSE;
    bool ok = SUCCEEDED(font->GetFontFamily(&family)) && SUCCEEDED(family->GetFamilyNames(&names)) &&
              SUCCEEDED(names->FindLocaleName(L"en-us", &index, &exists));
    if (ok && !exists) index = 0;
    ok = ok && SUCCEEDED(names->GetStringLength(index, &length)) && length < FAMILY_NAME_UNITS &&
         SUCCEEDED(names->GetString(index, out, FAMILY_NAME_UNITS));
    release(names);
    release(family);
    return ok;
}

// The font selected into dc becomes the face, read again only when it
// changes; false when the selected font cannot be read.
bool takeFace(HDC dc) {
    LOGFONTW lf = {};
    HGDIOBJ selected = GetCurrentObject(dc, OBJ_FONT);
    if (!selected || GetObjectW(selected, sizeof lf, &lf) == 0) return false;
    if (face.known && std::memcmp(&lf, &face.logFont, sizeof lf) == 0) return true;
    release(face.format);
    face = Face{};
    face.known = true;
    face.logFont = lf;
    face.color = GetFontData(dc, COLOR_LAYERS_TABLE, 0, nullptr, 0) != GDI_ERROR;
    return true;
}

// DirectWrite's view of the face, asked once for each face; false when it
// cannot paint it.
bool lookUpFace() {
    if (face.written) return face.format != nullptr;
    face.written = true;
    const LOGFONTW& lf = face.logFont;
    IDWriteFont* font = nullptr;
    IDWriteFont2* font2 = nullptr;
    wchar_t family[FAMILY_NAME_UNITS] = {};
    DWRITE_FONT_METRICS metrics = {};
    bool ok = lf.lfHeight != 0 && SUCCEEDED(writer.interop->CreateFontFromLOGFONT(&lf, &font)) &&
              familyName(font, family);
    if (ok) {
        font->GetMetrics(&metrics);
        // DirectWrite's font may be another than GDI's of that name.
        if (SUCCEEDED(font->QueryInterface(__uuidof(IDWriteFont2), reinterpret_cast<void**>(&font2))))
            face.color = face.color && font2->IsColorFont() != FALSE;
        // A negative height is the em, as DirectWrite sizes fonts; a positive
        // one is GDI's cell, ascent and descent together.
        const float cell = float(metrics.ascent + metrics.descent);
        float em = float(-lf.lfHeight);
        if (lf.lfHeight > 0) em = cell > 0 ? float(lf.lfHeight) * float(metrics.designUnitsPerEm) / cell : 0.0f;
        ok = em > 0 && SUCCEEDED(writer.factory->CreateTextFormat(family, nullptr, font->GetWeight(),
                                                                  font->GetStyle(), font->GetStretch(), em,
                                                                  L"en-us", &face.format));
    }
    if (ok) ok = SUCCEEDED(face.format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP));
    if (!ok) release(face.format);
    release(font2);
    release(font);
    return face.format != nullptr;
}

// --------------------------------------------------------------- [layers]

BYTE channel(float c) { return BYTE(c <= 0.0f ? 0 : c >= 1.0f ? 255 : std::lround(c * 255.0f)); }

// Paints each run the layout hands it on the bitmap: a colour glyph layer by
// layer in the palette's colours, any other glyph in the text colour. It
// lives on the stack for one Draw, so it counts no references.
class LayerPainter final : public IDWriteTextRenderer {
public:
    explicit LayerPainter(COLORREF text) : textColor(text) {}
    bool failed = false;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) override {
        if (id == __uuidof(IUnknown) || id == __uuidof(IDWritePixelSnapping) || id == __uuidof(IDWriteTextRenderer)) {
            *out = this;
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE IsPixelSnappingDisabled(void*, BOOL* disabled) override {
        *disabled = FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetCurrentTransform(void*, DWRITE_MATRIX* transform) override {
        return writer.target->GetCurrentTransform(transform);
    }
    HRESULT STDMETHODCALLTYPE GetPixelsPerDip(void*, FLOAT* pixelsPerDip) override {
        *pixelsPerDip = writer.target->GetPixelsPerDip();
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE DrawGlyphRun(void*, FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode,
                                           const DWRITE_GLYPH_RUN* run, const DWRITE_GLYPH_RUN_DESCRIPTION* description,
                                           IUnknown*) override {
        IDWriteColorGlyphRunEnumerator* layers = nullptr;
        HRESULT hr = writer.factory->TranslateColorGlyphRun(x, y, run, description, mode, nullptr, 0, &layers);
        if (hr == DWRITE_E_NOCOLOR) return paint(x, y, mode, run, textColor);
        if (SUCCEEDED(hr) && !layers) hr = E_POINTER;
        BOOL more = FALSE;
        while (SUCCEEDED(hr) && SUCCEEDED(hr = layers->MoveNext(&more)) && more) {
            const DWRITE_COLOR_GLYPH_RUN* layer = nullptr;
            if (FAILED(hr = layers->GetCurrentRun(&layer))) break;
            // GDI interop paints solid colours: a layer's alpha is not carried,
            // though a layer that is wholly transparent is left out.
            const DWRITE_COLOR_F& c = layer->runColor;
            if (layer->paletteIndex != NO_PALETTE_ENTRY && c.a <= 0.0f) continue;
            const COLORREF color = layer->paletteIndex == NO_PALETTE_ENTRY
                                       ? textColor
                                       : RGB(channel(c.r), channel(c.g), channel(c.b));
            hr = paint(layer->baselineOriginX, layer->baselineOriginY, mode, &layer->glyphRun, color);
        }
        release(layers);
        if (FAILED(hr)) failed = true;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE DrawUnderline(void*, FLOAT, FLOAT, const DWRITE_UNDERLINE*, IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawStrikethrough(void*, FLOAT, FLOAT, const DWRITE_STRIKETHROUGH*, IUnknown*) override {
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE DrawInlineObject(void*, FLOAT, FLOAT, IDWriteInlineObject*, BOOL, BOOL,
                                               IUnknown*) override {
        return S_OK;
    }

private:
    COLORREF textColor;

    HRESULT paint(FLOAT x, FLOAT y, DWRITE_MEASURING_MODE mode, const DWRITE_GLYPH_RUN* run, COLORREF color) {
        HRESULT hr = writer.target->DrawGlyphRun(x, y, mode, run, writer.params, color, nullptr);
        if (FAILED(hr)) failed = true;
        return hr;
    }
};

} // namespace

// ---------------------------------------------------------------- [paint]

bool drawColorText(HDC dc, const wchar_t* text, int length, const RECT& r, bool anyFont) {
    if (length <= 0 || !takeFace(dc) || !(face.color || anyFont)) return false;
    if (!loadWriter() || !lookUpFace() || !(face.color || anyFont)) return false;
    TEXTMETRICW gdi = {};
    if (!GetTextMetricsW(dc, &gdi)) return false;
    IDWriteTextLayout* layout = nullptr;
    if (FAILED(writer.factory->CreateTextLayout(text, UINT32(length), face.format, 1e5f, 1e5f, &layout)))
        return false;
    DWRITE_TEXT_METRICS size = {};
    DWRITE_LINE_METRICS line = {};
    UINT32 lines = 0;
    bool ok = SUCCEEDED(layout->GetMetrics(&size)) && SUCCEEDED(layout->GetLineMetrics(&line, 1, &lines)) &&
              lines == 1;

    // The box the monochrome path centres: the advance wide, GDI's cell high,
    // with the baseline where GDI puts it.
    const int width = int(std::ceil(size.widthIncludingTrailingWhitespace));
    const int left = (r.left + r.right - width) / 2;
    const int top = (r.top + r.bottom - gdi.tmHeight) / 2;
    // What is copied and painted over: the box, with room for glyphs that
    // reach past their advance or their cell.
    const int margin = gdi.tmHeight / 4 + 2;
    const RECT area = {left - margin, top - margin, left + width + margin, top + gdi.tmHeight + margin};
    const LONG areaWidth = area.right - area.left, areaHeight = area.bottom - area.top;

    ok = ok && prepareTarget(dc, areaWidth, areaHeight);
    HDC bitmap = ok ? writer.target->GetMemoryDC() : nullptr;
    ok = ok && bitmap && BitBlt(bitmap, 0, 0, areaWidth, areaHeight, dc, area.left, area.top, SRCCOPY);
    LayerPainter painter(GetTextColor(dc));
    const float originY = float(top + gdi.tmAscent) - line.baseline - float(area.top);
    ok = ok && SUCCEEDED(layout->Draw(nullptr, &painter, float(left - area.left), originY)) && !painter.failed;
    // Only a bitmap painted whole reaches the paint.
    ok = ok && BitBlt(dc, area.left, area.top, areaWidth, areaHeight, bitmap, 0, 0, SRCCOPY);
    release(layout);
    return ok;
}
