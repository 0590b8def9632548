// Reading the dictionaries at start-up: the executable's resources or, when a
// resource is missing or unusable, the file of the same name beside it. The
// bytes go to the engine's parsers (predict/dictionary.h, predict/known.h).
#pragma once

void loadWordList(int language, const char16_t* fileName);
void loadBigramTable(int language, const char16_t* fileName);
// The spellings autocorrect leaves alone (predict/known.h); none when neither
// the resource nor the file can be taken.
void loadKnownSet(int language, const char16_t* fileName);
