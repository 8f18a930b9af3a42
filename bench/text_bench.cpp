// Benchmarks of the text room: F editing, the free-form read of a console
// answer and the layout interpreter on the longest result records.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "report/equivalent_layer.h"
#include "report/matrix_blocks.h"
#include "text/editing.h"
#include "text/free_read.h"
#include "text/layout.h"
#include "text/line_source.h"
#include "thermal/checked.h"

namespace heatcap {
namespace {

// ---------------------------------------------------------------- F editing

struct FieldWidth {
  int width;
  int decimals;
};

// Every Fw.d of the program's layout strings.
constexpr FieldWidth kFieldWidths[] = {{5, 0}, {5, 3}, {6, 1}, {6, 2}, {6, 3}, {6, 4},
                                       {7, 0}, {7, 3}, {8, 0}, {8, 3}, {8, 4}, {10, 3}};

// Results as they come out of a run, and the awkward ones: zero, negative
// zero, tiny values that print as zero, values next to a rounding step,
// values too wide for the field, the largest single.
constexpr float kSingles[] = {0.0F,    -0.0F,    0.365F,     -2.0612F, -0.118F,    -0.0049F,   1.5F,
                              0.2F,    800.0F,   47.341465F, 720.0F,   86400.0F,   131798.28F, 24.0F,
                              0.0005F, -0.0005F, 9.9995F,    1e-8F,    9999999.0F, -123456.7F, 3.4028235e38F};

void BM_EditF(benchmark::State& state) {
  const FieldWidth field = kFieldWidths[state.range(0)];
  for (auto _ : state) {
    for (float value : kSingles) benchmark::DoNotOptimize(edit_f(value, field.width, field.decimals));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(kSingles)));
  state.SetLabel("F" + std::to_string(field.width) + "." + std::to_string(field.decimals));
}
BENCHMARK(BM_EditF)->DenseRange(0, static_cast<int>(std::size(kFieldWidths)) - 1);

// ------------------------------------------------------------ free-form read

struct Answer {
  const char* line;
  ValueKind kind;
};

constexpr Answer kAnswers[] = {
    {"0.365", ValueKind::real},      // a thickness
    {"  24  ", ValueKind::integer},  // a period in hours, blanks around it
    {"'a b'", ValueKind::text},      // a quoted text with a blank
    {"16#ff", ValueKind::integer},   // an integer with a base
};

void BM_ReadFree(benchmark::State& state) {
  const Answer& answer = kAnswers[state.range(0)];
  StringLineSource source(std::string(answer.line) + "\n", {.max_length = 130, .ctrl_z_ends = true});
  state.SetLabel(answer.line);
  if (read_free(source, answer.kind).outcome != FreeRead::Outcome::value) {
    state.SkipWithError("the answer is not read as a value");
    return;
  }
  for (auto _ : state) {
    source.rewind();
    benchmark::DoNotOptimize(read_free(source, answer.kind));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadFree)->DenseRange(0, static_cast<int>(std::size(kAnswers)) - 1);

// ---------------------------------------------------------- layout interpreter

// A 30 cm layer at the period of one day, as the report shows it.
const Complex kL11{-2.0612, -1.2903};
const Complex kL12{-0.1181, -0.0049};
constexpr float kKappaKilo = 47.34146F;  // kJ/(m2 K), the single that is printed

// Each statement is laid out by the elements the compiler parsed, into one
// reused statement, as a channel does.

void BM_LayoutUncorrectedTitle(benchmark::State& state) {
  Statement statement;
  for (auto _ : state) {
    lay_out(kUncorrectedTitle.parsed(), {}, statement);
    benchmark::DoNotOptimize(statement.file_bytes().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutUncorrectedTitle);

void BM_LayoutEquivalentLayerLastRecord(benchmark::State& state) {
  const FieldValue values[] = {kKappaKilo};
  Statement statement;
  for (auto _ : state) {
    lay_out(kLayerAreal.parsed(), values, statement);
    benchmark::DoNotOptimize(statement.file_bytes().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutEquivalentLayerLastRecord);

void BM_LayoutMatrixRow(benchmark::State& state) {
  const FieldValue values[] = {to_single(kL11.re), to_single(kL11.im), to_single(kL12.re), to_single(kL12.im)};
  Statement statement;
  for (auto _ : state) {
    lay_out(kMatrixRow.parsed(), values, statement);
    benchmark::DoNotOptimize(statement.file_bytes().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LayoutMatrixRow);

}  // namespace
}  // namespace heatcap
