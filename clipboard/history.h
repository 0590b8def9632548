// The clipboard history: up to 25 copied texts and pictures, pinned ones first.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

constexpr int CLIP_HISTORY_CAPACITY = 25;
constexpr int MAX_CLIP_TEXT_UNITS = 4000;
constexpr int MAX_CLIP_PICTURES = 8;
constexpr int MAX_PICTURE_SIDE = 1280;

struct ClipEntry {
    int32_t isPicture;
    char16_t* text;        // owned, NUL-terminated; null for a picture
    plat::Bitmap picture;  // owned 32-bit top-down DIB section; null for text
    int32_t pictureWidth;
    int32_t pictureHeight;
    int32_t isPinned;
};

// The clipboard history, its panel's page and modes, and what the last paste wrote.
struct ClipHistory {
    ClipEntry clipEntries[CLIP_HISTORY_CAPACITY] = {};
    int32_t clipCount = 0;
    int32_t clipboardPageOffset = 0; // entry on the panel's first tile
    bool clipboardPinMode = false;   // a tile press pins instead of pasting
    bool ownClipboardChange = false; // set while pasting writes the clipboard
    // Clipboard contents already handled, by their change count: the one our
    // own paste wrote (its notification arrives after the paste, when the flag
    // above is long cleared), and the last one captured (one copy can notify
    // twice). A pasted picture is the entry it came from, not a new picture.
    uint32_t ownSequence = 0;
    plat::Bitmap ownPicture = nullptr;
    uint32_t capturedSequence = 0;
    // The entry that could not be put back on the clipboard: its tile shows
    // the failure until the history changes or another paste is tried.
    int32_t failedPaste = -1;
};

extern ClipHistory clips;

// Takes in what the clipboard holds now. The clipboard is read on a thread
// of its own (another program's delayed rendering, or a big picture, can take
// long) and the entry added on owner's thread, where afterChange then runs
// if the history changed (the caller repaints an open panel). A change that
// comes while a read runs is read once that one ends.
void captureClipboard(plat::Window owner, void (*afterChange)() = nullptr);
// Forgets a read in progress (the tests' fresh start).
void resetClipCapture();
bool addClipEntry(ClipEntry e);
plat::Bitmap scalePicture(plat::Bitmap source, int* width, int* height);
// A CF_DIB block of blockSize bytes; null when it does not hold a sane picture.
// The picture comes out already bounded to MAX_PICTURE_SIDE a side.
plat::Bitmap dibToPicture(const void* block, size_t blockSize, int* width, int* height);

// Where the pixel rows of a CF_DIB block lie, once its header has been checked
// against the block's real size.
struct DibLayout {
    int32_t width;
    int32_t height;      // number of rows, positive for top-down and bottom-up blocks
    size_t pixelOffset;  // from the block's start to the first row
    size_t pixelBytes;   // all rows with their padding
};
bool readDibLayout(const void* block, size_t blockSize, DibLayout* out);
// The picture of a checked block scaled down to width x height (no larger
// than the block's own size), averaging each kept pixel's source pixels, into
// out as top-down rows of 0x00RRGGBB. One source row is read at a time, and
// nothing of the source's size is made.
bool scaleDibPixels(const void* block, const DibLayout& layout, int width, int height, uint32_t* out);
// The size a picture is kept at: the longer side cut to MAX_PICTURE_SIDE with the
// aspect ratio kept, and no side below 1.
void boundedPictureSize(int width, int height, int* keptWidth, int* keptHeight);
// Puts the entry back on the clipboard, opened by owner. Placed: the caller
// sends Ctrl+V. Failed (the clipboard stays busy or the entry cannot be
// placed): nothing may be sent, the entry is marked and its tile must be
// repainted. Nothing: no such entry.
enum class ClipPaste { Nothing, Placed, Failed };
ClipPaste pasteClipEntry(int32_t index, plat::Window owner);
bool clipPasteFailed(int32_t index);
void toggleClipPin(int32_t index);
void clearUnpinnedClips();
void releaseClipHistory();
