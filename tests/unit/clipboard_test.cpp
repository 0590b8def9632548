// The clipboard history: order and limits, capture from the clipboard, the
// checks on outside picture blocks, private copies, and pasting back.
#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "app/state.h"
#include "clipboard/history.h"
#include "input/dispatch.h"
#include "tests/fake/fixture.h"

namespace {

// A CF_DIB block: header, optional masks/colour table, rows of zero pixels.
struct Dib {
    // The defaults describe a valid block that each test then changes: 4x2 pixels at 32 bits give
    // rows of 16 bytes, so 40 header bytes and 32 pixel bytes make 72 in all.
    uint32_t size = 40;
    int32_t width = 4;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bits = 32;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    // Counted by the test itself and not derived from bits or compression, so a case can claim
    // masks or a colour table that its block does not hold.
    size_t extraBytes = 0;  // masks and colour table after the header
    long pixelSlack = 0;    // bytes added to (or cut from) the exact pixel size
    long fixedTotal = -1;   // the whole block's size, for headers whose pixels would not fit in memory

    // Writes the fields at their BITMAPINFOHEADER offsets, in the little-endian order of the
    // platform. The header fields without a member here, such as the image size and the
    // resolution, stay zero.
    std::vector<uint8_t> bytes() const {
        // Widened before the sign is turned, since INT32_MIN has no positive counterpart in 32
        // bits.
        int64_t rows = height < 0 ? -int64_t(height) : int64_t(height);
        // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) /
        // 32 = 3 words, so 12 bytes and not 9.
        int64_t stride = (int64_t(width) * bits + 31) / 32 * 4;
        int64_t total = fixedTotal >= 0 ? fixedTotal
                                         : int64_t(size) + int64_t(extraBytes) + stride * rows + pixelSlack;
        // The buffer holds at least 40 bytes while the header is written, because the copies below
        // reach byte 36. A shorter block is cut to its real length afterwards.
        std::vector<uint8_t> b(size_t(total < 40 ? 40 : total), 0);
        std::memcpy(&b[0], &size, 4);
        std::memcpy(&b[4], &width, 4);
        std::memcpy(&b[8], &height, 4);
        std::memcpy(&b[12], &planes, 2);
        std::memcpy(&b[14], &bits, 2);
        std::memcpy(&b[16], &compression, 4);
        std::memcpy(&b[32], &colorsUsed, 4);
        if (total < 40) b.resize(size_t(total < 0 ? 0 : total));
        return b;
    }
};

class ClipboardTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
    }

    // Acts as another program's copy: the clipboard is emptied, filled, and the handler is called
    // directly in place of the system's notification.
    void copyText(const std::u16string& text) {
        fake::clearClipboard();
        fake::setClipboardText(text);
        onClipboardUpdate();
    }
    // Emptying first matters here: a text left from an earlier copy would win over the picture and
    // the bitmap would not be captured.
    void copyBitmap(int w, int h) {
        fake::clearClipboard();
        fake::clipboardBitmaps[plat::CLIPFMT_BITMAP] = clipboardBitmap(w, h);
        onClipboardUpdate();
    }
    // A bitmap of another program's, placed on the clipboard.
    plat::Bitmap clipboardBitmap(int w, int h) {
        // Each bitmap that a test puts on the clipboard has to be made here. One missing from
        // othersBitmaps would be counted by historyBitmaps() as the history's own.
        plat::Bitmap b = fake::makeBitmap(w, h);
        othersBitmaps.insert(b);
        return b;
    }
    void copyDib(const std::vector<uint8_t>& block) {
        fake::clearClipboard();
        fake::setClipboardBlock(plat::CLIPFMT_DIB, block);
        onClipboardUpdate();
    }

    // The history as "A B* img4x2": texts as they are, pictures by size, pins starred.
    static std::string order() {
        // Texts are narrowed unit by unit, so the tests that compare this string use ASCII texts
        // only.
        std::string s;
        for (int i = 0; i < clips.clipCount; ++i) {
            const ClipEntry& e = clips.clipEntries[i];
            if (!s.empty()) s += ' ';
            if (e.isPicture) {
                s += "img" + std::to_string(e.pictureWidth) + "x" + std::to_string(e.pictureHeight);
            } else {
                for (const char16_t* p = e.text; *p; ++p) s += char(*p);
            }
            if (e.isPinned) s += '*';
        }
        return s;
    }

    // Bitmaps alive that the history, not another program, made.
    size_t historyBitmaps() const {
        size_t n = 0;
        for (auto& [b, size] : fake::bitmaps) n += !othersBitmaps.count(b);
        return n;
    }
    std::set<plat::Bitmap> othersBitmaps;

    // Runs a script: a word copies that text, "pin N" toggles entry N's pin,
    // "img" copies a 10x10 picture, "clear" is the panel's Clear.
    void run(const std::vector<std::string>& steps) {
        // The steps "img" and "clear", and those starting with "pin ", are taken as commands, so a
        // script cannot copy them as texts. The N in "pin N" is the entry's index at that moment,
        // after the moves made by the steps before it.
        for (const std::string& s : steps) {
            if (s.rfind("pin ", 0) == 0) toggleClipPin(std::stoi(s.substr(4)));
            else if (s == "img") copyBitmap(10, 10);
            else if (s == "clear") clearUnpinnedClips();
            else copyText(std::u16string(s.begin(), s.end()));
        }
    }
};

TEST_F(ClipboardTest, OrderKeepsPinsFirstAndNewestUnpinnedNext) {
    struct Case { std::vector<std::string> steps; const char* order; };
    // Third case traced: the copies give C B A, "pin 1" moves B to the front as B* C A, and
    // copying A again puts it in the first slot after the pins, B* A C. A newly pinned entry goes
    // behind the existing pins, which is why pinning 0, 1 and 3 of A B C D E gives A* B* D* C E.
    const Case cases[] = {
        {{"A", "A"},                                  "A"},
        {{"A", "B", "A"},                             "A B"},       // a copy again moves up
        {{"A", "B", "C", "pin 1", "A"},               "B* A C"},
        {{"A", "B", "pin 1", "A"},                    "A* B"},      // equal to a pinned entry
        {{"A", "B", "pin 0", "pin 1", "B"},           "B* A*"},
        {{"A", "img", "img"},                         "img10x10 img10x10 A"}, // pictures never merge
        {{"E", "D", "C", "B", "A", "pin 0", "pin 1", "pin 3"}, "A* B* D* C E"},
        {{"C", "B", "A", "pin 0", "pin 1", "pin 2", "pin 0"}, "B* C* A"}, // unpinned: first unpinned slot
        {{"A", "B", "pin 9"},                         "B A"},       // beyond the count
        {{"A", "B", "C", "pin 1", "clear"},           "B*"},
        {{"A", "B", "pin 1", "clear", "C"},           "A* C"},
    };
    for (const Case& c : cases) {
        // Each script needs an empty history, or entries of the script before it would show up in
        // order().
        resetProgramState();
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
        run(c.steps);
        std::string steps;
        for (auto& s : c.steps) steps += s + ",";
        EXPECT_EQ(order(), c.order) << steps;
    }
}

TEST_F(ClipboardTest, TheTwentySixthCopyDropsTheLastEntry) {
    // The copies are "ta" to "ty", so the newest, "ty", stands first and "ta" last when the 26th
    // arrives.
    for (int i = 0; i < 25; ++i) copyText(u"t" + std::u16string(1, char16_t(u'a' + i)));
    copyText(u"new");
    ASSERT_EQ(clips.clipCount, 25);
    EXPECT_EQ(order().substr(0, 6), "new ty");
    EXPECT_EQ(order().substr(order().size() - 2), "tb"); // "ta", the oldest, left

    // With all 25 pinned the last pinned one goes and the copy lands after the other 24.
    for (int i = 0; i < 25; ++i) toggleClipPin(i);
    // Pinning in rising index order leaves the order as it was: when entry i is pinned, the i
    // entries before it are pinned already, so it joins them in its own slot.
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(clips.clipEntries[i].isPinned);
    // This is "tb", read from order() before the copy that pushes it out.
    std::string lastPinned = order().substr(order().rfind(' ') + 1);
    copyText(u"late");
    EXPECT_EQ(clips.clipCount, 25);
    EXPECT_EQ(order().find(lastPinned), std::string::npos);
    // The new copy takes the last slot, index 24, behind the 24 pins that remain. It does not
    // inherit the pin of the entry it displaced.
    EXPECT_FALSE(clips.clipEntries[24].isPinned);
    EXPECT_EQ(order().substr(order().rfind(' ') + 1), "late");
}

TEST_F(ClipboardTest, TheNinthPictureDropsThePictureNearestTheEndEvenPinned) {
    copyText(u"old"); // the last entry is a text: it is not the one to go
    for (int i = 1; i <= 8; ++i) {
        copyBitmap(i, i);
        // A new picture lands behind the i - 1 pins made so far, so its index is i - 1. Pinning it
        // leaves it there, and "old" stays last.
        toggleClipPin(i - 1);
    }
    ASSERT_EQ(order(), "img1x1* img2x2* img3x3* img4x4* img5x5* img6x6* img7x7* img8x8* old");
    // The limit on pictures is eight and applies apart from the limit on entries: only nine
    // entries exist here, yet img8x8 goes although it is pinned.
    copyBitmap(9, 9);
    EXPECT_EQ(order(), "img1x1* img2x2* img3x3* img4x4* img5x5* img6x6* img7x7* img9x9 old");

    copyText(u"T");
    copyBitmap(10, 10); // now the unpinned one is nearest the end
    EXPECT_EQ(order(), "img1x1* img2x2* img3x3* img4x4* img5x5* img6x6* img7x7* img10x10 T old");
    // Ten pictures were captured and two dropped, so a ninth bitmap here would mean that a dropped
    // entry did not release its picture.
    EXPECT_EQ(historyBitmaps(), 8u);
    releaseClipHistory();
    EXPECT_EQ(historyBitmaps(), 0u);
}

TEST_F(ClipboardTest, PageOffsetReturnsToTheFirstPageWhenItCannotStand) {
    for (int i = 0; i < 12; ++i) copyText(u"t" + std::u16string(1, char16_t(u'a' + i)));
    clips.clipboardPageOffset = 5;
    // "ta" is the oldest of the twelve entries; moving it to the front leaves the count at 12.
    copyText(u"ta"); // moved up, not inserted: the page stays
    EXPECT_EQ(clips.clipboardPageOffset, 5);
    copyText(u"fresh");
    EXPECT_EQ(clips.clipboardPageOffset, 0);

    // Pinning entry 7 moves it to slot 0 and shifts only the entries that stood before it, so
    // index 9 still names a different, unpinned entry. Two pins result.
    toggleClipPin(7);
    toggleClipPin(9);
    clips.clipboardPageOffset = 5;
    clearUnpinnedClips();
    EXPECT_EQ(clips.clipCount, 2);
    // With two entries left, offset 5 would show an empty page.
    EXPECT_EQ(clips.clipboardPageOffset, 0);
    // The slots behind the remaining entries must hold no text pointer, since the texts of the
    // cleared entries are gone and the kept ones have moved forward.
    EXPECT_EQ(clips.clipEntries[2].text, nullptr);

    // Two pins and four new copies make six entries, the last at index 5. The offset is set again
    // afterwards because each insertion returns it to 0.
    for (int i = 0; i < 4; ++i) copyText(u"u" + std::u16string(1, char16_t(u'a' + i)));
    clips.clipboardPageOffset = 5;
    toggleClipPin(5); // the count stays 6, so offset 5 still shows an entry
    EXPECT_EQ(clips.clipboardPageOffset, 5);
}

TEST_F(ClipboardTest, CapturedTextIsCutAndReadOnlyInsideItsBlock) {
    // A text longer than 4000 units is shortened, not refused.
    copyText(std::u16string(4100, u'x'));
    ASSERT_EQ(clips.clipCount, 1);
    EXPECT_EQ(std::u16string(clips.clipEntries[0].text).size(), 4000u);

    // A block from another program without its NUL.
    fake::clearClipboard();
    // Three UTF-16 units in six bytes with no terminator: the end of the text has to come from the
    // size of the block, as a search for a NUL would run past it.
    fake::setClipboardBlock(plat::CLIPFMT_UNICODETEXT, {'a', 0, 'b', 0, 'c', 0});
    onClipboardUpdate();
    EXPECT_EQ(std::u16string(clips.clipEntries[0].text), u"abc");

    // An empty text makes no entry, so the count stays at the two captures above.
    copyText(u"");
    EXPECT_EQ(clips.clipCount, 2);
}

TEST_F(ClipboardTest, TextWinsOverAPictureOnTheClipboard) {
    fake::setClipboardText(u"caption");
    fake::clipboardBitmaps[plat::CLIPFMT_BITMAP] = clipboardBitmap(30, 20);
    onClipboardUpdate();
    EXPECT_EQ(order(), "caption");
    // The picture is not even copied when there is a text, so no bitmap is left behind without an
    // entry.
    EXPECT_EQ(historyBitmaps(), 0u);
}

TEST_F(ClipboardTest, PicturesAreKeptNoLargerThan1280ASide) {
    // The longer side is brought to 1280 and the other follows by the ratio, rounded down:
    // 4000x1000 gives 1000 * 1280 / 4000 = 320, and 1281x640 gives 639.5, kept as 639. For 4000x2
    // the result would be 0 and is raised to 1. Smaller pictures are not enlarged.
    struct Case { int w, h; const char* kept; };
    const Case cases[] = {
        {4000, 1000, "img1280x320"},
        {1000, 4000, "img320x1280"},
        {4000, 2,    "img1280x1"},   // a side never becomes 0
        {2, 4000,    "img1x1280"},
        {1280, 1280, "img1280x1280"},
        {1281, 640,  "img1280x639"},
        {300, 200,   "img300x200"},
    };
    for (const Case& c : cases) {
        resetProgramState();
        copyBitmap(c.w, c.h);
        EXPECT_EQ(order(), c.kept) << c.w << "x" << c.h;
        // The history keeps its own copy; the clipboard's bitmap is left alone.
        plat::Bitmap onClipboard = fake::clipboardBitmaps[plat::CLIPFMT_BITMAP];
        EXPECT_NE(clips.clipEntries[0].picture, onClipboard);
        EXPECT_TRUE(fake::bitmaps.count(onClipboard));
    }
    int w, h;
    // INT_MAX * 1280 does not fit in 32 bits, so the ratio needs wider arithmetic. The short side,
    // 3 * 1280 / INT_MAX, rounds down to 0 and becomes 1.
    boundedPictureSize(INT_MAX, 3, &w, &h); // no overflow in the ratio
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 1);
}

TEST_F(ClipboardTest, DibHeaderChecksAgainstTheBlock) {
    // offset is where the pixels must begin; it is compared only for blocks that are accepted, so
    // the refused cases just carry 0.
    struct Case { const char* what; Dib dib; bool ok; size_t offset; };
    // Starts from the valid default block, so each case shows just the fields that matter to it.
    auto with = [](auto change) { Dib d; change(d); return d; };
    // The pixels follow the header, the masks and the colour table. Three masks take 12 bytes, so
    // 40 + 12 = 52; a full 8-bit table has 256 colours of 4 bytes, so 40 + 1024 = 1064; with 16
    // colours it is 40 + 64 = 104. In "colour table cut" the 8 pixel bytes and one byte of the
    // table are missing, so the block is too short by 9.
    const Case cases[] = {
        {"plain 32-bit",          Dib{},                                                        true,  40},
        {"top-down",              with([](Dib& d) { d.height = -2; }),                          true,  40},
        {"bitfields after a 40-byte header", with([](Dib& d) { d.compression = 3; d.extraBytes = 12; }), true, 52},
        {"bitfields inside a V4 header", with([](Dib& d) { d.size = 108; d.compression = 3; }), true,  108},
        {"bitfields inside a 52-byte header", with([](Dib& d) { d.size = 52; d.compression = 3; }), true, 52},
        // GDI reads the masks at bytes 40 to 52 whatever the header's size.
        {"bitfields after a 44-byte header", with([](Dib& d) { d.size = 44; d.compression = 3; d.extraBytes = 8; }), true, 52},
        {"bitfields after a 51-byte header", with([](Dib& d) { d.size = 51; d.compression = 3; d.extraBytes = 1; }), true, 52},
        {"8-bit full colour table", with([](Dib& d) { d.bits = 8; d.extraBytes = 1024; }),     true,  1064},
        {"8-bit short colour table", with([](Dib& d) { d.bits = 8; d.colorsUsed = 16; d.extraBytes = 64; }), true, 104},
        {"24-bit rows padded",    with([](Dib& d) { d.bits = 24; d.width = 3; }),               true,  40},
        {"1-bit",                 with([](Dib& d) { d.bits = 1; d.width = 9; d.extraBytes = 8; }), true, 48},
        {"header below 40",       with([](Dib& d) { d.size = 39; }),                            false, 0},
        {"header beyond block",   with([](Dib& d) { d.size = 4000; d.pixelSlack = -3960; }),   false, 0},
        {"width 0",               with([](Dib& d) { d.width = 0; }),                            false, 0},
        {"negative width",        with([](Dib& d) { d.width = -4; }),                           false, 0},
        {"height 0",              with([](Dib& d) { d.height = 0; }),                           false, 0},
        {"height INT_MIN",        with([](Dib& d) { d.height = INT32_MIN; d.fixedTotal = 4096; }), false, 0},
        {"width 32768",           with([](Dib& d) { d.width = 32768; d.height = 1; }),          false, 0},
        {"two planes",            with([](Dib& d) { d.planes = 2; }),                           false, 0},
        {"12 bits",               with([](Dib& d) { d.bits = 12; }),                            false, 0},
        {"RLE8",                  with([](Dib& d) { d.bits = 8; d.compression = 1; d.extraBytes = 1024; }), false, 0},
        {"JPEG",                  with([](Dib& d) { d.compression = 4; }),                      false, 0},
        {"PNG",                   with([](Dib& d) { d.compression = 5; }),                      false, 0},
        {"bitfields at 24 bits",  with([](Dib& d) { d.bits = 24; d.compression = 3; d.extraBytes = 12; }), false, 0},
        {"more colours than bits", with([](Dib& d) { d.bits = 4; d.colorsUsed = 17; d.extraBytes = 68; }), false, 0},
        {"colour table cut",      with([](Dib& d) { d.bits = 8; d.extraBytes = 1024; d.pixelSlack = -9; }), false, 0},
        {"one pixel byte short",  with([](Dib& d) { d.pixelSlack = -1; }),                      false, 0},
        {"masks missing",         with([](Dib& d) { d.compression = 3; }),                      false, 0},
        {"masks past a 44-byte header, rows right after it", with([](Dib& d) { d.size = 44; d.compression = 3; }), false, 0},
        {"block ends inside the masks", with([](Dib& d) { d.size = 48; d.compression = 3; d.width = 1; d.height = 1; d.fixedTotal = 48; }), false, 0},
        {"huge colour count",     with([](Dib& d) { d.colorsUsed = 0xFFFFFFFF; }),              false, 0},
        {"block shorter than a header", with([](Dib& d) { d.pixelSlack = -10 - 32; }),         false, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> b = c.dib.bytes();
        DibLayout l{};
        EXPECT_EQ(readDibLayout(b.data(), b.size(), &l), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(l.pixelOffset, c.offset) << c.what;
            // The accepted blocks are built without slack, so header, tables and padded rows must
            // add up to the exact block size. A wrong stride or table size shows here.
            EXPECT_EQ(l.pixelOffset + l.pixelBytes, b.size()) << c.what;
            // A top-down block has a negative height in its header, but the layout gives the
            // number of rows as a positive value.
            EXPECT_GT(l.height, 0) << c.what;
        }
    }
    // The output pointer is null as well, so the refusal has to come before anything is written
    // through it.
    EXPECT_FALSE(readDibLayout(nullptr, 100, nullptr));
}

TEST_F(ClipboardTest, DibIsCapturedUprightOrIgnored) {
    Dib topDown;
    topDown.width = 6;
    topDown.height = -3;
    copyDib(topDown.bytes());
    EXPECT_EQ(order(), "img6x3");

    Dib bad;
    // The pixels still follow in the block; the header size alone must lead to the refusal, and
    // the entry captured before stays untouched.
    bad.size = 12; // an old core header
    copyDib(bad.bytes());
    EXPECT_EQ(order(), "img6x3");
    EXPECT_EQ(historyBitmaps(), 1u);
}

TEST_F(ClipboardTest, BitmapThatCannotBeScaledFallsBackToTheDib) {
    fake::scaleFails = true;
    fake::clipboardBitmaps[plat::CLIPFMT_BITMAP] = clipboardBitmap(6, 3);
    Dib d;
    // The bitmap is 6x3 and the DIB 7x2, so the size of the entry tells which of the two was used.
    d.width = 7;
    fake::setClipboardBlock(plat::CLIPFMT_DIB, d.bytes());
    onClipboardUpdate();
    EXPECT_EQ(order(), "img7x2");
}

TEST_F(ClipboardTest, HugeDibIsConvertedStraightToTheKeptSize) {
    // With scaling broken, only a conversion that never makes the full-size
    // picture can succeed.
    fake::scaleFails = true;
    Dib d;
    d.bits = 1;
    d.width = 20000;
    d.height = 500;
    // Two colours of 4 bytes each, the table of a 1-bit picture. With rows of 2500 bytes the
    // pixels alone take 1,250,000 bytes, and the kept height is 500 * 1280 / 20000 = 32.
    d.extraBytes = 8;
    copyDib(d.bytes());
    EXPECT_EQ(order(), "img1280x32");
    // Checks every bitmap alive, not just the entry's, so a full-size one left over from the
    // conversion would be caught.
    for (auto& [b, size] : fake::bitmaps) EXPECT_LE(size.width, 1280);
}

// A big picture is scaled from the block itself, a band of source rows for
// each kept row, each kept pixel the average of its source pixels.
TEST_F(ClipboardTest, ABigDibIsScaledByAveragingInBands) {
    auto block = [](Dib d, const std::vector<uint8_t>& table, auto pixel) {
        std::vector<uint8_t> b = d.bytes();
        if (!table.empty()) std::memcpy(&b[d.size], table.data(), table.size());
        int64_t rows = d.height < 0 ? -int64_t(d.height) : d.height;
        size_t stride = size_t((int64_t(d.width) * d.bits + 31) / 32 * 4);
        for (int64_t r = 0; r < rows; ++r) pixel(&b[d.size + table.size() + size_t(r) * stride], r);
        return b;
    };
    auto scaled = [](const std::vector<uint8_t>& b, int w, int h) {
        DibLayout l{};
        EXPECT_TRUE(readDibLayout(b.data(), b.size(), &l));
        std::vector<uint32_t> out(size_t(w) * size_t(h), 0xDEADBEEF);
        EXPECT_TRUE(scaleDibPixels(b.data(), l, w, h, out.data()));
        return out;
    };
    // 1 bit, 8 x 2, bottom-up: the image's top row (stored last) alternates
    // black and white, its bottom row is white; to 2 x 2: grey, then white.
    Dib mono;
    mono.bits = 1;
    mono.width = 8;
    mono.extraBytes = 8;
    auto m = block(mono, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, [](uint8_t* row, int64_t r) { row[0] = r == 0 ? 0xFF : 0x55; });
    EXPECT_EQ(scaled(m, 2, 2), (std::vector<uint32_t>{0x808080, 0x808080, 0xFFFFFF, 0xFFFFFF}));
    // 24 bits, 4 x 2, top-down: red and blue halves; to 2 x 1.
    Dib rgb;
    rgb.bits = 24;
    rgb.width = 4;
    rgb.height = -2;
    auto c = block(rgb, {}, [](uint8_t* row, int64_t) {
        const uint8_t px[12] = {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0}; // B G R
        std::memcpy(row, px, 12);
    });
    EXPECT_EQ(scaled(c, 2, 1), (std::vector<uint32_t>{0xFF0000, 0x0000FF}));
    // 16 bits 5-6-5 by BI_BITFIELDS: pure green, 2 x 2 to 1 x 1.
    Dib g;
    g.bits = 16;
    g.compression = 3;
    g.width = 2;
    g.extraBytes = 12;
    auto gb = block(g, {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0}, [](uint8_t* row, int64_t) {
        const uint8_t px[4] = {0xE0, 0x07, 0xE0, 0x07};
        std::memcpy(row, px, 4);
    });
    EXPECT_EQ(scaled(gb, 1, 1), (std::vector<uint32_t>{0x00FF00}));
    // Never larger than the source.
    DibLayout l{};
    ASSERT_TRUE(readDibLayout(gb.data(), gb.size(), &l));
    uint32_t one[6];
    EXPECT_FALSE(scaleDibPixels(gb.data(), l, 3, 2, one));

    // Through the capture: read once, on the worker, scaled into the kept bitmap.
    Dib big;
    big.bits = 1;
    big.width = 2560;
    big.height = 4;
    big.extraBytes = 8;
    std::vector<uint8_t> b = block(big, {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}, [](uint8_t* row, int64_t) {
        std::memset(row, 0xAA, 320); // white, black, white, black ...
    });
    fake::clearClipboard();
    fake::setClipboardBlock(plat::CLIPFMT_DIB, b);
    onClipboardUpdate();
    ASSERT_EQ(order(), "img1280x2");
    EXPECT_EQ(fake::backgroundRuns, 1);
    EXPECT_EQ(fake::clipboardReads[plat::CLIPFMT_DIB], 1);
    EXPECT_EQ(fake::clipboardReads[plat::CLIPFMT_BITMAP], 0);
    const auto& px = fake::bitmapPixels[clips.clipEntries[0].picture];
    ASSERT_EQ(px.size(), 1280u * 2);
    for (uint32_t p : px) ASSERT_EQ(p, 0x808080u);
}

TEST_F(ClipboardTest, OversizedDibIsReadWithoutAskingForTheFullSizeBitmap) {
    // The system would build CF_BITMAP from a DIB at full size; a stand-in of
    // another size shows which of the two was read.
    Dib d;
    d.bits = 1;
    d.width = 20000;
    d.height = 500;
    d.extraBytes = 8;
    fake::clearClipboard();
    fake::setClipboardBlock(plat::CLIPFMT_DIB, d.bytes());
    fake::clipboardBitmaps[plat::CLIPFMT_BITMAP] = clipboardBitmap(64, 64);
    onClipboardUpdate();
    EXPECT_EQ(order(), "img1280x32");

    copyBitmap(64, 64); // a small picture still comes from CF_BITMAP
    EXPECT_EQ(order(), "img64x64 img1280x32");
}

TEST_F(ClipboardTest, ARefusedDibNeverBringsTheBitmapTheSystemWouldBuildFromIt) {
    // The system builds CF_BITMAP from a CF_DIB at the size its header claims:
    // for these blocks that is hundreds of megabytes, or a read past the block.
    struct Case { const char* what; Dib dib; };
    auto with = [](auto change) { Dib d; change(d); return d; };
    // The claims are far from the contents: at 1 bit, 40000x5000 needs rows of 5000 bytes,
    // 25,000,000 in all, in a block of 48. In the last case the masks would end at byte 52, but
    // the block has 44 header bytes and one row of 4.
    const Case cases[] = {
        {"RLE8 20000x20000 in 50 bytes", with([](Dib& d) {
             d.bits = 8; d.compression = 1; d.width = 20000; d.height = 20000; d.colorsUsed = 2; d.fixedTotal = 50; })},
        {"1-bit 40000x5000",      with([](Dib& d) { d.bits = 1; d.width = 40000; d.height = 5000; d.fixedTotal = 48; })},
        {"small JPEG",            with([](Dib& d) { d.compression = 4; d.width = 64; d.height = 64; d.fixedTotal = 200; })},
        {"small PNG",             with([](Dib& d) { d.compression = 5; d.width = 64; d.height = 64; d.fixedTotal = 200; })},
        {"small, pixels cut",     with([](Dib& d) { d.pixelSlack = -1; })},
        {"masks past a 44-byte header", with([](Dib& d) {
             d.size = 44; d.compression = 3; d.bits = 16; d.width = 1; d.height = 1; })},
    };
    for (const Case& c : cases) {
        resetProgramState();
        app.mainWindow = reinterpret_cast<plat::Window>(0x42);
        copyDib(c.dib.bytes());
        EXPECT_EQ(order(), "") << c.what;
        // Checked as well as the empty history, because asking for the bitmap would already make
        // the system build it, even if the result were then thrown away.
        EXPECT_TRUE(fake::bitmapsFromDib.empty()) << c.what;
        EXPECT_EQ(historyBitmaps(), 0u) << c.what;
        // A refusal must close the clipboard too; while one program holds it open, no other can
        // open it.
        EXPECT_FALSE(fake::clipboardOpen) << c.what;
    }
}

TEST_F(ClipboardTest, TheBitmapBuiltFromADibIsAskedForOnlyWithinTheKeptSize) {
    Dib small;
    small.width = 6;
    small.height = -3;
    copyDib(small.bytes());
    EXPECT_EQ(order(), "img6x3");
    ASSERT_EQ(fake::bitmapsFromDib.size(), 1u); // the system's rendering of a sane small DIB is used
    EXPECT_EQ(fake::clipboardReads[plat::CLIPFMT_DIB], 1); // its header read once
    EXPECT_EQ(fake::bitmapsFromDib[0].width, 6);
    EXPECT_EQ(fake::bitmapsFromDib[0].height, 3);

    fake::bitmapsFromDib.clear();
    Dib wide;
    wide.bits = 1;
    wide.width = 1281;
    wide.height = 2;
    wide.extraBytes = 8;
    copyDib(wide.bytes());
    EXPECT_EQ(order(), "img1280x1 img6x3");
    EXPECT_TRUE(fake::bitmapsFromDib.empty());
}

TEST_F(ClipboardTest, PrivateCopiesStayOutOfTheHistory) {
    auto dword = [](uint32_t v) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    struct Case { const char16_t* format; std::vector<uint8_t> data; bool kept; };
    const Case cases[] = {
        {u"ExcludeClipboardContentFromMonitorProcessing", {},         false},
        {u"Clipboard Viewer Ignore",                      {},         false},
        {u"Clipboard Viewer Ignore",                      dword(1),   false}, // present is enough
        {u"CanUploadToCloudClipboard",                    dword(0),   true},  // not synced, still kept
        {u"CanIncludeInClipboardHistory",                 dword(0),   false},
        {u"CanIncludeInClipboardHistory",                 dword(1),   true},
        {u"CanIncludeInClipboardHistory",                 {0, 0},     true},  // not a DWORD
        {u"SomeOtherFormat",                              {},         true},
    };
    for (const Case& c : cases) {
        resetProgramState();
        fake::setClipboardText(u"secret");
        fake::setClipboardBlock(plat::registerClipboardFormat(c.format), c.data);
        onClipboardUpdate();
        EXPECT_EQ(clips.clipCount, c.kept ? 1 : 0) << std::string(c.format, c.format + 12);
        EXPECT_FALSE(fake::clipboardOpen);
    }
    // Pictures too.
    resetProgramState();
    fake::clipboardBitmaps[plat::CLIPFMT_BITMAP] = clipboardBitmap(6, 3);
    fake::setClipboardBlock(plat::registerClipboardFormat(u"ExcludeClipboardContentFromMonitorProcessing"), {});
    onClipboardUpdate();
    EXPECT_EQ(clips.clipCount, 0);
    EXPECT_EQ(historyBitmaps(), 0u);
}

TEST_F(ClipboardTest, CaptureIsSkippedForOwnChangesAndABusyClipboard) {
    clips.ownClipboardChange = true;
    copyText(u"mine");
    EXPECT_EQ(clips.clipCount, 0);
    // The flag is looked at before the clipboard is opened, so the program's own change does not
    // even hold it for a moment.
    EXPECT_EQ(fake::clipboardOpens, 0);

    clips.ownClipboardChange = false;
    fake::clipboardBusy = true;
    copyText(u"theirs");
    EXPECT_EQ(clips.clipCount, 0);
}

TEST_F(ClipboardTest, OpenPanelIsRepaintedOnlyWhenTheHistoryChanged) {
    copyText(u"A");
    EXPECT_TRUE(fake::invalidations.empty()); // panel closed
    app.view = View::ClipboardPanel;
    // The text equals the first entry, so neither the entries nor their order change.
    copyText(u"A");
    EXPECT_TRUE(fake::invalidations.empty()); // nothing new
    copyText(u"B");
    ASSERT_EQ(fake::invalidations.size(), 1u);
    EXPECT_TRUE(fake::invalidations[0].whole);
    // The whole panel is drawn again, without first erasing the background, which could show as a
    // flicker.
    EXPECT_FALSE(fake::invalidations[0].erase);
}

TEST_F(ClipboardTest, PastingATextPutsItBackAndSendsCtrlV) {
    copyText(u"one");
    copyText(u"two");
    // Emptied so that whatever is found below was put there by the paste and not by the copies.
    fake::clearClipboard();
    fake::clearTrace();
    pasteClip(1);
    ASSERT_TRUE(fake::clipboard.count(plat::CLIPFMT_UNICODETEXT));
    const auto& bytes = fake::blocks[fake::clipboard[plat::CLIPFMT_UNICODETEXT]].bytes;
    // Three units and the terminating NUL, at 2 bytes each.
    ASSERT_EQ(bytes.size(), 8u);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data())), u"one");
    EXPECT_EQ(fake::traceText(), "down 11, sleep 30, down 56, up 56, sleep 30, up 11");
    // The flag is lowered again before pasteClip returns. Left raised, it would make the next real
    // copy be skipped.
    EXPECT_FALSE(clips.ownClipboardChange);
    EXPECT_FALSE(fake::clipboardOpen);

    // The notification of the paste arrives later and finds a copy again.
    onClipboardUpdate();
    // With the flag down the late notification is handled like a copy of "one", which equals an
    // entry and so moves it to the front instead of adding another.
    EXPECT_EQ(order(), "one two");
}

TEST_F(ClipboardTest, PastingAPictureBackMovesItUpInsteadOfStoringItAgain) {
    copyBitmap(6, 3);
    copyText(u"note");
    pasteClip(1);
    onClipboardUpdate(); // the paste's own, late notification
    // Pictures are not merged by their contents, so the returning picture has to be recognised as
    // the history's own paste; otherwise a second img6x3 would appear.
    EXPECT_EQ(order(), "img6x3 note");
    EXPECT_EQ(fake::bitmaps.size() - othersBitmaps.size(), 1u);
}

TEST_F(ClipboardTest, OneCopyNotifiedTwiceIsKeptOnce) {
    copyBitmap(6, 3);
    // Called without touching the clipboard again. The history must tell this repeated
    // notification from copyBitmap() below, which empties and refills the clipboard with a picture
    // of the same size.
    onClipboardUpdate();
    EXPECT_EQ(order(), "img6x3");
    copyBitmap(6, 3); // a new copy of the same picture is a new entry
    EXPECT_EQ(order(), "img6x3 img6x3");
}

TEST_F(ClipboardTest, PastingAPictureGivesABottomUp32BitDib) {
    copyBitmap(3, 2);
    fake::clearClipboard();
    fake::clearTrace();
    pasteClip(0);
    ASSERT_TRUE(fake::clipboard.count(plat::CLIPFMT_DIB));
    const auto& b = fake::blocks[fake::clipboard[plat::CLIPFMT_DIB]].bytes;
    // Rows of 32-bit pixels need no padding: 40 header bytes and 24 pixel bytes, 64 in all.
    ASSERT_EQ(b.size(), 40u + 3 * 2 * 4);
    int32_t width, height;
    uint16_t bits;
    std::memcpy(&width, &b[4], 4);
    std::memcpy(&height, &b[8], 4);
    std::memcpy(&bits, &b[14], 2);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2); // positive: bottom-up
    EXPECT_EQ(bits, 32);
    EXPECT_EQ(fake::keyText(), "down 11, down 56, up 56, up 11");
    // The clipboard got a block of its own, so the entry can be pasted again.
    EXPECT_EQ(historyBitmaps(), 1u); // the entry keeps its picture
}

TEST_F(ClipboardTest, APasteThatCannotReachTheClipboardSendsNoCtrlVAndMarksTheTile) {
    copyText(u"one");
    copyText(u"two");
    app.view = View::ClipboardPanel;
    fake::clearTrace();
    fake::invalidations.clear();
    fake::clipboardBusy = true;
    pasteClip(1);
    // A few short tries, then nothing at all: Ctrl+V would paste what the clipboard holds.
    EXPECT_EQ(fake::traceText(), "sleep 25, sleep 25, sleep 25");
    // The counter takes in successful opens only; the tries against the busy clipboard do not
    // raise it.
    EXPECT_EQ(fake::clipboardOpens, 2); // the two captures
    EXPECT_TRUE(clipPasteFailed(1));
    EXPECT_FALSE(clipPasteFailed(0));
    EXPECT_FALSE(clips.ownClipboardChange);
    // The failure repaints the panel once, so that the mark becomes visible without a change of
    // the history.
    ASSERT_EQ(fake::invalidations.size(), 1u);
    EXPECT_TRUE(fake::invalidations[0].whole);

    // Let go after two tries: the paste goes through and the mark is gone.
    fake::clipboardBusy = false;
    // The next two opens fail and the third succeeds, which accounts for the two waits of 25
    // before the keys.
    fake::clipboardBusyOpens = 2;
    fake::clearTrace();
    pasteClip(1);
    EXPECT_EQ(fake::traceText(), "sleep 25, sleep 25, down 11, sleep 30, down 56, up 56, sleep 30, up 11");
    EXPECT_FALSE(clipPasteFailed(1));

    fake::clearTrace();
    // The two entries have the indexes 0 and 1, so 2 is just past the end and -1 just before the
    // start.
    pasteClip(2);
    pasteClip(-1);
    EXPECT_EQ(fake::traceText(), ""); // no such entry: nothing at all
}

TEST_F(ClipboardTest, AnEntryThatCannotBePutBackSendsNoCtrlV) {
    copyBitmap(6, 3);
    // The entry still holds its handle, but the bitmap behind it is gone, so the paste fails while
    // the clipboard itself is free.
    fake::bitmaps.erase(clips.clipEntries[0].picture); // the picture can no longer be read
    fake::clearTrace();
    pasteClip(0);
    // Ctrl+V must stay away here too, as it would paste whatever the clipboard holds instead of
    // the entry.
    EXPECT_EQ(fake::keyText(), "");
    EXPECT_TRUE(clipPasteFailed(0));
    EXPECT_FALSE(fake::clipboard.count(plat::CLIPFMT_DIB));
    clips.clipEntries[0].picture = nullptr; // already gone
}

// A paste that failed once the clipboard was open had emptied it already:
// the entry is made first, so a failure leaves the user's copy in place.
TEST_F(ClipboardTest, AFailedPasteLeavesTheUsersClipboardAsItWas) {
    copyBitmap(6, 3);
    copyText(u"mine");
    fake::bitmaps.erase(clips.clipEntries[1].picture); // the picture can no longer be read
    const uint32_t sequence = fake::clipboardSequence;
    const size_t liveBlocks = fake::blocks.size();
    fake::clearTrace();
    pasteClip(1);
    EXPECT_EQ(fake::keyText(), "");
    EXPECT_TRUE(clipPasteFailed(1));
    EXPECT_EQ(fake::clipboardSequence, sequence); // never emptied
    ASSERT_TRUE(fake::clipboard.count(plat::CLIPFMT_UNICODETEXT));
    const auto& bytes = fake::blocks[fake::clipboard[plat::CLIPFMT_UNICODETEXT]].bytes;
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bytes.data())), u"mine");
    EXPECT_EQ(fake::blocks.size(), liveBlocks); // the half-made block is freed
    EXPECT_FALSE(fake::clipboardOpen);
    clips.clipEntries[1].picture = nullptr; // already gone
}

TEST_F(ClipboardTest, AFailedPasteIsPaintedOnItsTileUntilTheHistoryChanges) {
    app.mainWindow = fake::ownWindow = reinterpret_cast<plat::Window>(0xF00000);
    fake::ownRect = plat::Rect{0, 0, 720, 416};
    app.view = View::ClipboardPanel;
    createFonts();
    // The real layout is replaced by two tiles, so a page shows two of the three entries and the
    // offset decides which.
    keyTable.keyCount = 0;
    for (int i = 0; i < 2; ++i) {
        addKey(u"", ClipTile, i, 0, 0, 0, 1.0f, ClipTileRow + i);
        // The rectangles are set by hand, 50 high and one below the other: 36 to 86 and 86 to 136.
        // They differ, so each one identifies its tile among the drawing operations.
        keyTable.keys[i].rect = plat::Rect{6, 36 + 50 * i, 714, 86 + 50 * i};
    }
    // Repaints and gives one word per tile, top to bottom, from the colour of the rounded
    // rectangle drawn at exactly the tile's place.
    auto faces = [] {
        fake::drawOps.clear();
        onPaint();
        std::string s;
        for (int i = 0; i < 2; ++i)
            for (const auto& op : fake::drawOps)
                if (op.op == "round" && std::memcmp(&op.rect, &keyTable.keys[i].rect, sizeof op.rect) == 0)
                    s += op.color == palette::FailedColor ? "failed " : op.color == palette::CharKeyColor ? "plain " : "other ";
        return s;
    };
    copyText(u"a");
    copyText(u"b");
    copyText(u"c");
    fake::clipboardBusy = true;
    // The entries are c b a, so this is "a", at index 2.
    pasteClip(2);
    EXPECT_EQ(faces(), "plain plain "); // the entry is not on the first page
    // Tile 0 now shows index 1 and tile 1 shows index 2: the mark belongs to the entry, not to the
    // place on the page.
    clips.clipboardPageOffset = 1;
    EXPECT_EQ(faces(), "plain failed ");
    clips.clipboardPageOffset = 0;
    // Tile 1 now shows "b". Its failure replaces that of "a", as only one entry is marked at a
    // time.
    pasteClip(1);
    EXPECT_EQ(faces(), "plain failed "); // the latest failure only

    fake::clipboardBusy = false;
    copyText(u"d"); // a new copy moves the entries: the mark would name another one
    // The entries are now d c b a, so a mark kept at index 1 would have fallen on "c", which was
    // not pasted at all.
    EXPECT_EQ(faces(), "plain plain ");
}

} // namespace
