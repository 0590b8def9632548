// A CF_DIB block comes from whatever program copied last: its header must be
// checked against the block's real size before a single pixel is read, and a
// capture of it must keep the history within its limits. The fake reads what
// GDI reads of a packed DIB, so a layout that sends GDI past the block is a
// read past this allocation; and it builds CF_BITMAP from the DIB at the
// header's size when asked, as the system does, so asking for it when the
// header overstates the picture shows as a bitmap beyond the kept size.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/state.h"
#include "clipboard/history.h"
#include "tests/fake/fake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read past the block's end is one past this allocation.
    std::vector<uint8_t> block(data, data + size);
    DibLayout layout;
    bool accepted = readDibLayout(block.data(), block.size(), &layout);
    if (accepted) {
        if (layout.width < 1 || layout.width > 32767 || layout.height < 1 || layout.height > 32767) std::abort();
        if (layout.pixelOffset < 40 || layout.pixelOffset > size || layout.pixelBytes > size - layout.pixelOffset)
            std::abort();
        uint32_t compression;
        std::memcpy(&compression, block.data() + 16, 4);
        if (compression == 3 && layout.pixelOffset < 52) std::abort(); // the masks end at byte 52
        // Touch the first and last pixel byte, where a wrong offset shows.
        volatile uint8_t sink = 0;
        if (layout.pixelBytes) sink = sink ^ block[layout.pixelOffset] ^ block[layout.pixelOffset + layout.pixelBytes - 1];
        (void)sink;
    }

    fake::reset();
    clips = ClipHistory{};
    fake::setClipboardBlock(plat::CLIPFMT_DIB, block);
    captureClipboard(app.mainWindow);
    if (clips.clipCount > (accepted ? 1 : 0)) std::abort();
    if (clips.clipCount == 1) {
        const ClipEntry& e = clips.clipEntries[0];
        if (!e.isPicture || !e.picture || e.pictureWidth < 1 || e.pictureHeight < 1 ||
            e.pictureWidth > MAX_PICTURE_SIDE || e.pictureHeight > MAX_PICTURE_SIDE)
            std::abort();
    }
    // The system's bitmap is asked for only of a sane DIB within the kept size.
    if (!accepted && !fake::bitmapsFromDib.empty()) std::abort();
    for (const fake::FakeBitmap& b : fake::bitmapsFromDib)
        if (b.width > MAX_PICTURE_SIDE || b.height > MAX_PICTURE_SIDE) std::abort();
    if (fake::clipboardOpen) std::abort();
    releaseClipHistory();
    fake::clearClipboard(); // the bitmap built from the DIB is the clipboard's
    if (!fake::bitmaps.empty()) std::abort(); // the history freed what it made
    return 0;
}
