// Placeholder until this module is built; keeps the program linking.
#include "surface/toolbar.h"
ToolbarButton toolbarButtons[TOOLBAR_BUTTON_COUNT];
void updateToolbarButtons() {}
int32_t toolbarHitTest(int, int) { return 0; }
void invalidateToolbarButton(int32_t) {}
void resetToolbarButtons() {}
