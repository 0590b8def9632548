// The settings and the privacy verdict handed to the prediction engine, and
// the suggestion row it fills. Below the typing output and the target, so
// that a change of field can refresh the row without calling back up.
#pragma once

// The engine reads no application state: it gets the settings and the
// privacy verdict at every event.
void handSettingsToEngine();
// The settings and the privacy verdict handed to the engine, and the
// suggestions made again (the settings or the context changed).
void refreshSuggestions();
// ...and the row repainted; a correction still to be worked out arms the pause.
void repaintSuggestionKeys();

// The pause after typing: the correction the word's end would make is worked
// out and shown (predict/suggest.h), PREVIEW_MS after the last keystroke.
constexpr int TIMER_PREVIEW = 20;   // after the glide's, before the contacts' (input/press.h)
constexpr unsigned PREVIEW_MS = 40; // a fast typist's next letter comes sooner
void onPreviewTimer();
