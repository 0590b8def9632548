// Placeholder until this module is built; keeps the program linking.
#include "app/settings.h"
void loadSettings() {}
void saveSettings() {}
