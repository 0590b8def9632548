// Pictures for the clipboard history: the size they are kept at, the checks a
// CF_DIB block from another program must pass, and the two conversions. The
// GDI work itself (stretching, drawing a DIB) is the platform's; a picture
// larger than the kept size is scaled here, a band of source rows for each
// row kept, straight into the kept bitmap: GDI asked to stretch a whole big
// source at once made it at full size first (1.6 GB for 20000 x 20000).
#include <cstring>
#include <vector>

#include "clipboard/history.h"

// A side beyond this is no picture anyone copies; it only makes the row
// arithmetic overflow.
constexpr int32_t MAX_DIB_SIDE = 32767;
constexpr uint32_t DIB_HEADER_BYTES = 40;
constexpr uint32_t DIB_MASKS_END = DIB_HEADER_BYTES + 12;
constexpr uint32_t COMPRESSION_RGB = 0;
constexpr uint32_t COMPRESSION_BITFIELDS = 3;

// The BITMAPINFOHEADER fields that decide where the pixels are, read byte-wise
// because the block need not be aligned.
struct DibHeader {
    uint32_t size;
    int32_t width;
    int32_t height;
    uint16_t planes;
    uint16_t bitCount;
    uint32_t compression;
    uint32_t colorsUsed;
};

static DibHeader readHeader(const uint8_t* b) {
    DibHeader h;
    std::memcpy(&h.size, b + 0, 4);
    std::memcpy(&h.width, b + 4, 4);
    std::memcpy(&h.height, b + 8, 4);
    std::memcpy(&h.planes, b + 12, 2);
    std::memcpy(&h.bitCount, b + 14, 2);
    std::memcpy(&h.compression, b + 16, 4);
    std::memcpy(&h.colorsUsed, b + 32, 4);
    return h;
}

static bool isDibBitCount(uint16_t bits) {
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool readDibLayout(const void* block, size_t blockSize, DibLayout* out) {
    if (!block || blockSize < DIB_HEADER_BYTES) return false;
    DibHeader h = readHeader(static_cast<const uint8_t*>(block));
    if (h.size < DIB_HEADER_BYTES || h.size > blockSize) return false;
    if (h.planes != 1 || !isDibBitCount(h.bitCount)) return false;
    // Compressed rows (RLE, JPEG, PNG) have no size known before decoding.
    if (h.compression == COMPRESSION_BITFIELDS) {
        if (h.bitCount != 16 && h.bitCount != 32) return false;
    } else if (h.compression != COMPRESSION_RGB) {
        return false;
    }
    int64_t rows = h.height < 0 ? -int64_t(h.height) : int64_t(h.height);
    if (h.width < 1 || h.width > MAX_DIB_SIDE || rows < 1 || rows > MAX_DIB_SIDE) return false;

    uint64_t colors = h.colorsUsed;
    if (h.bitCount <= 8) {
        uint64_t full = uint64_t(1) << h.bitCount;
        if (colors > full) return false;
        if (colors == 0) colors = full;
    }
    uint64_t offset = h.size;
    // GDI reads the three masks at bytes 40 to 52 whatever the header's size:
    // after a 40-byte header they come before the colours, and a header of
    // 41 to 51 bytes would leave them reaching past its end.
    if (h.compression == COMPRESSION_BITFIELDS && offset < DIB_MASKS_END) offset = DIB_MASKS_END;
    offset += colors * 4;
    uint64_t stride = (uint64_t(h.width) * h.bitCount + 31) / 32 * 4;
    uint64_t pixelBytes = stride * uint64_t(rows);
    if (offset > blockSize || pixelBytes > blockSize - offset) return false;

    out->width = h.width;
    out->height = int32_t(rows);
    out->pixelOffset = size_t(offset);
    out->pixelBytes = size_t(pixelBytes);
    return true;
}

void boundedPictureSize(int width, int height, int* keptWidth, int* keptHeight) {
    int64_t w = width, h = height;
    if (w > MAX_PICTURE_SIDE || h > MAX_PICTURE_SIDE) {
        if (w < h) {
            w = w * MAX_PICTURE_SIDE / h;
            h = MAX_PICTURE_SIDE;
        } else {
            h = h * MAX_PICTURE_SIDE / w;
            w = MAX_PICTURE_SIDE;
        }
    }
    *keptWidth = w < 1 ? 1 : int(w);
    *keptHeight = h < 1 ? 1 : int(h);
}

plat::Bitmap scalePicture(plat::Bitmap source, int* width, int* height) {
    int sw = 0, sh = 0;
    if (!plat::bitmapSize(source, &sw, &sh) || sw <= 0 || sh <= 0) return nullptr;
    int w, h;
    boundedPictureSize(sw, sh, &w, &h);
    plat::Bitmap copy = plat::scaleBitmap(source, sw, sh, w, h);
    if (!copy) return nullptr;
    *width = w;
    *height = h;
    return copy;
}

// ---------------------------------------------------------------- scaling

namespace {

// One channel of a BI_BITFIELDS pixel, brought to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t top = 0; // the mask's largest value, shifted down

    explicit Channel(uint32_t m) : mask(m) {
        if (!m) return;
        while (!(m & 1)) {
            m >>= 1;
            ++shift;
        }
        top = m;
    }
    uint32_t of(uint32_t px) const { return top ? uint32_t((uint64_t((px & mask) >> shift) * 255 + top / 2) / top) : 0; }
};

// The colour of each source pixel of one row, as 0x00RRGGBB.
struct RowReader {
    uint16_t bits = 0;
    bool bitfields = false;
    uint32_t palette[256] = {};
    Channel red{0}, green{0}, blue{0};

    uint32_t at(const uint8_t* row, int64_t x) const {
        switch (bits) {
        case 1: return palette[(row[x >> 3] >> (7 - (x & 7))) & 1];
        case 4: return palette[(row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF];
        case 8: return palette[row[x]];
        case 16: {
            uint32_t px = uint32_t(row[2 * x]) | uint32_t(row[2 * x + 1]) << 8;
            return red.of(px) << 16 | green.of(px) << 8 | blue.of(px);
        }
        case 24: return uint32_t(row[3 * x]) | uint32_t(row[3 * x + 1]) << 8 | uint32_t(row[3 * x + 2]) << 16;
        default: {
            uint32_t px;
            std::memcpy(&px, row + 4 * x, 4);
            if (!bitfields) return px & 0xFFFFFF;
            return red.of(px) << 16 | green.of(px) << 8 | blue.of(px);
        }
        }
    }
};

} // namespace

bool scaleDibPixels(const void* block, const DibLayout& layout, int width, int height, uint32_t* out) {
    if (width < 1 || height < 1 || width > layout.width || height > layout.height) return false;
    const uint8_t* b = static_cast<const uint8_t*>(block);
    const DibHeader h = readHeader(b);
    RowReader reader;
    reader.bits = h.bitCount;
    reader.bitfields = h.compression == COMPRESSION_BITFIELDS;
    if (h.bitCount <= 8) {
        // The table's size was checked against the block by readDibLayout; indexes past it are black.
        const uint32_t colors = h.colorsUsed ? h.colorsUsed : 1u << h.bitCount;
        for (uint32_t i = 0; i < colors; ++i) {
            uint32_t c;
            std::memcpy(&c, b + h.size + 4 * i, 4);
            reader.palette[i] = c & 0xFFFFFF;
        }
    } else if (reader.bitfields) {
        uint32_t m[3];
        std::memcpy(m, b + DIB_HEADER_BYTES, 12);
        reader.red = Channel(m[0]);
        reader.green = Channel(m[1]);
        reader.blue = Channel(m[2]);
    } else if (h.bitCount == 16) { // 5-5-5
        reader.red = Channel(0x7C00);
        reader.green = Channel(0x03E0);
        reader.blue = Channel(0x001F);
    }
    const int64_t sw = layout.width, sh = layout.height;
    const size_t stride = layout.pixelBytes / size_t(sh);
    const uint8_t* rows = b + layout.pixelOffset;
    const bool topDown = h.height < 0;

    // Each kept column averages its own span of source columns.
    std::vector<uint32_t> columnOf(static_cast<size_t>(sw));
    std::vector<uint32_t> span(static_cast<size_t>(width));
    for (int64_t x = 0; x < sw; ++x) {
        columnOf[size_t(x)] = uint32_t(x * width / sw);
        ++span[columnOf[size_t(x)]];
    }
    std::vector<uint32_t> sums(static_cast<size_t>(width) * 3);
    int64_t y = 0;
    for (int dy = 0; dy < height; ++dy) {
        const int64_t end = (int64_t(dy) + 1) * sh / height; // this band's rows: y up to end
        std::fill(sums.begin(), sums.end(), 0u);
        const int64_t bandRows = end - y;
        for (; y < end; ++y) {
            const uint8_t* row = rows + size_t(topDown ? y : sh - 1 - y) * stride;
            for (int64_t x = 0; x < sw; ++x) {
                const uint32_t c = reader.at(row, x);
                uint32_t* s = &sums[size_t(columnOf[size_t(x)]) * 3];
                s[0] += c & 0xFF;
                s[1] += (c >> 8) & 0xFF;
                s[2] += c >> 16;
            }
        }
        uint32_t* line = out + size_t(dy) * size_t(width);
        for (int dx = 0; dx < width; ++dx) {
            const uint32_t n = span[size_t(dx)] * uint32_t(bandRows);
            const uint32_t* s = &sums[size_t(dx) * 3];
            line[dx] = n ? (s[0] + n / 2) / n | ((s[1] + n / 2) / n) << 8 | ((s[2] + n / 2) / n) << 16 : 0;
        }
    }
    return true;
}

plat::Bitmap dibToPicture(const void* block, size_t blockSize, int* width, int* height) {
    DibLayout layout;
    if (!readDibLayout(block, blockSize, &layout)) return nullptr;
    int w, h;
    boundedPictureSize(layout.width, layout.height, &w, &h);
    const uint8_t* pixels = static_cast<const uint8_t*>(block) + layout.pixelOffset;
    plat::Bitmap picture = nullptr;
    if (w == layout.width && h == layout.height) {
        picture = plat::dibToBitmap(block, pixels, w, h); // kept as it is
    } else {
        uint32_t* kept = nullptr;
        picture = plat::createPictureBitmap(w, h, &kept);
        if (picture && !scaleDibPixels(block, layout, w, h, kept)) {
            plat::deleteBitmap(picture);
            picture = nullptr;
        }
    }
    if (!picture) return nullptr;
    *width = w;
    *height = h;
    return picture;
}
