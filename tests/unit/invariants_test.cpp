// The whole keyboard under fixed-seed random sequences of presses, holds,
// releases, moves, timers, clipboard and foreground changes (the driver and
// its checks are tests/fuzz/pipeline.h, shared with the pipeline fuzzer), and
// the GDI balance of painting over the same sequences.
#include <cstdio>
#include <random>

#include "tests/fake/fixture.h"
#include "tests/fuzz/pipeline.h"

namespace {

constexpr int STEPS = 3000;
// Each seed starts from other stored settings, dictionaries and windows.
const uint32_t seeds[] = {1, 2, 3, 5, 8, 13, 21, 34};

pipeline::Figures drive(uint32_t seed, int paintEvery, std::string* failure) {
    std::mt19937 rng(seed);
    pipeline::Source src;
    src.rng = &rng;
    pipeline::Run run(src, paintEvery);
    for (int i = 0; i < STEPS && run.step();) ++i;
    run.close();
    *failure = run.failure;
    return run.figures;
}

class InvariantsTest : public ProgramTest {};

TEST_F(InvariantsTest, RandomSessionsKeepEveryPromise) {
    uint32_t views = 0;
    for (uint32_t seed : seeds) {
        resetProgramState();
        std::string failure;
        pipeline::Figures f = drive(seed, 0, &failure);
        EXPECT_EQ(failure, "") << "seed " << seed;
        EXPECT_EQ(f.steps, STEPS) << "seed " << seed << " ended early";
        views |= f.viewsSeen;
        std::printf("seed %u: %d steps, %d presses, %ld key events, views 0x%03x\n", seed, f.steps, f.presses,
                    f.keyEvents, f.viewsSeen);
    }
    // Between them the sequences visit every view.
    EXPECT_EQ(views, 0x3FFu);
}

TEST_F(InvariantsTest, EveryPaintDeletesWhatItCreates) {
    long created = 0, deleted = 0;
    int paints = 0;
    // The sessions above paint now and then; these paint after every other step.
    // Three sequences cover every view.
    for (uint32_t seed : {seeds[0], seeds[2], seeds[3]}) {
        resetProgramState();
        std::string failure;
        pipeline::Figures f = drive(seed, 2, &failure);
        EXPECT_EQ(failure, "") << "seed " << seed;
        EXPECT_GT(f.gdiCreatedInPaints, 0) << "seed " << seed;
        created += f.gdiCreatedInPaints;
        deleted += f.gdiDeletedInPaints;
        paints += f.paints;
    }
    EXPECT_EQ(created, deleted);
    std::printf("%d paints: %ld GDI objects created, %ld deleted\n", paints, created, deleted);
}

// Found by the random sessions: Ctrl locked, then the quick row's Ctrl+Z sent
// Ctrl's key-up with the combination, so the application saw Ctrl released
// while the keyboard still showed it locked (and typed the next "c" as a "c").
TEST_F(InvariantsTest, LockedModifierStaysDownThroughACombinationThatUsesIt) {
    tapStickyModifier(Ctrl);
    tapStickyModifier(Ctrl); // Locked
    fake::clearTrace();
    sendCombination(MASK_CTRL | MASK_SHIFT, 0x5A);
    EXPECT_EQ(fake::keyText(), "down 11, down 10, down 5A, up 5A, up 10");
    EXPECT_EQ(modifierStates[Ctrl], Locked);
    tapStickyModifier(Ctrl); // unlocking lets it go
    EXPECT_EQ(fake::keyText(), "down 11, down 10, down 5A, up 5A, up 10, up 11");
}

} // namespace
