// Placeholder until this module is built; keeps the program linking.
#include "surface/layouts.h"
#include "surface/keytable.h"
void buildKeyTable() { keyTable.keyCount = 0; buildPanelKeys(); }
void buildPanelKeys() {}
