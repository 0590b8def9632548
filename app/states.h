// Every process-wide state of the program, one row each, with the function
// that puts it back to its start value. The program sets each up once at
// start-up; the tests' reset (tests/fake/reset.h) walks this list.
#pragma once

struct ProgramState {
    const char* name;  // the variable, as the code names it
    void (*reset)();   // back to its start value
    bool releases;     // its reset frees what it holds (bitmaps, fonts, word lists)
};

// The rows that free what they hold come first, so that a reset of the fake
// platform runs after them and finds nothing of theirs still held.
extern const ProgramState programStates[];
extern const int PROGRAM_STATE_COUNT;
