// Placeholder until this module is built; keeps the program linking.
#include "input/dispatch.h"
void dispatchKeyPress(int32_t) {}
void finishCharacterPress() {}
void showAlternatePopup(int32_t) {}
char16_t chooseCharacter(int32_t) { return 0; }
void typeKeyCharacter(int32_t) {}
void autoRepeatTick() {}
