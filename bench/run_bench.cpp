// Benchmark of one whole all-periods run inside the process: the program's
// own work (dialogue, 20 matrix files, reports) without the cost of
// starting a process. The run folder is made in the temporary directory.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "programs/heatcap/program.h"
#include "run_inputs.h"
#include "text/channel.h"
#include "text/line_source.h"

namespace heatcap {
namespace {

/// Counts the bytes of the console and discards them.
class CountingSink : public ByteSink {
 public:
  int write_all(std::string_view bytes) override {
    count += bytes.size();
    return 0;
  }
  std::size_t count = 0;
};

void BM_WholeRunInProcess(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "heatcap-bench.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("cannot make the run folder");
    return;
  }
  const std::filesystem::path folder = pattern;
  const std::filesystem::path before = std::filesystem::current_path();
  const std::string error = bench::write_run_inputs(folder);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
  } else {
    std::filesystem::current_path(folder);
    for (auto _ : state) {
      CountingSink out, err;
      StringLineSource in(bench::kRunAnswers, {.max_length = 130, .ctrl_z_ends = true});
      const int status = run_program({out, err, in, false});
      if (status != 0 || err.count != 0) {
        state.SkipWithError("the run did not stop normally");
        break;
      }
    }
    std::filesystem::current_path(before);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_WholeRunInProcess)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace heatcap
