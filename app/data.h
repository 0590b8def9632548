// Reading the dictionaries at start-up: each language's resources (its row in
// predict/languages.h names their ids) or, when a resource is missing or
// unusable, the file named from its code beside the executable (words_id.txt).
// The bytes go to the engine's parsers (predict/dictionary.h, predict/known.h).
#pragma once

// Every language of the table: its word list, bigram table, known set and
// offensive words.
void loadLanguageData();
void loadWordList(int language);
void loadBigramTable(int language);
// The spellings autocorrect leaves alone (predict/known.h); none when neither
// the resource nor the file can be taken.
void loadKnownSet(int language);
// The words offered only once typed in full (predict/offensive.h), from the
// resource alone: built-in data, no file is read for it.
void loadOffensiveWords(int language);
// The emoji panel's entries (emoji/emojidata.h): resource 200, else emoji.bin.
void loadEmojiData();
