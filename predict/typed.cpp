// Placeholder until this module is built; keeps the program linking.
#include "predict/typed.h"
TypedWord typedWord;
bool isWordChar(char16_t) { return false; }
int charToVirtualKey(char16_t) { return 0; }
void feedTypedChar(char16_t) {}
void endWord() {}
void clearTypedWord() {}
void resetWordContext() {}
void typeCharacter(char16_t, char16_t) {}
void pressVirtualKey(int) {}
void typeText(const char16_t*) {}
void deleteLastWord() {}
void resetTypedWord() { typedWord = TypedWord{}; }
