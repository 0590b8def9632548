// Placeholder until this module is built; keeps the program linking.
#include "predict/autocorrect.h"
AutocorrectUndo autocorrectUndo;
void autocorrectWord(int32_t) {}
int32_t editDistance(const char16_t*, const char16_t*, int32_t maxDistance) { return maxDistance + 1; }
void undoAutocorrect() {}
void discardAutocorrectUndo() { autocorrectUndo.undoPending = false; }
void resetAutocorrect() { autocorrectUndo = AutocorrectUndo{}; }
