// The status lines are rewritten on every pass: five labels, seven numbers
// and up to seven hearts. These measure the pieces and one whole read-out.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/headless_backend.h"
#include "platform/platform.h"

namespace {

void BM_NumberText(benchmark::State& state) {
  const float values[] = {0, 100, 12450, -2.5f, 0.1f, 1.5e7f, 1.0f / 3};
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(vordix::NumberText(values[i++ % 7]));
}
BENCHMARK(BM_NumberText);

void BM_PrintText(benchmark::State& state) {
  vordix::Platform p(std::make_unique<vordix::HeadlessBackend>());
  p.SetGraphicsMode();
  for (auto _ : state) {
    p.MoveCursor(1, 10);
    p.PrintText("Fuel:");
  }
  benchmark::DoNotOptimize(p.screen.data());
}
BENCHMARK(BM_PrintText);

// One pass's worth of status text.
void BM_StatusReadOut(benchmark::State& state) {
  vordix::Platform p(std::make_unique<vordix::HeadlessBackend>());
  p.SetGraphicsMode();
  for (auto _ : state) {
    for (int kind = 0; kind < 7; ++kind) {
      p.MoveCursor(22, 5 + 5 * kind);
      p.PrintText("\x03");
      p.MoveCursor(23, 4 + 5 * kind);
      p.PrintNumber(100);
    }
    for (int item = 0; item < 5; ++item) {
      p.MoveCursor(1, 2 + 8 * item);
      p.PrintText("Pts:");
      p.MoveCursor(2, 1 + 8 * item);
      p.PrintNumber(12450);
    }
  }
  benchmark::DoNotOptimize(p.screen.data());
}
BENCHMARK(BM_StatusReadOut);

}  // namespace
