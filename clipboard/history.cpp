// The clipboard history: what was copied in any program, newest first, with
// the entries the user pins kept at the top in the order they were pinned.
//
// Sections:
//   [state]    the history
//   [order]    adding, pinning, clearing and releasing entries
//   [capture]  reading the system clipboard after every change
//   [paste]    putting an entry back and pasting it with Ctrl+V, or marking
//              its tile when it could not be put back
//
// The picture conversions (scalePicture, dibToPicture) live in pictures.cpp.
#include "clipboard/history.h"

#include <cstdlib>
#include <cstring>

#include "base/text.h"

// ---------------------------------------------------------------- [state]

ClipHistory clips;

// Formats through which password managers and similar programs mark a copy
// as private. Present at all: no clipboard viewer or monitor may keep it.
static const char16_t* const PRIVATE_FORMATS[] = {
    u"ExcludeClipboardContentFromMonitorProcessing",
    u"Clipboard Viewer Ignore",
};
// A DWORD of 0 keeps the copy out of the system's history, and out of this one.
static const char16_t HISTORY_FORMAT[] = u"CanIncludeInClipboardHistory";
// "CanUploadToCloudClipboard" = 0 only keeps a copy from being synced to other
// devices; the system's history still keeps it, and so does this one, which
// syncs nothing.

constexpr int PASTE_OPEN_ATTEMPTS = 4;
constexpr uint32_t PASTE_RETRY_MS = 25; // 75 ms in all before a paste gives up

// ---------------------------------------------------------------- [order]

static void freeEntry(ClipEntry& e) {
    if (e.picture && e.picture == clips.ownPicture) clips.ownPicture = nullptr;
    std::free(e.text);
    if (e.picture) plat::deleteBitmap(e.picture);
    e = ClipEntry{};
}

// The first unpinned entry, or the count when every entry is pinned.
static int32_t firstUnpinned() {
    int32_t p = 0;
    while (p < clips.clipCount && clips.clipEntries[p].isPinned) ++p;
    return p;
}

// Takes entry i out; the later entries close the gap and the last slot is emptied.
static ClipEntry takeEntry(int32_t i) {
    clips.failedPaste = -1; // the mark names an entry by its place
    ClipEntry e = clips.clipEntries[i];
    for (int32_t k = i; k + 1 < clips.clipCount; ++k) clips.clipEntries[k] = clips.clipEntries[k + 1];
    --clips.clipCount;
    clips.clipEntries[clips.clipCount] = ClipEntry{};
    return e;
}

static void insertEntry(int32_t at, const ClipEntry& e) {
    clips.failedPaste = -1;
    for (int32_t k = clips.clipCount; k > at; --k) clips.clipEntries[k] = clips.clipEntries[k - 1];
    clips.clipEntries[at] = e;
    ++clips.clipCount;
}

static void removeEntry(int32_t i) {
    ClipEntry e = takeEntry(i);
    freeEntry(e);
}

bool addClipEntry(ClipEntry e) {
    if (!e.isPicture && e.text) {
        for (int32_t j = 0; j < clips.clipCount; ++j) {
            const ClipEntry& old = clips.clipEntries[j];
            if (old.isPicture || !old.text || !u16eq(old.text, e.text)) continue;
            std::free(e.text);
            int32_t p = firstUnpinned();
            if (j <= p) return false; // pinned, or already the newest unpinned entry
            insertEntry(p, takeEntry(j));
            return true; // a copy again is not a new page: the offset stays
        }
    }
    if (e.isPicture) {
        int32_t pictures = 0, last = -1;
        for (int32_t j = 0; j < clips.clipCount; ++j)
            if (clips.clipEntries[j].isPicture) { ++pictures; last = j; }
        if (pictures >= MAX_CLIP_PICTURES) removeEntry(last);
    }
    if (clips.clipCount >= CLIP_HISTORY_CAPACITY) removeEntry(clips.clipCount - 1);
    e.isPinned = 0;
    insertEntry(firstUnpinned(), e);
    clips.clipboardPageOffset = 0;
    return true;
}

// The entry holding picture moves to the top of the unpinned entries, as a
// text copied again does; false when nothing moved.
static bool movePictureUp(plat::Bitmap picture) {
    for (int32_t j = 0; j < clips.clipCount; ++j) {
        if (clips.clipEntries[j].picture != picture) continue;
        int32_t p = firstUnpinned();
        if (j <= p) return false;
        insertEntry(p, takeEntry(j));
        return true;
    }
    return false;
}

void toggleClipPin(int32_t index) {
    if (index < 0 || index >= clips.clipCount) return;
    ClipEntry e = takeEntry(index);
    // Both ways the entry lands at the border: the last pinned one, or the
    // first unpinned one as if it had just been copied.
    int32_t p = firstUnpinned();
    e.isPinned = !e.isPinned;
    insertEntry(p, e);
    if (clips.clipboardPageOffset >= clips.clipCount) clips.clipboardPageOffset = 0;
}

void clearUnpinnedClips() {
    clips.failedPaste = -1;
    int32_t kept = 0;
    for (int32_t i = 0; i < clips.clipCount; ++i) {
        ClipEntry& e = clips.clipEntries[i];
        if (e.isPinned) {
            ClipEntry pinned = e;
            e = ClipEntry{};
            clips.clipEntries[kept++] = pinned;
        } else {
            freeEntry(e);
        }
    }
    clips.clipCount = kept;
    if (clips.clipboardPageOffset >= clips.clipCount) clips.clipboardPageOffset = 0;
}

void releaseClipHistory() {
    for (ClipEntry& e : clips.clipEntries) freeEntry(e);
    clips.clipCount = 0;
    clips.clipboardPageOffset = 0;
    clips.failedPaste = -1;
}

// -------------------------------------------------------------- [capture]

// A copy that its program marked as private: the history must not keep it.
// Called with the clipboard open.
static bool isPrivateCopy() {
    for (const char16_t* name : PRIVATE_FORMATS) {
        uint32_t marker = plat::registerClipboardFormat(name);
        if (marker && plat::clipboardHas(marker)) return true;
    }
    uint32_t history = plat::registerClipboardFormat(HISTORY_FORMAT);
    if (!history || !plat::clipboardHas(history)) return false;
    plat::Memory m = plat::clipboardData(history);
    if (!m || plat::memorySize(m) < 4) return false;
    const void* p = plat::lockMemory(m);
    if (!p) return false;
    uint32_t allowed = 1;
    std::memcpy(&allowed, p, 4);
    plat::unlockMemory(m);
    return allowed == 0;
}

// The text on the clipboard as an entry of its own; an empty entry when
// there is none. Called with the clipboard open.
static ClipEntry readText() {
    ClipEntry e{};
    plat::Memory m = plat::clipboardData(plat::CLIPFMT_UNICODETEXT);
    if (!m) return e;
    const char16_t* text = static_cast<const char16_t*>(plat::lockMemory(m));
    if (!text) return e;
    // Another program's block need not end in a NUL: read no further than it reaches.
    size_t units = plat::memorySize(m) / sizeof(char16_t);
    size_t limit = units < size_t(MAX_CLIP_TEXT_UNITS) ? units : size_t(MAX_CLIP_TEXT_UNITS);
    size_t n = 0;
    while (n < limit && text[n]) ++n;
    if (n > 0) {
        char16_t* copy = static_cast<char16_t*>(std::malloc((n + 1) * sizeof(char16_t)));
        if (copy) {
            std::memcpy(copy, text, n * sizeof(char16_t));
            copy[n] = 0;
            e.text = copy;
        }
    }
    plat::unlockMemory(m);
    return e;
}

// The picture on the clipboard, kept size, as an entry; an empty entry when
// there is none or it is refused. Called with the clipboard open.
//
// Asking for CF_BITMAP while a CF_DIB is on the clipboard makes the system
// build the bitmap from that DIB at the size its header claims, whatever the
// block holds: 20000 x 20000 pixels is 1.6 GB before any scaling. So the DIB
// is fetched once and decided on by its header: CF_BITMAP is asked for only
// when the DIB has passed the checks and is no larger than the history
// keeps, or when there is no DIB at all; a larger one is scaled from the
// block itself, band by band.
static ClipEntry readPicture() {
    ClipEntry e{};
    int width = 0, height = 0;
    plat::Bitmap p = nullptr;
    plat::Memory dib = plat::clipboardHas(plat::CLIPFMT_DIB) ? plat::clipboardData(plat::CLIPFMT_DIB) : nullptr;
    bool small = false;
    if (dib) {
        const void* block = plat::lockMemory(dib);
        if (!block) return e;
        DibLayout layout{};
        const bool sane = readDibLayout(block, plat::memorySize(dib), &layout);
        small = sane && layout.width <= MAX_PICTURE_SIDE && layout.height <= MAX_PICTURE_SIDE;
        if (sane && !small) p = dibToPicture(block, plat::memorySize(dib), &width, &height);
        plat::unlockMemory(dib);
        if (!sane) return e;
    } else if (plat::clipboardHas(plat::CLIPFMT_DIB)) {
        return e; // announced, but not given
    }
    if (!p && (!dib || small))
        if (plat::Bitmap h = static_cast<plat::Bitmap>(plat::clipboardData(plat::CLIPFMT_BITMAP)))
            p = scalePicture(h, &width, &height); // a private copy; the clipboard's bitmap stays its own
    if (!p && dib && small) {
        const void* block = plat::lockMemory(dib);
        if (!block) return e;
        p = dibToPicture(block, plat::memorySize(dib), &width, &height);
        plat::unlockMemory(dib);
    }
    if (!p) return e;
    if (width > MAX_PICTURE_SIDE || height > MAX_PICTURE_SIDE) {
        plat::Bitmap smaller = scalePicture(p, &width, &height);
        plat::deleteBitmap(p);
        if (!smaller) return e;
        p = smaller;
    }
    e.isPicture = 1;
    e.picture = p;
    e.pictureWidth = width;
    e.pictureHeight = height;
    return e;
}

// One capture at a time: read away from the window's thread, added to the
// history on it. The fields below `owner` are the worker's until `done`.
struct CaptureJob {
    bool running = false;
    bool again = false;             // another change came while it ran
    plat::Window owner = nullptr;
    void (*afterChange)() = nullptr;
    ClipEntry entry{};              // what was read; empty for nothing to keep
    uint32_t sequence = 0;          // the contents it was read from
};
static CaptureJob job;

static void readClipboard(void*) {
    job.entry = ClipEntry{};
    job.sequence = 0;
    if (!plat::openClipboard(job.owner)) return;
    // The contents may have changed since the notice: these are the ones read.
    job.sequence = plat::clipboardSequenceNumber();
    if (!isPrivateCopy()) job.entry = plat::clipboardHas(plat::CLIPFMT_UNICODETEXT) ? readText() : readPicture();
    plat::closeClipboard();
}

static void captureRead(void*) {
    ClipEntry e = job.entry;
    job.entry = ClipEntry{};
    job.running = false;
    if (job.sequence != 0) clips.capturedSequence = job.sequence; // their own notice finds them taken
    const bool changed = (e.text || e.picture) && addClipEntry(e);
    if (changed && job.afterChange) job.afterChange();
    if (job.again) {
        job.again = false;
        captureClipboard(job.owner, job.afterChange);
    }
}

static void startCapture() {
    job.running = true;
    if (plat::runInBackground(job.owner, readClipboard, captureRead, nullptr)) return;
    readClipboard(nullptr); // no thread to be had: read here, as before
    captureRead(nullptr);
}

void captureClipboard(plat::Window owner, void (*afterChange)()) {
    if (clips.ownClipboardChange) return;
    if (job.running) {
        job.again = true; // the newest contents are read once this read ends
        return;
    }
    job.owner = owner;
    job.afterChange = afterChange;
    uint32_t sequence = plat::clipboardSequenceNumber();
    if (sequence != 0 && sequence == clips.capturedSequence) return;
    if (sequence != 0 && sequence == clips.ownSequence && clips.ownPicture) {
        // Like a text copied again: the pasted picture moves up, no copy of it is kept.
        clips.capturedSequence = sequence;
        if (movePictureUp(clips.ownPicture) && afterChange) afterChange();
        return;
    }
    clips.capturedSequence = sequence;
    startCapture();
}

void resetClipCapture() {
    freeEntry(job.entry);
    job = CaptureJob{};
}

// ---------------------------------------------------------------- [paste]

// What goes on the clipboard for a paste, made before the clipboard is
// opened: an entry that cannot be made then leaves the user's clipboard as it was.
struct PreparedBlock {
    uint32_t format = 0;
    plat::Memory block = nullptr;
};

// A block filled by fill; null (and nothing left allocated) when either fails.
template <typename Fill>
static PreparedBlock makeBlock(uint32_t format, size_t size, Fill fill) {
    plat::Memory m = plat::allocMemory(size);
    if (!m) return PreparedBlock{};
    void* p = plat::lockMemory(m);
    bool filled = p && fill(p);
    if (p) plat::unlockMemory(m);
    if (!filled) {
        plat::freeMemory(m);
        return PreparedBlock{};
    }
    return PreparedBlock{format, m};
}

static PreparedBlock prepareEntry(const ClipEntry& e) {
    int width = 0, height = 0;
    if (e.isPicture && e.picture) {
        if (!plat::bitmapSize(e.picture, &width, &height) || width <= 0 || height <= 0) return PreparedBlock{};
        size_t pixels = size_t(width) * 4 * size_t(height); // 32-bit rows need no padding
        return makeBlock(plat::CLIPFMT_DIB, 40 + pixels,
                         [&](void* p) { return plat::bitmapToDib(e.picture, width, height, p); });
    }
    if (!e.text) return PreparedBlock{};
    size_t bytes = (size_t(u16len(e.text)) + 1) * sizeof(char16_t);
    return makeBlock(plat::CLIPFMT_UNICODETEXT, bytes, [&](void* p) {
        std::memcpy(p, e.text, bytes);
        return true;
    });
}

// Another program may hold the clipboard for a moment (a copy of its own, a
// clipboard manager reading it): a few tries, never long enough to be felt.
static bool openClipboardForPaste(plat::Window owner) {
    for (int attempt = 1;; ++attempt) {
        if (plat::openClipboard(owner)) return true;
        if (attempt == PASTE_OPEN_ATTEMPTS) return false;
        plat::sleepMs(PASTE_RETRY_MS);
    }
}

bool clipPasteFailed(int32_t index) { return index >= 0 && index == clips.failedPaste; }

ClipPaste pasteClipEntry(int32_t index, plat::Window owner) {
    if (index < 0 || index >= clips.clipCount) return ClipPaste::Nothing;
    clips.failedPaste = -1;
    // Made first: emptying the clipboard for an entry that then fails lost
    // what the user had on it.
    PreparedBlock prepared = prepareEntry(clips.clipEntries[index]);
    bool placed = false;
    if (prepared.block) {
        clips.ownClipboardChange = true;
        if (openClipboardForPaste(owner)) {
            plat::emptyClipboard();
            placed = plat::setClipboardData(prepared.format, prepared.block);
            plat::closeClipboard();
            clips.ownSequence = plat::clipboardSequenceNumber();
            clips.ownPicture =
                placed && clips.clipEntries[index].isPicture ? clips.clipEntries[index].picture : nullptr;
        }
        clips.ownClipboardChange = false;
        if (!placed) plat::freeMemory(prepared.block);
    }
    if (!placed) {
        // Ctrl+V now would paste whatever the clipboard holds, perhaps a copy
        // the history refused to keep: nothing is sent, and the tile says so.
        clips.failedPaste = index;
        return ClipPaste::Failed;
    }
    return ClipPaste::Placed;
}
