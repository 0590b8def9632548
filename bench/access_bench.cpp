// What assistive technology costs the paint: after each WM_PAINT the window
// builds the accessible tree and compares it with the one last announced.
// Timed beside the paint of the whole full layout it follows (on the
// recording surface, so the paint's own GDI work is not in it: the ratio is
// the most the tree can add).
#include <benchmark/benchmark.h>

#include "app/access.h"
#include "app/window.h"
#include "surface/access.h"
#include "surface/geometry.h"
#include "surface/layouts.h"
#include "surface/render.h"
#include "surface/state.h"
#include "surface/toolbar.h"
#include "tests/fake/fake.h"
#include "tests/fake/reset.h"

namespace {

void fullLayout() {
    resetProgramState();
    app.mainWindow = fake::ownWindow = reinterpret_cast<plat::Window>(0xBE7C);
    fake::ownRect = plat::Rect{0, 0, 720, 416};
    createFonts();
    buildKeyTable();
    updateToolbarButtons();
    layoutSurface(720, 416);
}

void BM_PaintFullLayout(benchmark::State& state) {
    fullLayout();
    for (auto _ : state) {
        fake::drawOps.clear();
        onPaint();
    }
    resetProgramState();
}
BENCHMARK(BM_PaintFullLayout)->Unit(benchmark::kMicrosecond);

void BM_AccessTreeAfterPaint(benchmark::State& state) {
    fullLayout();
    for (auto _ : state) noteAccessTreeChange();
    resetProgramState();
}
BENCHMARK(BM_AccessTreeAfterPaint)->Unit(benchmark::kMicrosecond);

void BM_AccessTreeOnly(benchmark::State& state) {
    fullLayout();
    AccessTree tree;
    for (auto _ : state) {
        onAccessTree(&tree);
        benchmark::DoNotOptimize(tree.count);
    }
    resetProgramState();
}
BENCHMARK(BM_AccessTreeOnly)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
