// How likely each language is for the word being typed, when both are
// written at once ("Mixed"): from the sentence's words so far (the previous
// word most), and the word's own letters.
//
// Each language has a letter model: the chance of each letter given the two
// before it, counted over the words of its list when the list is first used
// (prepareLanguageWeights at start-up). A finished word votes for the
// languages that know it (a frequent word of one list is strong evidence, a
// word of both lists little) or, unknown to all, for those whose letters it
// looks like. The votes of a sentence fade word by word and start afresh
// with each sentence, so a switch within one is followed after a word or two.
// The main language (the "Lang" setting) has a head start.
//
// With Mixed off, or only one list usable, the main language weighs 1 and the
// others 0, and every rule of the engine is the one-language rule.
#pragma once

#include <cstdint>

#include "predict/dictionary.h"

// What the sentence so far says about its languages.
struct SentenceLanguages {
    float evidence[LANGUAGE_CAPACITY];     // the finished words' votes, faded (log-odds)
    int32_t previousWord[LANGUAGE_CAPACITY]; // the last word's index in each list, -1 none
    int32_t words;                      // finished words of the sentence
    SentenceLanguages() {
        for (int l = 0; l < LANGUAGE_CAPACITY; ++l) evidence[l] = 0, previousWord[l] = -1;
        words = 0;
    }
};

extern SentenceLanguages sentenceLanguages;

// The weights of the languages (summing to 1) for a word or prefix (lower
// case, n units) after the sentence so far; whole says whether it is a
// finished word, sentenceStarts that it starts a new sentence (the last one's
// words then count for nothing). currentLanguageWeights (predict/engine.h)
// asks it for the word being typed.
void languageWeightsFor(const char16_t* folded, int32_t n, bool whole, bool sentenceStarts,
                        float out[LANGUAGE_CAPACITY]);
// Both languages weigh: Mixed is on and more than one list is usable.
bool languagesMixed();

// A finished word (lower case, n units) joins the sentence; one that starts a
// sentence first clears what the last sentence said.
void noteWordLanguage(const char16_t* folded, int32_t n, bool startsSentence);
// The caret moved or another field: nothing is known of the sentence.
void resetSentenceLanguages();

// The log-likelihood of the letters (lower case, n units) under a
// language's letter model, with the word's end when whole; 0 without a list.
float letterLogLikelihood(int language, const char16_t* folded, int32_t n, bool whole);
// Builds the letter models of the lists as loaded (start-up calls it after
// loading them; otherwise the first use does).
void prepareLanguageWeights();
void resetLanguageWeights();
