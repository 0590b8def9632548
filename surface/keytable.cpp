// The key table, its visibility rule and the repaint helpers.
#include "surface/keytable.h"

#include "surface/state.h"
#include "surface/view.h"

KeyTable keyTable;

void addKey(const char16_t* label, int32_t kind, int32_t value, int32_t aux,
            char16_t normalChar, char16_t shiftedChar, float width, int32_t rowClass, Command command) {
    if (keyTable.keyCount > KEY_TABLE_CAPACITY - 1) return;
    KeyRecord& k = keyTable.keys[keyTable.keyCount++];
    int i = 0;
    for (; i < KEY_LABEL_UNITS - 1 && label && label[i]; ++i) k.label[i] = label[i];
    for (; i < KEY_LABEL_UNITS; ++i) k.label[i] = 0;
    k.altChar = 0;
    k.kind = kind;
    k.value = value;
    k.aux = aux;
    k.normalChar = normalChar;
    k.shiftedChar = shiftedChar;
    k.width = width;
    k.rowClass = rowClass;
    k.command = command;
    plat::setRectEmpty(k.rect);
}

// The main layout's classes: 0..5 and the unused ones around the panel rows.
static bool isMainClass(int32_t c) { return c < SettingsRow || (c > MoreSettingsRow && c < ClipTileRow); }

bool isClassVisible(const VisibleRows& v, int32_t c) {
    // A main class shows with the main rows unless it lies above the first
    // one: the layout in use has no keys in the classes it does not lay out.
    if (isMainClass(c)) return v.firstMainRow >= 0 && (c < 0 || (c >= v.firstMainRow && c <= v.lastMainRow));
    if (c >= 0 && c < 64) return (v.classMask >> c) & 1;
    for (int32_t i = 0; i < v.count; ++i)
        if (v.rows[i] == c) return true;
    return false;
}

bool isClassVisible(int32_t c) { return isClassVisible(visibleRows(currentViewFacts()), c); }

void invalidateKey(int32_t index) {
    if (index < 0 || index >= keyTable.keyCount) return;
    const KeyRecord& k = keyTable.keys[index];
    if (!isClassVisible(k.rowClass)) return;
    plat::invalidateRect(app.mainWindow, &k.rect, false);
}

void invalidateKeysOfKind(bool (*predicate)(const KeyRecord&, int32_t), int32_t arg) {
    const VisibleRows rows = visibleRows(currentViewFacts());
    for (int32_t i = 0; i < keyTable.keyCount; ++i) {
        const KeyRecord& k = keyTable.keys[i];
        if (predicate(k, arg) && isClassVisible(rows, k.rowClass))
            plat::invalidateRect(app.mainWindow, &k.rect, false);
    }
}

bool keyIsKind(const KeyRecord& key, int32_t kind) { return key.kind == kind; }

bool keyIsModifier(const KeyRecord& key, int32_t modifier) {
    return key.kind == Modifier && key.aux == modifier;
}

bool keyIsPinAction(const KeyRecord& key, int32_t) {
    return key.command == Command::TogglePinWindow;
}
