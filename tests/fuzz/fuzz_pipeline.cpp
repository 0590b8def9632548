// The whole keyboard under a random stream of presses, holds, releases, moves,
// timers, clipboard and foreground changes, over every view: after every step
// the promises of tests/fuzz/pipeline.h must hold, and after the window closes
// every key it pressed must have come back up.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pipeline::Source src{data, size};
    // Half the inputs also paint after every fourth step (a paint costs as much
    // as some twenty other steps; paint steps of the input come on top).
    pipeline::Run run(src, (size & 1) ? 4 : 0);
    while (run.step()) {
    }
    run.close();
    if (!run.failure.empty()) {
        std::fprintf(stderr, "keyboard invariant broken at %s\n", run.failure.c_str());
        std::abort();
    }
    pipeline::resetAll();
    return 0;
}
