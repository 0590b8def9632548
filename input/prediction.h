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
void repaintSuggestionKeys();
