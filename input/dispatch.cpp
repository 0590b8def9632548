// What a press on a key does, and what lives between a press and its release.
//
// Sections:
//   [tables]     the keys that repeat
//   [character]  chooseCharacter, typing a Char key, the pending press
//   [popup]      the long-press alternates popup, from the key's facts
//   [press]      carrying out the press lifecycle's steps (input/press.cpp)
//   [dispatch]   dispatchKeyPress, by mode and by kind
//
// What lives between a press and its release (the flash, the pending
// character, long press, auto-repeat, the Backspace double tap) is decided in
// input/press.cpp; this file gives it the key table's facts and carries out
// what it returns.
#include "input/dispatch.h"

#include "clipboard/history.h"
#include "emoji/panel.h"
#include "input/emojisuggest.h"
#include "input/glide.h"
#include "input/inject.h"
#include "input/press.h"
#include "input/recorder.h"
#include "input/target.h"
#include "input/typing.h"
#include "platform/charkeys.h"
#include "platform/keys.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "shortcuts/slots.h"
#include "surface/geometry.h"
#include "surface/keytable.h"
#include "surface/layouts.h"
#include "surface/state.h"

// ---------------------------------------------------------------- [tables]

// Editing and navigation keys repeat while held; End, Home, Insert, Tab, Enter
// and the function keys do not.
static const int autoRepeatSet[] = {
    vk::BACK, vk::SPACE, vk::PRIOR, vk::NEXT, vk::LEFT, vk::UP, vk::RIGHT, vk::DOWN, vk::DELETE_,
};

static bool repeats(int key) {
    for (int r : autoRepeatSet)
        if (r == key) return true;
    return false;
}

bool keyAutoRepeats(int32_t index) {
    if (index < 0 || index >= keyTable.keyCount) return false;
    const KeyRecord& k = keyTable.keys[index];
    return k.kind == VirtualKey && repeats(k.value);
}

// ------------------------------------------------------------- [character]

static bool isKeyIndex(int32_t k) { return k >= 0 && k < keyTable.keyCount; }
static bool isCharKey(int32_t k) { return isKeyIndex(k) && keyTable.keys[k].kind == Char; }
static bool isEmojiKey(int32_t k) { return isKeyIndex(k) && keyTable.keys[k].kind == EmojiKey; }

// An emoji key types at its release, as a character does, so that its long
// press can offer the skin tones instead.
static void typeEmojiSlot(int32_t index) {
    int32_t entry = -1, tone = 0;
    if (emojiOnSlot(keyTable.keys[index].value, &entry, &tone)) typeEmojiEntry(entry, tone);
}

void typeEmojiEntry(int32_t entry, int32_t tone) {
    char16_t text[EMOJI_TEXT_UNITS];
    if (emojiTextWithTone(entry, tone, text) == 0) return;
    forgetEmojiWord(); // the word before it is done with: no emoji offered for it again
    typeEmoji(text);
    noteRecentEmoji(entry, tone);
}

void acceptSuggestedEmoji() {
    const int32_t entry = suggestedEmoji;
    if (entry < 0) return;
    if (typedWord.typedLength > 0) typeWordSpace();
    typeEmojiEntry(entry, toneForEntry(entry));
}

void relayoutEmojiPanel() {
    dropFlashes();
    plat::Rect client{};
    plat::clientRect(app.mainWindow, &client);
    layoutSurface(client.right - client.left, client.bottom - client.top);
    plat::invalidateRect(app.mainWindow, nullptr, true);
    plat::notifyAccessTreeChanged(app.mainWindow);
}

char16_t chooseCharacter(int32_t index) {
    if (!isKeyIndex(index)) return 0;
    const KeyRecord& k = keyTable.keys[index];
    bool shift = modifierStates[Shift] != Off;
    char16_t upper = char16_t(k.normalChar & ~0x20);
    bool letter = upper >= u'A' && upper <= u'Z';
    // Caps Lock only reaches letters, and Shift under Caps Lock gives them back lower case.
    bool shifted = letter ? (plat::capsLockOn() != shift) : shift;
    return shifted ? k.shiftedChar : k.normalChar;
}

void typeKeyCharacter(int32_t index) {
    if (!isKeyIndex(index)) return;
    typeCharacter(keyTable.keys[index].normalChar, chooseCharacter(index));
}

void finishCharacterPress() { carryOutPress(pressFinishCharacter(pointer)); }

void dropFlashes() {
    for (int n = 0; n < PRESS_COUNT; ++n) {
        PressState& s = pressNumber(n);
        if (n > 0 && s.flashKey < 0) continue; // the mouse's timer is killed as it always was
        s.flashKey = -1;
        plat::killTimer(app.mainWindow, timerOf(s, TIMER_FLASH));
    }
}

void dropLongPresses() {
    for (int n = 0; n < PRESS_COUNT; ++n) {
        PressState& s = pressNumber(n);
        if (n > 0 && s.longPressKey < 0 && s.popupKey < 0) continue;
        s.longPressKey = -1;
        s.popupKey = -1;
        plat::killTimer(app.mainWindow, timerOf(s, TIMER_LONG_PRESS));
    }
}

// ----------------------------------------------------------------- [popup]

void showAlternatePopup(int32_t index, PressState& s) {
    if (isEmojiKey(index)) {
        // The long press on an emoji that takes a tone offers the six; the
        // release then types nothing.
        int32_t entry = -1, tone = 0;
        if (!emojiOnSlot(keyTable.keys[index].value, &entry, &tone)) return;
        offerTones(entry);
        if (emojiPanel.toneFor != entry) return;
        s.longPressKey = -1;
        relayoutEmojiPanel();
        return;
    }
    if (!isCharKey(index)) return;
    // One popup at a time: a second finger's long press types its key at the release.
    for (int n = 0; n < PRESS_COUNT; ++n)
        if (&pressNumber(n) != &s && pressNumber(n).popupKey >= 0) return;
    const KeyRecord& k = keyTable.keys[index];
    plat::Rect client{};
    plat::clientRect(app.mainWindow, &client);
    PopupKey facts;
    facts.index = index;
    facts.rect = k.rect;
    facts.normalChar = k.normalChar;
    facts.shiftedChar = k.shiftedChar;
    facts.altChar = k.altChar;
    facts.clientWidth = client.right - client.left;
    facts.bandHeight = bandHeight();
    for (int32_t i = 0; i < keyTable.keyCount; ++i)
        if (keyTable.keys[i].kind == Suggestion && keyTable.keys[i].value == 0 && isClassVisible(keyTable.keys[i].rowClass))
            facts.keepClear = keyTable.keys[i].rect;
    facts.displayScale = displayScale();
    carryOutPress(pressPopupOpen(s, facts), s);
}

// ----------------------------------------------------------------- [press]

bool carryOutPressStep(const PressStep& step, PressState& s) {
    switch (step.effect) {
    case PressEffect::SetTimer: plat::setTimer(app.mainWindow, step.a, uint32_t(step.b)); return true;
    case PressEffect::KillTimer: plat::killTimer(app.mainWindow, step.a); return true;
    case PressEffect::TypeKey:
        if (isCharKey(step.a)) typeKeyCharacter(step.a); // a rebuilt table may have moved it
        else if (isEmojiKey(step.a)) typeEmojiSlot(step.a);
        return true;
    case PressEffect::TypeChar: {
        const char16_t text[2] = {char16_t(step.a), 0};
        typeText(text);
        return true;
    }
    case PressEffect::RepaintKey: invalidateKey(step.a); return true;
    case PressEffect::RepaintRect: plat::invalidateRect(app.mainWindow, &step.rect, false); return true;
    case PressEffect::OpenPopup: showAlternatePopup(step.a, s); return true;
    case PressEffect::DeleteWord: deleteLastWord(); return true;
    case PressEffect::StrokeKey: tapKey(step.a); return true;
    case PressEffect::GlideBegin: glideBegin(s, step.a, step.b, step.rect.left, step.rect.top, plat::tickCount()); return true;
    case PressEffect::GlideFollow: glideFollow(step.a, step.b, plat::tickCount()); return true;
    case PressEffect::GlideEnd: glideEnd(plat::tickCount()); return true;
    case PressEffect::GlideDrop: glideDrop(); return true;
    default: return false;
    }
}

void carryOutPress(const PressAction& action, PressState& s) {
    for (int32_t i = 0; i < action.count; ++i) carryOutPressStep(action.steps[i], s);
}

static void startAutoRepeat(int32_t index, int key, PressState& s) { carryOutPress(pressRepeatBegin(s, index, key), s); }

// A key that acts at its press comes after the characters other fingers still
// hold: they are typed first, in the order they were pressed.
static void finishOtherCharacters(const PressState& s) {
    for (;;) {
        PressState* first = nullptr;
        for (int n = 0; n < PRESS_COUNT; ++n) {
            PressState& o = pressNumber(n);
            if (&o == &s || o.longPressKey < 0 || o.popupKey >= 0) continue;
            if (!first || int32_t(o.order - first->order) < 0) first = &o;
        }
        if (!first) return;
        carryOutPress(pressFinishCharacter(*first), *first);
    }
}

// -------------------------------------------------------------- [dispatch]

void flashKeyPress(int32_t index, PressState& s) { carryOutPress(pressFlash(s, index), s); }

// A key as the recorder sees it: what it records, and what it types into a name.
static RecorderKey recorderKey(int32_t index) {
    using Kind = RecorderKey::Kind;
    const KeyRecord& k = keyTable.keys[index];
    RecorderKey r;
    switch (k.kind) {
    case Char:
        r.kind = Kind::Character;
        r.vk = charToVirtualKey(k.normalChar);
        if (recording.namingMode) r.typed = chooseCharacter(index);
        break;
    case VirtualKey: r.kind = Kind::Named; r.vk = k.value; break;
    case CapsLock: r.kind = Kind::Named; r.vk = vk::CAPITAL; break;
    case Space: r.kind = Kind::Space; break;
    case Modifier: r.kind = Kind::Modifier; r.modifier = k.aux; break;
    case ShiftCaps: r.kind = Kind::Modifier; r.modifier = Shift; break;
    default: break;
    }
    return r;
}

static void pressSpace(int32_t index, PressState& s) {
    // With Ctrl, Alt or Win held, Space is part of a shortcut, not a word break.
    if (modifierStates[Ctrl] != Off || modifierStates[Alt] != Off || modifierStates[Win] != Off) {
        startAutoRepeat(index, vk::SPACE, s);
        pressVirtualKey(vk::SPACE);
        return;
    }
    typeWordSpace();
}

static void switchPage(int32_t page) {
    // The table is rebuilt, so the flashed index would name another key.
    dropFlashes();
    app.layoutPage = page;
    buildKeyTable();
    plat::Rect client{};
    plat::clientRect(app.mainWindow, &client);
    layoutSurface(client.right - client.left, client.bottom - client.top);
    plat::invalidateRect(app.mainWindow, nullptr, true);
}

// The history puts the entry back on the clipboard; the paste itself is a keystroke.
void pasteClip(int32_t entry) {
    switch (pasteClipEntry(entry, app.mainWindow)) {
    case ClipPaste::Placed: sendCombination(MASK_CTRL, 'V'); break;
    case ClipPaste::Failed:
        if (app.view == View::ClipboardPanel) plat::invalidateRect(app.mainWindow, nullptr, false);
        break;
    case ClipPaste::Nothing: break;
    }
}

static void pressClipTile(int32_t tile) {
    int32_t entry = tile + clips.clipboardPageOffset;
    if (!clips.clipboardPinMode) {
        pasteClip(entry); // checks the range itself
        return;
    }
    if (entry < 0 || entry >= clips.clipCount) return;
    toggleClipPin(entry);
    plat::invalidateRect(app.mainWindow, nullptr, false);
}

static KeyCommand actByKind(int32_t index, PressState& s) {
    const KeyRecord& k = keyTable.keys[index];
    switch (k.kind) {
    case Char: break; // typed at the release, or when another key interrupts it
    case VirtualKey: pressVirtualKey(k.value); break;
    case Modifier: tapStickyModifier(k.aux); break;
    case CapsLock:
        tapKey(vk::CAPITAL);
        invalidateKeysOfKind(CapsLock);
        break;
    case Space: pressSpace(index, s); break;
    case PageSwitch: switchPage(k.value); break;
    // The keys that carry a command; it runs with the row's key and mask.
    case Combo:
    case SettingsAction:
    case PanelCommand: return KeyCommand{k.command, k.value, k.aux};
    case Suggestion:
        // The focus may have moved into a password field since the row was
        // filled: asking first drops a suggestion made on the other side.
        focusTarget();
        acceptSuggestion(k.value);
        break;
    case ClipTile: pressClipTile(k.value); break;
    case ShiftCaps: tapShiftCapsKey(); break;
    case SlotKey:
        if (k.value >= 0 && k.value < SHORTCUT_SLOT_COUNT) return KeyCommand{Command::None, 0, 0, pressSlot(k.value)};
        break;
    case Banner:
        // The notice that learned words cannot be saved goes when tapped; the recording prompt only flashes.
        if (app.recordingSlot < 0 && app.learnNotice == 1) {
            app.learnNotice = 2;
            return KeyCommand{Command::None, 0, 0, STEP_RESIZE};
        }
        break;
    case EmojiKey: break; // typed at the release, unless its long press offers the tones
    case EmojiTabKey:
        chooseEmojiTab(k.value);
        relayoutEmojiPanel();
        break;
    case EmojiToneKey: {
        const int32_t entry = pickTone(k.value);
        if (entry >= 0) typeEmojiEntry(entry, k.value);
        noteEmojiChanged();
        relayoutEmojiPanel();
        break;
    }
    case EmojiSuggestion:
        focusTarget();
        acceptSuggestedEmoji();
        break;
    case EmojiField: break; // only the flash
    default: break;
    }
    return KeyCommand{};
}

// While the emoji search is open the letter rows type into its field, and
// nothing of them reaches the application.
static bool searchTakesKey(int32_t index, PressState& s) {
    const KeyRecord& k = keyTable.keys[index];
    if (app.view != View::EmojiPanel || !emojiPanel.searching || k.rowClass >= SettingsRow) return false;
    flashKeyPress(index, s);
    if (k.kind == Char && addSearchLetter(k.normalChar)) {
        plat::invalidateRect(app.mainWindow, nullptr, false);
        plat::notifyAccessTreeChanged(app.mainWindow);
    }
    return true;
}

KeyCommand dispatchKeyPress(int32_t index, PressState& s) {
    if (!isKeyIndex(index)) return KeyCommand{};
    const KeyRecord& k = keyTable.keys[index];

    // While a shortcut is recorded every press belongs to the recorder; the
    // key flashes once the window has carried out what the recorder left it.
    if (searchTakesKey(index, s)) return KeyCommand{};
    if (app.recordingSlot >= 0 && app.view != View::ShortcutPanel && app.view != View::ClipboardPanel &&
        app.view != View::EmojiPanel) {
        const RecorderKey r = recorderKey(index);
        KeyCommand taken;
        taken.windowSteps = recording.namingMode ? namePress(r) : recordPress(r);
        taken.flashKey = index;
        return taken;
    }

    PressKey facts;
    facts.index = index;
    facts.isChar = k.kind == Char || k.kind == EmojiKey;
    facts.isBackspace = k.kind == VirtualKey && k.value == vk::BACK;
    if (k.kind == VirtualKey && repeats(k.value)) facts.repeatVk = k.value;
    if (!facts.isChar) finishOtherCharacters(s);
    PressAction action = pressKey(s, facts, plat::tickCount());
    carryOutPress(action, s);
    if (action.replacesKeyAction) return KeyCommand{};
    return actByKind(index, s);
}
