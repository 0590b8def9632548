// A clean program and a clean fake machine for every test.
#pragma once

#include <gtest/gtest.h>

#include "predict/dictionary.h"
#include "tests/fake/reset.h"

// Loads a small word list (one word per line, most frequent first) for a language.
inline void loadTestWords(int language, const char* lines) {
    std::string s(lines);
    parseWordList(language, reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override { resetProgramState(); }
    void TearDown() override { resetProgramState(); }
};
