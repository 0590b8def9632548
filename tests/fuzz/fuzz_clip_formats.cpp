// The clipboard's text and the formats that mark a copy as private come from
// any program, in blocks of any size: a CF_UNICODETEXT of an odd number of
// bytes or without its NUL, a mark of 0 to 7 bytes. A capture must read no
// further than each block reaches, keep exactly the text up to the first NUL
// (at most MAX_CLIP_TEXT_UNITS units) unless the copy is private, and a paste
// must put that text back, or send nothing when the clipboard stays busy.
//
// Input: a flags byte (bit 0 text, bit 1 the exclusion mark, bit 2 the
// history mark, bit 3 paste, bit 4 the clipboard busy for the paste), then
// for the text a 16-bit byte count and its bytes, for each mark a byte whose
// low three bits are its size and then its bytes.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/state.h"
#include "clipboard/history.h"
#include "input/dispatch.h"
#include "tests/fake/fake.h"

namespace {

struct Input {
    const uint8_t* data;
    size_t size;
    size_t pos = 0;
    uint8_t byte() { return pos < size ? data[pos++] : 0; }
    std::vector<uint8_t> bytes(size_t n) {
        if (n > size - pos) n = size - pos;
        std::vector<uint8_t> out(data + pos, data + pos + n);
        pos += n;
        return out;
    }
};

const char16_t EXCLUDE[] = u"ExcludeClipboardContentFromMonitorProcessing";
const char16_t HISTORY[] = u"CanIncludeInClipboardHistory";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in{data, size};
    uint8_t flags = in.byte();
    std::vector<uint8_t> text, exclude, history;
    if (flags & 1) {
        size_t n = in.byte();
        n |= size_t(in.byte()) << 8;
        text = in.bytes(n);
    }
    if (flags & 2) exclude = in.bytes(in.byte() & 7);
    if (flags & 4) history = in.bytes(in.byte() & 7);

    fake::reset();
    clips = ClipHistory{};
    app = KeyboardApp{};
    app.mainWindow = reinterpret_cast<plat::Window>(0x42);
    // Each block exactly as large as its bytes, so a read past it is one past its allocation.
    if (flags & 1) fake::setClipboardBlock(plat::CLIPFMT_UNICODETEXT, text);
    if (flags & 2) fake::setClipboardBlock(plat::registerClipboardFormat(EXCLUDE), exclude);
    if (flags & 4) fake::setClipboardBlock(plat::registerClipboardFormat(HISTORY), history);
    captureClipboard(app.mainWindow);
    captureClipboard(app.mainWindow); // the same copy announced twice
    if (fake::clipboardOpen) std::abort();

    std::u16string expected;
    for (size_t i = 0; i + 1 < text.size() && expected.size() < size_t(MAX_CLIP_TEXT_UNITS); i += 2) {
        char16_t c = char16_t(text[i] | text[i + 1] << 8);
        if (!c) break;
        expected += c;
    }
    uint32_t allowed = 1;
    if (history.size() >= 4) std::memcpy(&allowed, history.data(), 4);
    bool isPrivate = (flags & 2) || ((flags & 4) && allowed == 0);
    bool kept = !isPrivate && !expected.empty();
    if (clips.clipCount != (kept ? 1 : 0)) std::abort();
    if (kept) {
        const ClipEntry& e = clips.clipEntries[0];
        if (e.isPicture || !e.text || std::u16string(e.text) != expected) std::abort();
    }

    if ((flags & 8) && kept) {
        fake::clearTrace();
        fake::clipboardBusy = (flags & 16) != 0;
        pasteClip(0);
        if (fake::clipboardOpen || clips.ownClipboardChange) std::abort();
        if (fake::clipboardBusy) {
            if (!fake::keyEvents.empty() || !clipPasteFailed(0)) std::abort();
        } else {
            auto m = fake::clipboard.find(plat::CLIPFMT_UNICODETEXT);
            if (m == fake::clipboard.end()) std::abort();
            const std::vector<uint8_t>& put = fake::blocks[m->second].bytes;
            if (put.size() != (expected.size() + 1) * 2 || std::memcmp(put.data(), expected.data(), put.size() - 2) ||
                put[put.size() - 1] || put[put.size() - 2])
                std::abort();
            if (fake::keyText() != "down 11, down 56, up 56, up 11") std::abort();
        }
    }
    releaseClipHistory();
    return 0;
}
