// The list of every process-wide state (app/states.h), next to the module that
// owns each one.
#include "app/states.h"

#include "app/access.h"
#include "app/appearance.h"
#include "app/learnstore.h"
#include "app/modes.h"
#include "app/presence.h"
#include "app/window.h"
#include "clipboard/history.h"
#include "emoji/emojidata.h"
#include "emoji/panel.h"
#include "input/emojisuggest.h"
#include "input/glide.h"
#include "input/inject.h"
#include "input/privacy.h"
#include "input/recorder.h"
#include "input/target.h"
#include "input/typing.h"
#include "predict/autocorrect.h"
#include "predict/dictionary.h"
#include "predict/known.h"
#include "predict/languages.h"
#include "predict/langweight.h"
#include "predict/learned.h"
#include "predict/offensive.h"
#include "predict/settings.h"
#include "predict/suggest.h"
#include "predict/typed.h"
#include "shortcuts/recording.h"
#include "shortcuts/slots.h"
#include "surface/keytable.h"
#include "surface/render.h"
#include "surface/state.h"
#include "surface/toolbar.h"

static void resetClips() {
    resetClipCapture();
    releaseClipHistory();
    clips = ClipHistory{};
}
static void resetApp() { app = KeyboardApp{}; }
static void resetKeyTable() { keyTable.keyCount = 0; }

const ProgramState programStates[] = {
    // name                          reset                   releases
    {"clips",                        resetClips,             true},  // clipboard/history.h
    {"fonts",                        resetFonts,             true},  // surface/render.h
    {"wordLists, bigramTables",      resetDictionaries,      true},  // predict/dictionary.h
    {"knownSets",                    resetKnownSets,         true},  // predict/known.h
    {"offensive lists",              resetOffensiveWords,    true},  // predict/offensive.h
    {"languageTable",                resetLanguages,         false}, // predict/languages.h
    {"learning",                     resetLearning,          true},  // predict/learned.h
    {"letterModels, sentenceLanguages", resetLanguageWeights, true}, // predict/langweight.h
    {"app",                          resetApp,               false}, // surface/state.h
    {"pointer",                      resetPointerState,      false}, // input/press.h
    {"modes",                        resetModesState,        false}, // app/modes.h
    {"keyTable",                     resetKeyTable,          false}, // surface/keytable.h
    {"toolbarButtons",               resetToolbarButtons,    false}, // surface/toolbar.h
    {"target",                       resetTargetState,       false}, // input/target.h
    {"privacy",                      resetPrivacyState,      false}, // input/privacy.h
    {"injection",                    resetInjectionState,    false}, // input/inject.h
    {"typedWord",                    resetTypedWord,         false}, // predict/typed.h
    {"suggestions",                  resetSuggestions,       false}, // predict/suggest.h
    {"autocorrectUndo",              resetAutocorrect,       false}, // predict/autocorrect.h
    {"engineSettings",               resetEngineSettings,    false}, // predict/settings.h
    {"learnStore",                   resetLearnStore,        false}, // app/learnstore.h
    {"shortcutSlots",                resetShortcutSlots,     false}, // shortcuts/slots.h
    {"recording",                    resetRecordingState,    false}, // shortcuts/recording.h, with app.recordingSlot
    {"appearance",                   resetAppearance,        false}, // app/appearance.h
    {"accessNotes",                  resetAccessNotes,       false}, // app/access.h
    {"glideStroke",                  resetGlide,             false}, // input/glide.h
    {"afterGlide",                   resetGlideTyping,       false}, // input/typing.cpp
    {"presence",                     resetPresenceState,     false}, // app/presence.h
    {"emoji data, hidden entries",   resetEmojiData,         false}, // emoji/emojidata.h
    {"emojiPanel, suggestedEmoji",   resetEmojiPanel,        false}, // emoji/panel.h
    {"the emoji's last word",        forgetEmojiWord,        false}, // input/emojisuggest.h
    {"the emoji face chosen",        resetEmojiFaceChoice,   false}, // surface/render.h
};
const int PROGRAM_STATE_COUNT = int(sizeof programStates / sizeof programStates[0]);
static_assert(sizeof programStates / sizeof programStates[0] == 32); // 36 variables: some rows hold two
