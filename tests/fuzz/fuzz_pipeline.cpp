// The whole keyboard under a random stream of presses, holds, releases, moves,
// timers, clipboard and foreground changes, over every view: after every step
// the promises of tests/fuzz/pipeline.h must hold, and after the window closes
// every key it pressed must have come back up.
#include <cstdio>
#include <cstdlib>

#include "tests/fuzz/pipeline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pipeline::Source src{data, size};
    pipeline::Run run(src, (size & 1) ? 1 : 0); // half the inputs paint after every step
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
