// What the engine (predict/) is told before it is asked, and the row it fills:
// the settings and the privacy verdict handed to it, the suggestions made
// again, and the suggestion row repainted.
#include "input/prediction.h"

#include "input/emojisuggest.h"
#include "input/privacy.h"
#include "platform/platform.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "surface/keytable.h"
#include "surface/state.h"

// The engine reads no application state: it gets the settings and the
// privacy verdict at every event.
void handSettingsToEngine() {
    engineSettings.language = app.language;
    engineSettings.predict = app.predictEnabled != 0;
    engineSettings.autocorrect = app.autocorrectEnabled != 0;
    engineSettings.highlight = app.highlightEnabled != 0;
    engineSettings.bigram = app.bigramEnabled != 0;
    engineSettings.learn = app.learnEnabled != 0;
    engineSettings.autoCaps = app.autoCapsEnabled != 0;
    engineSettings.mixed = app.mixedEnabled != 0;
    engineSettings.privateTyping = typingIsPrivate();
}

void refreshSuggestions() {
    handSettingsToEngine();
    updateSuggestions();
}

void repaintSuggestionKeys() {
    handSettingsToEngine();
    updateEmojiSuggestion();
    // The correction the word's end would make shows after a pause (input/typing.h).
    if (correctionPreviewPending() && app.mainWindow) plat::setTimer(app.mainWindow, TIMER_PREVIEW, PREVIEW_MS);
    if (!suggestionsShown() || keyTable.keyCount == 0) return;
    invalidateKeysOfKind(Suggestion);
}

void onPreviewTimer() {
    if (app.mainWindow) plat::killTimer(app.mainWindow, TIMER_PREVIEW);
    handSettingsToEngine();
    if (!correctionPreviewPending()) return;
    showCorrectionPreview();
    if (suggestionsShown() && keyTable.keyCount > 0) invalidateKeysOfKind(Suggestion);
}
