// Placeholder until this module is built; keeps the program linking.
#include "shortcuts/slots.h"
ShortcutSlot shortcutSlots[SHORTCUT_SLOT_COUNT];
void defaultShortcutName(uint32_t, int32_t, char16_t out[SLOT_NAME_UNITS]) { out[0] = 0; }
int32_t pinnedSlotCount() { return 0; }
bool isSlotSendable(int32_t) { return false; }
void resetShortcutSlots() {}
