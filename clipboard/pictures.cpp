// Pictures for the clipboard history: the size they are kept at, the checks a
// CF_DIB block from another program must pass, and the two conversions. The
// GDI work itself (stretching, drawing a DIB) is the platform's.
#include <cstring>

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

plat::Bitmap dibToPicture(const void* block, size_t blockSize, int* width, int* height) {
    DibLayout layout;
    if (!readDibLayout(block, blockSize, &layout)) return nullptr;
    // Straight to the kept size: a huge copy never exists at full size.
    int w, h;
    boundedPictureSize(layout.width, layout.height, &w, &h);
    const uint8_t* pixels = static_cast<const uint8_t*>(block) + layout.pixelOffset;
    plat::Bitmap picture = plat::dibToBitmap(block, pixels, w, h);
    if (!picture) return nullptr;
    *width = w;
    *height = h;
    return picture;
}
