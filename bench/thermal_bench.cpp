// Benchmark of C_EQU_S on layers of ordinary thickness, where the
// Newton-type steps settle within a few steps.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>

#include "thermal/c_equ_s.h"

namespace heatcap {
namespace {

struct Layer {
  const char* label;
  // The period is in seconds: the row labelled 1 day has 86400, the one labelled 1 week 7 × 86400
  // = 604800.
  float d, lambda, rho, period, kappa;
};

constexpr Layer kLayers[] = {
    {"d=0.3 c=1000 1 day", 0.3F, 0.2F, 800, 86400, 49197.34375F},
    {"d=0.3 c=900 1 day", 0.3F, 0.2F, 800, 86400, 47341.46484375F},
    {"d=0.24 c=850 1 day", 0.24F, 0.5F, 1400, 86400, 103120.875F},
    {"d=0.3 c=1200 1 week", 0.3F, 0.2F, 800, 604800, 131798.28125F},
};

void BM_CEquS(benchmark::State& state) {
  const Layer& layer = kLayers[state.range(0)];
  float c = 0;
  EquivalentLayerReport report;
  for (auto _ : state) {
    report = C_EQU_S(layer.d, layer.lambda, layer.rho, layer.period, layer.kappa, c);
    benchmark::DoNotOptimize(c);
  }
  char label[80];
  // c and the report are those of the loop's last call.
  std::snprintf(label, sizeof label, "%s: c=%.8g in %d steps", layer.label, static_cast<double>(c), report.steps);
  state.SetLabel(label);
  // A result found by bisection is refused even when solved, because its time would not be that of
  // the Newton-type steps.
  if (!report.solved || report.by_bisection) state.SkipWithError("the steps did not settle");
}
// DenseRange includes both ends, so four layers give the indices 0 to 3; without the −1 the last
// run would read past kLayers.
BENCHMARK(BM_CEquS)->DenseRange(0, static_cast<int>(std::size(kLayers)) - 1);

}  // namespace
}  // namespace heatcap
