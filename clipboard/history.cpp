// Placeholder until this module is built; keeps the program linking.
#include "clipboard/history.h"
ClipHistory clips;
void captureClipboard() {}
bool addClipEntry(ClipEntry) { return false; }
plat::Bitmap scalePicture(plat::Bitmap, int*, int*) { return nullptr; }
plat::Bitmap dibToPicture(const void*, size_t, int*, int*) { return nullptr; }
void pasteClipEntry(int32_t) {}
void toggleClipPin(int32_t) {}
void clearUnpinnedClips() {}
void releaseClipHistory() {}
