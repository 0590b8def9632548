// The whole keyboard driven by a stream of bytes: presses, moves and releases
// of the left button and of touch contacts, timer expiries, time passing, clipboard changes and
// foreground changes, over every view, on the fake platform. After every step
// the promises the keyboard must always keep are checked; the first one broken
// ends the run with a description.
//
// Used by the pipeline fuzzer (bytes from libFuzzer) and by the seeded
// invariant test of the unit run (bytes from a fixed-seed generator).
//
// Sections: [reset] a clean program, [setup] the start-up configuration,
// [checks] the invariants, [steps] one operation per step, [run].
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/metrics.h"
#include "app/presence.h"
#include "app/settings.h"
#include "app/state.h"
#include "app/window.h"
#include "clipboard/history.h"
#include "input/dispatch.h"
#include "input/inject.h"
#include "input/press.h"
#include "input/privacy.h"
#include "input/target.h"
#include "platform/keys.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "shortcuts/slots.h"
#include "surface/keytable.h"
#include "surface/view.h"
#include "surface/render.h"
#include "surface/toolbar.h"
#include "tests/fake/fake.h"
#include "tests/fake/reset.h"
#include "tests/fuzz/settings_rules.h"

namespace pipeline {

// ---------------------------------------------------------------- [reset]

// Every module back to its start, the fake back to an empty machine.
inline void resetAll() { resetProgramState(); }

// ---------------------------------------------------------------- [input]

// Bytes from the fuzzer's data, or from a seeded generator without end.
struct Source {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    std::mt19937* rng = nullptr;

    bool more() const { return rng || pos < size; }
    uint8_t byte() {
        if (rng) return uint8_t((*rng)() >> 24);
        return pos < size ? data[pos++] : 0;
    }
    uint16_t word() { return uint16_t(byte() | (byte() << 8)); }
};

struct Figures {
    int steps = 0;
    int presses = 0;
    int paints = 0;
    long gdiCreatedInPaints = 0;
    long gdiDeletedInPaints = 0;
    long keyEvents = 0;
    int hides = 0; // hidden to the icon by ▾ and shown again
    uint32_t viewsSeen = 0; // bit per view, see viewOf
};

// ---------------------------------------------------------------- [setup]

// Small lists so a run starts fast; enough words for completions, typos and
// next-word pairs, "don't" for the apostrophe.
inline const char* indonesianWords() {
    return "yang\ndan\ndi\nitu\nini\ntidak\nada\nsaya\nbisa\nakan\nuntuk\ndengan\nmakan\nminum\n"
           "rumah\njalan\nbaik\nbaru\nbesar\nkecil\nmau\nmasih\nsudah\nbelum\nkamu\naku\ndia\n";
}
inline const char* englishWords() {
    return "the\nof\nand\nto\nin\nis\nyou\nthat\nit\nhe\nwas\nfor\non\nare\nwith\nhello\nhelp\n"
           "well\nword\nworld\nwould\ndon't\nkeyboard\nkey\nkeep\nthere\ntheir\nthey\n";
}

inline std::vector<uint8_t> textBytes(const char* s) { return std::vector<uint8_t>(s, s + std::strlen(s)); }

// Pairs of word indices sorted by the earlier word, a few successors each.
inline std::vector<uint8_t> bigramBytes(int words) {
    std::vector<uint8_t> out;
    for (int p = 0; p < words; ++p)
        for (int k = 0; k < 3; ++k) {
            int n = (p * 7 + k * 5 + 3) % words;
            const uint8_t r[4] = {uint8_t(p), uint8_t(p >> 8), uint8_t(n), uint8_t(n >> 8)};
            out.insert(out.end(), r, r + 4);
        }
    return out;
}

struct Machine {
    plat::Window editor = nullptr;   // an ordinary application
    plat::Window console = nullptr;  // a second one, on another thread
    plat::Window browser = nullptr;  // a file-browser window
    plat::Window taskbar = nullptr;  // never a target
    plat::Window floating = nullptr; // a window that never activates
    plat::Window all[5] = {};
    plat::Window plainField = nullptr;  // the editor's text control
    plat::Window secretField = nullptr; // its password control
};

// Views for the figures: 0 main, 1 settings row, 2 quick row, 3 clipboard,
// 4 shortcuts, 5 recording, 6 compact letters, 7 compact symbols, 8 pin bar.
inline uint32_t viewOf() {
    uint32_t v = 0;
    if (app.view == View::ClipboardPanel) v |= 1u << 3;
    else if (app.view == View::ShortcutPanel) v |= 1u << 4;
    else if (app.view == View::EmojiPanel) v |= 1u << 9;
    else {
        v |= 1u << (app.compactMode ? (app.layoutPage ? 7 : 6) : 0);
        if (app.view == View::SettingsRow) v |= 1u << 1;
        if (app.view == View::QuickRow) v |= 1u << 2;
        if (app.recordingSlot >= 0) v |= 1u << 5;
        if (app.pinBarEnabled && pinnedSlotCount() > 0) v |= 1u << 8;
    }
    return v;
}

// ----------------------------------------------------------------- [run]

class Run {
public:
    // Start-up from three configuration bytes: the stored settings and slots,
    // which dictionaries exist, and the machine's windows.
    // paintEvery > 0 also paints after every paintEvery-th step.
    explicit Run(Source& src, int paintEvery = 0) : in(src), paintEvery(paintEvery) {
        resetAll();
        uint8_t a = in.byte(), b = in.byte(), c = in.byte();
        fake::regSetDword(u"Compact", a & 1);
        fake::regSetDword(u"ShowFn", (a >> 1) & 1);
        fake::regSetDword(u"Lang", (a >> 2) & 1);
        fake::regSetDword(u"PinBar", (a >> 3) & 1 ? 0 : 1);
        fake::regSetDword(u"Predict", (a >> 4) & 1 ? 0 : 1);
        fake::regSetDword(u"Highlight", (a >> 5) & 1 ? 0 : 1);
        fake::regSetDword(u"Autocorrect", (a >> 6) & 1 ? 0 : 1);
        const uint32_t scales[] = {100, 75, 80, 90, 110, 125, 140, 150};
        fake::regSetDword(u"Scale", scales[b & 7]);
        int lists = (b >> 3) & 3; // 0 both, 1 Indonesian only, 2 English only, 3 none
        if (lists != 2) fake::resources[101] = textBytes(indonesianWords());
        if (lists != 1 && lists != 3) fake::resources[102] = textBytes(englishWords());
        if (!((b >> 5) & 1)) {
            fake::resources[103] = bigramBytes(27);
            fake::resources[104] = bigramBytes(28);
        }
        // Some slots filled, some pinned, so the pin bar and sending exist from the start.
        const int slotKeys[] = {0x41, 0x4C, vk::LEFT, vk::F1 + 4, vk::DELETE_, vk::TAB, 0x5A, vk::HOME};
        for (int n = 0; n < (c & 7); ++n) {
            fake::regSetDword(rules::wide(rules::slotValueName(n, 'V')), uint32_t(slotKeys[(n + c) & 7]));
            fake::regSetDword(rules::wide(rules::slotValueName(n, 'M')), uint32_t((n * 5 + (c >> 3)) & 15));
            fake::regSetDword(rules::wide(rules::slotValueName(n, 'S')), (c >> (3 + n % 5)) & 1);
        }
        fake::capsLock = (a >> 7) & 1;

        m.editor = fake::addWindow(u"Notepad", 2, 20);
        m.console = fake::addWindow(u"ConsoleWindowClass", 3, 30);
        m.browser = fake::addWindow(u"CabinetWClass", 4, 40);
        m.taskbar = fake::addWindow(u"Shell_TrayWnd", 5, 50);
        m.floating = fake::addWindow(u"Palette", 6, 60);
        fake::windows[m.floating].exStyle = plat::EXSTYLE_NOACTIVATE;
        plat::Window order[5] = {m.editor, m.console, m.browser, m.taskbar, m.floating};
        for (int i = 0; i < 5; ++i) m.all[i] = order[i];
        fake::foreground = (c & 0x80) ? m.browser : m.editor;
        m.plainField = fake::addWindow(u"Edit", 2, 20);
        m.secretField = fake::addWindow(u"Edit", 2, 20);
        fake::windows[m.secretField].style = plat::STYLE_ES_PASSWORD;
        fake::windows[m.editor].focus = m.plainField;

        runKeyboard(nullptr);
        check("start-up");
        figures.viewsSeen |= viewOf();
    }

    // One operation; false once the run is over (the window closed or a promise broken).
    bool step() {
        if (!failure.empty() || closed || !in.more()) return false;
        uint8_t op = in.byte();
        const char* name = operate(op);
        ++figures.steps;
        if (closed || !fake::ownWindow) {
            // The keyboard closed itself: scanning selects ✕ at a click anywhere.
            closed = true;
            consumeEvents();
            finalChecks();
            return false;
        }
        if (presence.hidden) {
            // Hidden to the icon (▾): nothing may be held, and a hidden window takes no
            // pointer input, so the icon brings it back before the next operation.
            check("hidden");
            for (int mod = 0; mod < STICKY_MODIFIER_COUNT; ++mod)
                if (modifierStates[mod] != Off) fail("hidden", "a sticky modifier is still on");
            onTrayEvent(TrayEvent::Click);
            ++figures.hides;
        }
        if (paintEvery > 0 && figures.steps % paintEvery == 0 && !closed) paint();
        check(name);
        figures.viewsSeen |= viewOf();
        return failure.empty() && !closed;
    }

    // The user closes the keyboard with its ✕ button; every key it pressed
    // must have come back up, and the key must hold valid settings.
    void close() {
        if (!failure.empty() || closed) return;
        if (buttonDown) release(downX, downY);
        while (!contactsDown.empty()) liftContact(*contactsDown.begin());
        const ToolbarButton* x = button(4);
        if (x && x->visible && !plat::rectEmpty(x->rect)) {
            int cx = (x->rect.left + x->rect.right) / 2, cy = (x->rect.top + x->rect.bottom) / 2;
            press(cx, cy);
            release(cx, cy);
        }
        if (!closed) { // the button could not be reached: the window ends anyway
            plat::destroyWindow(app.mainWindow);
            closed = true;
        }
        consumeEvents();
        finalChecks();
    }

    std::string failure;
    Figures figures;

private:
    Source& in;
    int paintEvery;
    Machine m;
    bool closed = false;
    bool buttonDown = false;
    bool captureLost = false; // the held button's press was ended by another window
    int downX = 0, downY = 0;
    size_t eventsSeen = 0;
    std::set<uint32_t> contactsDown;     // touch contacts on the screen, by pointer id
    uint32_t nextContactId = 10;         // a finger that touches again is a new contact
    std::map<uint16_t, bool> held;       // virtual key -> down sent, up not yet
    std::set<uint16_t> heldUnicode;
    std::set<plat::Bitmap> outsideBitmaps; // put on the clipboard by other programs

    // ------------------------------------------------------------ [checks]

    // With the last key events and pauses, which usually show the fault.
    void fail(const std::string& where, const std::string& what) {
        if (!failure.empty()) return;
        failure = "step " + std::to_string(figures.steps) + " (" + where + "): " + what + "; last events:";
        size_t from = fake::trace.size() > 16 ? fake::trace.size() - 16 : 0;
        for (size_t i = from; i < fake::trace.size(); ++i) failure += (i > from ? ", " : " ") + fake::trace[i];
        failure += "; modifiers " + std::to_string(modifierStates[0]) + std::to_string(modifierStates[1]) +
                   std::to_string(modifierStates[2]) + std::to_string(modifierStates[3]);
    }

    static const ToolbarButton* button(int id) {
        for (const ToolbarButton& b : toolbarButtons)
            if (b.id == id) return &b;
        return nullptr;
    }

    // Follows the key events sent since the last look.
    void consumeEvents() {
        for (; eventsSeen < fake::keyEvents.size(); ++eventsSeen) {
            const plat::KeyEvent& e = fake::keyEvents[eventsSeen];
            ++figures.keyEvents;
            bool up = e.flags & plat::KEY_UP;
            if (e.flags & plat::KEY_UNICODE) {
                if (up) heldUnicode.erase(e.scan);
                else heldUnicode.insert(e.scan);
                continue;
            }
            if (isExtendedKey(e.vk) != bool(e.flags & plat::KEY_EXTENDED))
                fail("events", "virtual key " + std::to_string(e.vk) + " sent without the extended-key rule");
            held[e.vk] = !up;
        }
    }

    void check(const char* where) {
        consumeEvents();
        bool inRecording = app.recordingSlot >= 0;

        // The key table and the typed word stay inside their buffers.
        if (keyTable.keyCount < 0 || keyTable.keyCount > KEY_TABLE_CAPACITY)
            fail(where, "keyCount " + std::to_string(keyTable.keyCount));
        const TypedWord& t = typedWord;
        if (t.typedLength < 0 || t.typedLength > TYPED_WORD_MAX)
            fail(where, "typedLength " + std::to_string(t.typedLength));
        else if (t.typedChars[t.typedLength] != 0)
            fail(where, "the typed word lacks its NUL");
        else
            for (int i = 0; i < t.typedLength; ++i)
                // A hyphen joins a word's parts, never begins one.
                if (!isWordChar(t.typedChars[i]) && !(t.typedChars[i] == u'-' && i > 0))
                    fail(where, "a non-word character in the typed word");

        // Modifiers: Latched or Locked exactly while their key is down at the target.
        for (int mod = 0; mod < STICKY_MODIFIER_COUNT; ++mod) {
            bool down = held[uint16_t(modifierVirtualKeys[mod])];
            bool on = modifierStates[mod] != Off;
            if (!inRecording && down != on)
                fail(where, "modifier " + std::to_string(mod) + (on ? " is on but its key is up"
                                                                     : " is off but its key is still down"));
        }
        // Every other key is tapped: down and up within the step.
        for (const auto& [key, down] : held) {
            bool isModifier = false;
            for (int v : modifierVirtualKeys) isModifier = isModifier || v == key;
            if (down && !isModifier) fail(where, "key " + std::to_string(key) + " left down");
        }
        if (!heldUnicode.empty()) fail(where, "a Unicode character left down");

        // One view at a time, and one of the views there are.
        if (int32_t(app.view) < 0 || int32_t(app.view) >= VIEW_COUNT)
            fail(where, "view " + std::to_string(int32_t(app.view)));
        if (app.recordingSlot < -1 || app.recordingSlot >= SHORTCUT_SLOT_COUNT)
            fail(where, "recordingSlot " + std::to_string(app.recordingSlot));
        if (recording.namingMode && !inRecording)
            fail(where, "naming without a slot being recorded");

        checkClipboard(where);
        if (std::string e = rules::checkSettingsState(false); !e.empty()) fail(where, e);
        if (app.pinnedWindowCount < 0 || app.pinnedWindowCount > PINNED_WINDOW_CAPACITY)
            fail(where, "pinnedWindowCount " + std::to_string(app.pinnedWindowCount));

        // Nothing typed into a password field is kept or shown.
        if (typingIsPrivate()) {
            if (t.typedLength != 0 || t.previousWordIndex != -1) fail(where, "a word recorded in a password field");
            for (const auto& slot : suggestions.suggestionTexts)
                if (slot[0] != 0) fail(where, "a suggestion shown in a password field");
            if (suggestions.unknownWord) fail(where, "the unknown-word mark shown in a password field");
            if (autocorrectUndo.undoPending) fail(where, "a correction undo kept in a password field");
        }

        // Nothing of a press outlives its release, or the loss of the capture.
        if (!buttonDown || captureLost) {
            if (pointer.repeatKey != -1 || fake::timers.count(TIMER_REPEAT))
                fail(where, "auto-repeat still running after the release");
            if (pointer.longPressKey != -1 || pointer.popupKey != -1 || fake::timers.count(TIMER_LONG_PRESS))
                fail(where, "a long press still pending after the release");
            if (pointer.dragging || pointer.pressedTarget != PRESSED_NOTHING || fake::captured)
                fail(where, "the pointer is not idle after the release");
        }
        // A contact's press is active only while its finger is down, and its
        // repeat and long press only while it is active.
        for (int i = 0; i < CONTACT_CAPACITY; ++i) {
            const ContactPress& c = contacts.slots[i];
            if (c.active && !contactsDown.count(c.id))
                fail(where, "contact " + std::to_string(c.id) + " still pressing after it was lifted");
            int base = CONTACT_TIMER_BASE + CONTACT_TIMER_STRIDE * i;
            if (!c.active && (fake::timers.count(base + TIMER_REPEAT) || fake::timers.count(base + TIMER_LONG_PRESS)))
                fail(where, "a lifted contact's repeat or long press still running");
        }
        if (injection.shiftDoubleTapPending != (fake::timers.count(TIMER_SHIFT_TAP) > 0))
            fail(where, "the Shift double-tap window and its timer disagree");

        // Between paints only the three fonts and the emoji's exist; no paint is left open.
        if (fake::gdiBadDeletes != 0) fail(where, "a GDI object was deleted twice or never existed");
        if (fake::paintsOpen != 0) fail(where, "a paint was not ended");
        if (fake::gdiLive.size() != (fonts.emojiFont ? 4u : 3u) || !fake::gdiLive.count(fonts.labelFont) ||
            !fake::gdiLive.count(fonts.smallFont) || !fake::gdiLive.count(fonts.toolbarFont) ||
            (fonts.emojiFont && !fake::gdiLive.count(fonts.emojiFont)))
            fail(where, std::to_string(fake::gdiLive.size()) + " GDI objects live between paints");
        if (fake::clipboardOpen) fail(where, "the clipboard was left open");
        if (fake::openFileCount != 0) fail(where, "a data file was left open");

        // The window has the size of its view, and every visible key lies inside it.
        if (!closed) {
            int w = fake::ownRect.right - fake::ownRect.left, h = fake::ownRect.bottom - fake::ownRect.top;
            if (w != windowWidth() || h != windowHeight())
                fail(where, "window is " + std::to_string(w) + "x" + std::to_string(h) + ", its view needs " +
                                std::to_string(windowWidth()) + "x" + std::to_string(windowHeight()));
            const VisibleRows rows = visibleRows(currentViewFacts());
            for (int32_t i = 0; i < keyTable.keyCount; ++i) {
                const KeyRecord& k = keyTable.keys[i];
                if (!isClassVisible(rows, k.rowClass) || plat::rectEmpty(k.rect)) continue;
                if (k.rect.left < 0 || k.rect.top < 0 || k.rect.right > w || k.rect.bottom > h)
                    fail(where, "visible key " + std::to_string(i) + " reaches outside the window");
            }
        }
    }

    void checkClipboard(const char* where) {
        const ClipHistory& h = clips;
        if (h.clipCount < 0 || h.clipCount > CLIP_HISTORY_CAPACITY) {
            fail(where, "clipCount " + std::to_string(h.clipCount));
            return;
        }
        bool unpinnedSeen = false;
        int pictures = 0;
        std::set<plat::Bitmap> owned;
        for (int i = 0; i < CLIP_HISTORY_CAPACITY; ++i) {
            const ClipEntry& e = h.clipEntries[i];
            if (i >= h.clipCount) {
                if (e.text || e.picture) fail(where, "a slot beyond clipCount still holds data");
                continue;
            }
            if (e.isPinned && unpinnedSeen) fail(where, "a pinned entry after an unpinned one");
            if (!e.isPinned) unpinnedSeen = true;
            if (e.isPicture) {
                ++pictures;
                auto it = fake::bitmaps.find(e.picture);
                if (!e.picture || it == fake::bitmaps.end()) fail(where, "a picture entry without a live bitmap");
                else if (it->second.width != e.pictureWidth || it->second.height != e.pictureHeight ||
                         e.pictureWidth < 1 || e.pictureHeight < 1 || e.pictureWidth > MAX_PICTURE_SIDE ||
                         e.pictureHeight > MAX_PICTURE_SIDE)
                    fail(where, "a picture entry of a wrong size");
                if (!owned.insert(e.picture).second) fail(where, "two entries share one bitmap");
            } else {
                size_t n = 0;
                if (!e.text) fail(where, "a text entry without text");
                else {
                    while (e.text[n] && n <= size_t(MAX_CLIP_TEXT_UNITS)) ++n;
                    if (n == 0 || n > size_t(MAX_CLIP_TEXT_UNITS)) fail(where, "a text entry of a wrong length");
                }
            }
        }
        if (pictures > MAX_CLIP_PICTURES) fail(where, std::to_string(pictures) + " pictures kept");
        if (h.clipboardPageOffset < 0 || h.clipboardPageOffset % 5 ||
            (h.clipboardPageOffset != 0 && h.clipboardPageOffset >= h.clipCount))
            fail(where, "page offset " + std::to_string(h.clipboardPageOffset) + " with " +
                            std::to_string(h.clipCount) + " entries");
        if (h.ownClipboardChange) fail(where, "the own-change flag was left set");
        // No bitmap or memory block is leaked: each belongs to an entry, another
        // program or the clipboard.
        for (const auto& [b, size] : fake::bitmaps)
            if (!owned.count(b) && !outsideBitmaps.count(b) && !fake::clipboardOwnedBitmaps.count(b))
                fail(where, "a bitmap nobody owns");
        std::set<plat::Memory> clipboardBlocks;
        for (const auto& [fmt, blk] : fake::clipboard) clipboardBlocks.insert(blk);
        for (const auto& [blk, block] : fake::blocks) {
            if (!clipboardBlocks.count(blk)) fail(where, "a memory block nobody owns");
            if (block.locks) fail(where, "a memory block left locked");
        }
    }

    void finalChecks() {
        if (!failure.empty()) return;
        const char* where = "after closing";
        for (const auto& [key, down] : held)
            if (down) fail(where, "key " + std::to_string(key) + " never came back up");
        if (!heldUnicode.empty()) fail(where, "a Unicode character never came back up");
        if (fake::quitCode != 0) fail(where, "the message loop was not ended with 0");
        if (fake::hookInstalled) fail(where, "the foreground hook was not removed");
        if (clips.clipCount != 0) fail(where, "the clipboard history was not freed");
        // A bitmap the system made from a DIB on request belongs to the clipboard.
        for (const auto& [b, size] : fake::bitmaps)
            if (!outsideBitmaps.count(b) && !fake::clipboardOwnedBitmaps.count(b))
                fail(where, "a picture of the history was not deleted");
        for (plat::Window w : m.all)
            if (fake::windows[w].alive && fake::windows[w].topmost) fail(where, "a pinned window stays on top");
        if (std::string e = rules::checkSavedRegistry(); !e.empty()) fail(where, e);
        // What was saved loads back within range.
        app = KeyboardApp{};
        resetShortcutSlots();
        loadSettings();
        if (std::string e = rules::checkSettingsState(true); !e.empty()) fail(where, "reloaded: " + e);
    }

    // ------------------------------------------------------------- [steps]

    plat::Rect client() const {
        plat::Rect r{};
        plat::clientRect(fake::ownWindow, &r);
        return r;
    }

    // A point anywhere in the window, the toolbar strip included.
    void point(int* x, int* y) {
        plat::Rect r = client();
        int w = r.right > 0 ? r.right : 1, h = r.bottom > 0 ? r.bottom : 1;
        *x = int(in.word() % uint32_t(w));
        *y = int(in.word() % uint32_t(h));
    }

    void setCursor(int x, int y) {
        fake::cursorX = fake::ownRect.left + x;
        fake::cursorY = fake::ownRect.top + y;
    }

    void press(int x, int y) {
        if (buttonDown) release(downX, downY);
        // That release may have hidden the window (▾) or closed it: a hidden
        // window takes no pointer input.
        if (presence.hidden || closed) return;
        setCursor(x, y);
        buttonDown = true;
        captureLost = false;
        fake::primaryButton = true;
        downX = x;
        downY = y;
        ++figures.presses;
        onMouseDown(x, y);
    }

    void release(int x, int y) {
        setCursor(x, y);
        buttonDown = false;
        captureLost = false;
        fake::primaryButton = false;
        onMouseUp(x, y);
        if (!fake::ownWindow) closed = true;
    }

    void touch(int x, int y) {
        uint32_t id = nextContactId++;
        contactsDown.insert(id);
        ++figures.presses;
        onContactDown(id, x, y, fake::ownRect.left + x, fake::ownRect.top + y);
        if (!fake::ownWindow) closed = true;
    }

    // One of the fingers on the screen, or now and then one the window never saw.
    uint32_t someContact() {
        uint8_t b = in.byte();
        if (contactsDown.empty() || b >= 240) return 1000 + b;
        auto it = contactsDown.begin();
        std::advance(it, b % contactsDown.size());
        return *it;
    }

    void liftContact(uint32_t id) {
        contactsDown.erase(id);
        int x = 0, y = 0;
        if (in.byte() & 1) point(&x, &y);
        onContactUp(id, x, y);
        if (!fake::ownWindow) closed = true;
    }

    // Closing is the run's own last step, not a random one.
    bool hitsClose(int x, int y) const { return toolbarHitTest(x, y) == 4; }

    void pressKeyByChoice() {
        std::vector<int32_t> shown;
        const VisibleRows rows = visibleRows(currentViewFacts());
        for (int32_t i = 0; i < keyTable.keyCount; ++i)
            if (isClassVisible(rows, keyTable.keys[i].rowClass) && !plat::rectEmpty(keyTable.keys[i].rect))
                shown.push_back(i);
        if (shown.empty()) return;
        const KeyRecord& k = keyTable.keys[shown[in.byte() % shown.size()]];
        press((k.rect.left + k.rect.right) / 2, (k.rect.top + k.rect.bottom) / 2);
    }

    void clickToolbar() {
        // A press still held ends first: its release may change the layout
        // (Compact), and the button is looked up afterwards.
        if (buttonDown) release(downX, downY);
        if (closed) return;
        int id = 1 + in.byte() % TOOLBAR_BUTTON_COUNT;
        // A press still held ends first: its release may change the view and move the buttons.
        if (buttonDown) release(downX, downY);
        if (closed) return;
        const ToolbarButton* b = button(id);
        if (id == 4 || !b || !b->visible || plat::rectEmpty(b->rect)) return;
        int x = (b->rect.left + b->rect.right) / 2, y = (b->rect.top + b->rect.bottom) / 2;
        press(x, y);
        release(x, y);

    }

    void fireTimer() {
        if (fake::timers.empty()) return;
        auto it = fake::timers.begin();
        std::advance(it, in.byte() % fake::timers.size());
        int id = it->first;
        fake::tick += it->second;
        onTimer(id);
    }

    void copyText() {
        // A few recurring texts, so duplicates and moves happen; sometimes a long one.
        static const char16_t* const texts[] = {u"hello", u"a b c", u"x", u"hello ", u"42", u"\u00e9t\u00e9"};
        uint8_t pick = in.byte();
        std::u16string s;
        if (pick < 200) s = texts[pick % 6];
        else if (pick < 250) {
            int n = in.byte() % 12;
            for (int i = 0; i < n; ++i) s += char16_t(in.word());
            // A unit of 0 ends the text early, as it would on the real clipboard.
        } else {
            s.assign(size_t(MAX_CLIP_TEXT_UNITS) + in.byte(), u'w');
        }
        fake::clearClipboard();
        fake::setClipboardText(s);
        onClipboardUpdate();
    }

    static void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    }

    void copyDib() {
        static const int32_t widths[] = {1, 2, 7, 64, 1281, 4000, 0, -3};
        static const int32_t heights[] = {1, 2, -3, 64, 1300, -4000, 0, 5};
        static const uint16_t depths[] = {1, 4, 8, 24, 32, 16};
        uint8_t a = in.byte(), b = in.byte();
        int32_t w = widths[a & 7], h = heights[(a >> 3) & 7];
        uint16_t bits = depths[b % 6];
        int64_t rows = h < 0 ? -int64_t(h) : h;
        int64_t rowBytes = ((int64_t(w > 0 ? w : 1) * bits + 31) / 32) * 4;
        while (rowBytes * rows > (1 << 20)) { // keep a step cheap
            if (bits > 1) bits = 1;
            else rows /= 2, h /= 2;
            rowBytes = ((int64_t(w > 0 ? w : 1) * bits + 31) / 32) * 4;
        }
        size_t colours = bits <= 8 ? (size_t(1) << bits) : 0;
        size_t size = 40 + colours * 4 + size_t(rowBytes * rows);
        if (b & 0x40) size -= 1 + in.byte() % 8; // a block cut short
        if (size < 16) size = 16;
        std::vector<uint8_t> block(size < 40 ? 40 : size, 0x5A);
        put32(block, 0, (b & 0x80) ? 12 : 40);
        put32(block, 4, uint32_t(w));
        put32(block, 8, uint32_t(h));
        block[12] = 1;
        block[14] = uint8_t(bits);
        put32(block, 16, 0);
        put32(block, 20, 0);
        for (size_t i = 24; i < 40; ++i) block[i] = 0;
        block.resize(size); // a block shorter than its own header
        fake::clearClipboard();
        fake::setClipboardBlock(plat::CLIPFMT_DIB, block);
        onClipboardUpdate();
    }

    void copyBitmap() {
        static const int sides[] = {1, 2, 40, 1280, 1281, 4000};
        int w = sides[in.byte() % 6], h = sides[in.byte() % 6];
        fake::clearClipboard();
        plat::Bitmap bmp = fake::makeBitmap(w, h);
        outsideBitmaps.insert(bmp);
        fake::clipboardBitmaps[plat::CLIPFMT_BITMAP] = bmp;
        onClipboardUpdate();
    }

    void changeForeground() {
        uint8_t b = in.byte();
        plat::Window w = (b % 6) < 5 ? m.all[b % 6] : nullptr;
        fake::foreground = w;
        // The hook is not always delivered (it never is under Wine).
        if (b & 0x80) foregroundEventProc(app.foregroundHook, EVENT_SYSTEM_FOREGROUND, w, 0, 0, 0, 0);
    }

    void changeWindow() {
        uint8_t b = in.byte();
        plat::Window w = m.all[1 + b % 2]; // the console or the file browser
        fake::FakeWindow& f = fake::windows[w];
        switch ((b >> 1) % 4) {
        case 0: // closed, or a new window in its place, which starts without topmost
            f.alive = !f.alive;
            if (f.alive) f.topmost = false;
            break;
        case 1: f.iconic = !f.iconic; break;
        case 2: f.topmost = false; break;      // another program took topmost away
        default: f.visible = !f.visible; break;
        }
    }

    // The user clicks into another control of the editor, or UI Automation
    // changes its mind about the focused element, or stops answering.
    void switchField() {
        uint8_t b = in.byte();
        fake::windows[m.editor].focus = (b & 1) ? m.secretField : m.plainField;
        fake::focusedElementPassword = (b >> 1) % 4 == 1;
        fake::focusedElementUnknown = (b >> 1) % 4 == 2;
    }

    // Another window takes the mouse while the button is held (a menu, the lock
    // screen), or the button goes up where the keyboard cannot see it.
    void loseCapture() {
        fake::captured = false;
        uint8_t b = in.byte();
        if (b & 1) {
            captureLost = true;
            onCaptureLost();
            if (b & 2) { // WM_CANCELMODE rather than WM_CAPTURECHANGED
                cancelContacts();
                contactsDown.clear();
            }
        } else {
            // Only a running repeat or long press can notice it.
            captureLost = pointer.repeatKey >= 0 || pointer.longPressKey >= 0;
            fake::primaryButton = false;
            onTimer(fake::timers.count(TIMER_REPEAT) ? TIMER_REPEAT : TIMER_LONG_PRESS);
        }
    }

    void paint() {
        int created = fake::gdiCreated, deleted = fake::gdiDeleted;
        onPaint();
        ++figures.paints;
        int c = fake::gdiCreated - created, d = fake::gdiDeleted - deleted;
        figures.gdiCreatedInPaints += c;
        figures.gdiDeletedInPaints += d;
        if (c != d)
            fail("paint", "a paint created " + std::to_string(c) + " GDI objects and deleted " + std::to_string(d));
    }

    const char* operate(uint8_t op) {
        int x = 0, y = 0;
        switch (op % 30) {
        case 0: case 1: case 2: case 3:
            point(&x, &y);
            if (hitsClose(x, y)) return "press on close skipped";
            press(x, y);
            return "press at a point";
        case 4: case 5: case 6: pressKeyByChoice(); return "press a key";
        case 7: case 8:
            if (!buttonDown) return "release without a press";
            if (in.byte() & 1) point(&x, &y);
            else x = downX, y = downY;
            release(x, y);
            return "release";
        case 9:
            point(&x, &y);
            setCursor(x, y);
            onMouseMove(x, y);
            return "move";
        case 10: clickToolbar(); return "toolbar click";
        case 11: case 12: case 13: fireTimer(); return "timer";
        case 14: fake::tick += uint32_t(in.byte()) * 4; return "time passes";
        case 15: copyText(); return "copy text";
        case 16: copyDib(); return "copy DIB";
        case 17: copyBitmap(); return "copy bitmap";
        case 18: onClipboardUpdate(); return "clipboard notification";
        case 19: changeForeground(); return "foreground change";
        case 20: changeWindow(); return "window change";
        case 21: paint(); return "paint";
        case 22: fake::capsLock = !fake::capsLock; return "physical Caps Lock";
        case 23: switchField(); return "password field switch";
        case 24:
            if (!buttonDown) return "capture lost without a press";
            loseCapture();
            return "capture lost";
        case 25: onEndSession(in.byte() & 1, false); return "end of session";
        case 26:
            point(&x, &y);
            if (hitsClose(x, y)) return "touch on close skipped";
            touch(x, y);
            return "finger down";
        case 27: {
            uint32_t id = someContact();
            point(&x, &y);
            onContactMove(id, x, y, fake::ownRect.left + x, fake::ownRect.top + y);
            return "finger moves";
        }
        case 28: liftContact(someContact()); return "finger up";
        default: {
            uint32_t id = someContact();
            contactsDown.erase(id);
            onContactCancel(id);
            return "contact cancelled";
        }
        }
    }
};

} // namespace pipeline
