// The record of the word being typed, and the three outputs that keep it in
// step with what reaches the application.
#pragma once

#include <cstdint>

constexpr int TYPED_WORD_MAX = 31;

struct TypedWord {
    char16_t typedChars[TYPED_WORD_MAX + 1] = {}; // as typed, NUL-terminated
    int32_t typedLength = 0;
    int32_t previousWordIndex = -1; // last finished dictionary word, -1 none
};

extern TypedWord typedWord;

bool isWordChar(char16_t c);
int charToVirtualKey(char16_t c);
void feedTypedChar(char16_t c);
void endWord();
void clearTypedWord();
void resetWordContext();
void typeCharacter(char16_t base, char16_t out);
void pressVirtualKey(int vk);
void typeText(const char16_t* text);
void deleteLastWord();

void resetTypedWord();
