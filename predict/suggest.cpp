// Placeholder until this module is built; keeps the program linking.
#include "predict/suggest.h"
SuggestionState suggestions;
void refreshSuggestions() {}
void acceptSuggestion(int32_t) {}
void repaintSuggestionKeys() {}
void resetSuggestions() { suggestions = SuggestionState{}; }
