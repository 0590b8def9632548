// A CF_DIB block comes from whatever program copied last: its header must be
// checked against the block's real size before a single pixel is read, and a
// capture of it must keep the history within its limits.
#include <cstdlib>
#include <vector>

#include "app/state.h"
#include "clipboard/history.h"
#include "tests/fake/fake.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact copy, so that a read past the block's end is one past this allocation.
    std::vector<uint8_t> block(data, data + size);
    DibLayout layout;
    if (readDibLayout(block.data(), block.size(), &layout)) {
        if (layout.width < 1 || layout.width > 32767 || layout.height < 1 || layout.height > 32767) std::abort();
        if (layout.pixelOffset < 40 || layout.pixelOffset > size || layout.pixelBytes > size - layout.pixelOffset)
            std::abort();
        // Touch the first and last pixel byte, where a wrong offset shows.
        volatile uint8_t sink = 0;
        if (layout.pixelBytes) sink = sink ^ block[layout.pixelOffset] ^ block[layout.pixelOffset + layout.pixelBytes - 1];
        (void)sink;
    }

    fake::reset();
    clips = ClipHistory{};
    fake::setClipboardBlock(plat::CLIPFMT_DIB, block);
    captureClipboard();
    if (clips.clipCount > 1) std::abort();
    if (clips.clipCount == 1) {
        const ClipEntry& e = clips.clipEntries[0];
        if (!e.isPicture || !e.picture || e.pictureWidth < 1 || e.pictureHeight < 1 ||
            e.pictureWidth > MAX_PICTURE_SIDE || e.pictureHeight > MAX_PICTURE_SIDE)
            std::abort();
    }
    releaseClipHistory();
    if (!fake::bitmaps.empty()) std::abort(); // the history freed what it made
    return 0;
}
