// The fit test's loop is made the first time a test starts, on the main thread; this shows
// what that first start costs.

#include "Client/FitToneLoop.h"

#include <benchmark/benchmark.h>

namespace {

void synthesizeLoop(benchmark::State& state) {
    const tavelin::FitToneLoop::Phases phases = tavelin::FitToneLoop::randomPhases();
    for (auto _ : state) {
        benchmark::DoNotOptimize(tavelin::FitToneLoop::synthesize(phases));
    }
}
BENCHMARK(synthesizeLoop)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
