// A junction refined to its accuracy target, against the solver alone on
// the grid the refinement ends on.
//
//   heatcap_junction_solve [DESCRIPTION] [--cell M] [--cell-limit C] [--threads N] [--periods N]
//
// DESCRIPTION (default: bench/balcony-slab.section) is solved as a run of
// heatcap-section solves it, calculate_junction: from a starting grid of
// cells no larger than M (for the balcony 0.027 m unless given, else the
// description's cell statement or the program's rule), halved until every
// estimate is within its tolerance or the next grid would pass C cells
// (default the program's limit, 1,000,000), with the surface temperatures
// solved again where they have their own surface resistances; for the
// steady state and N − 1 periods (default 12 list entries: the program's
// default periods, 1 h to 1 week). Then the finest grid alone: assembled,
// prepared, the steady state and the periods solved and their flows
// formed, as a run on that grid without a refinement would. Both on N
// threads (default 1). Prints every grid of the refinement, the steady ψ
// of every pair with flanks, and:
//
//   refinement <s> (<levels> grids, finest <cells> cells, within tolerance yes|no)
//   solver alone <s> on <cells> cells
//   ratio <refinement / solver alone>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "assembly/junction_system.h"
#include "flows_and_field/junction_flows.h"
#include "grid/junction_outline.h"
#include "section/junction_calculation.h"
#include "section_description/junction_reader.h"
#include "solvers/solver_factory.h"
#include "stopwatch.h"

namespace {

using namespace heatcap::section;
using heatcap::bench::Clock;
using heatcap::bench::peak_mib;
using heatcap::bench::seconds_since;

/// heatcap-section's default list: the steady state and 1 h to 1 week.
std::vector<double> bench_periods(std::size_t count) {
  const std::vector<double> all = {0, 3600, 7200, 14400, 21600, 28800, 43200, 86400, 172800, 259200, 432000, 604800};
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(count, all.size()))};
}

[[noreturn]] void stop(const std::string& message) {
  std::fprintf(stderr, "heatcap_junction_solve: %s\n", message.c_str());
  std::exit(1);
}

/// The solver alone on one grid: what a run on that grid, without a
/// refinement, does for its periods (one solver per thread, each prepared
/// on the system, the periods shared out).
double solve_alone(const JunctionDescription& d, const Grid& grid, const std::vector<double>& periods_s,
                   unsigned threads) {
  const Clock::time_point start = Clock::now();
  std::unique_ptr<SectionSolver> solver = make_solver(SolverKind::supernodal_lu);
  const JunctionSystem system = assemble_junction(grid, d.boundaries, d.environments.size(), BoundaryResistance::flows,
                                                  solver->node_order(grid.nodes()));
  solver->prepare(system.system);
  heatcap::Result<SteadySolution> steady = solver->solve_steady();
  if (!steady) stop("the steady state cannot be solved: " + steady.problem().message);
  const Eigen::MatrixXcd steady_flows = junction_flows(system, 0, steady->temperatures.cast<std::complex<double>>());
  std::vector<std::size_t> periodic;
  for (std::size_t k = 0; k < periods_s.size(); ++k) {
    if (periods_s[k] > 0) periodic.push_back(k);
  }
  std::vector<Eigen::MatrixXcd> flows(periods_s.size());
  std::atomic<std::size_t> next{0};
  auto work = [&](SectionSolver& own) {
    for (std::size_t n = next++; n < periodic.size(); n = next++) {
      const heatcap::Result<PeriodSolution> solved = own.solve_period(periods_s[periodic[n]]);
      if (!solved) stop("a period cannot be solved: " + solved.problem().message);
      flows[periodic[n]] = junction_flows(system, periods_s[periodic[n]], solved->temperatures);
    }
  };
  std::vector<std::thread> others;
  for (unsigned w = 1; w < threads; ++w) {
    others.emplace_back([&] {
      const std::unique_ptr<SectionSolver> own = make_solver(SolverKind::supernodal_lu);
      own->prepare(system.system);
      work(*own);
    });
  }
  work(*solver);
  for (std::thread& thread : others) thread.join();
  const double seconds = seconds_since(start);
  if (!steady_flows.allFinite()) stop("the steady flows are not finite");
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string default_file = std::string(HEATCAP_BENCH_SOURCE_DIR) + "/balcony-slab.section";
  std::string file = default_file;
  std::optional<double> cell_m;
  unsigned threads = 1;
  std::size_t periods = 12;
  std::size_t cell_limit = kCellLimit;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    const bool has_value = i + 1 < argc;
    if (word == "--cell" && has_value) {
      cell_m = std::atof(argv[++i]);
      if (*cell_m <= 0) cell_m.reset();
    } else if (word == "--cell-limit" && has_value) {
      cell_limit = static_cast<std::size_t>(std::atol(argv[++i]));
    } else if (word == "--threads" && has_value) {
      threads = static_cast<unsigned>(std::atoi(argv[++i]));
    } else if (word == "--periods" && has_value) {
      periods = static_cast<std::size_t>(std::atoi(argv[++i]));
    } else if (word.rfind("--", 0) != 0) {
      file = word;
    } else {
      stop("usage: heatcap_junction_solve [DESCRIPTION] [--cell M] [--cell-limit C] [--threads N] [--periods N]");
    }
  }
  std::ifstream in(file);
  if (!in) stop("cannot read " + file);
  std::stringstream text;
  text << in.rdbuf();
  const heatcap::Result<JunctionDescription> read = read_junction_description(text.str());
  if (!read) stop(located(file, read.problem()));
  const JunctionDescription& d = read.value();

  JunctionSettings settings;
  settings.periods_s = bench_periods(periods);
  // The balcony starts at 27 mm cells, so that its third grid has about
  // 200,000; another description at its own cell or the program's default.
  settings.cell_m = cell_m;
  if (!cell_m && file == default_file) settings.cell_m = 0.027;
  settings.threads = threads;
  settings.cell_limit = cell_limit;
  const Clock::time_point start = Clock::now();
  const JunctionPlan plan = plan_junction(d, settings);
  if (plan.check.error) stop(located(file, *plan.check.error));
  const heatcap::Result<JunctionResults> solved = calculate_junction(d, settings, plan);
  const double refinement_s = seconds_since(start);
  if (!solved) stop(solved.problem().message);
  const JunctionResults& results = *solved;

  std::printf("%s, %zu list entries, %u thread(s)\n", file.c_str(), settings.periods_s.size(), threads);
  for (const JunctionLevel& level : results.levels) {
    std::printf("  grid %zu x %zu = %zu cells\n", level.cells_x, level.cells_y, level.cells_x * level.cells_y);
  }
  for (const JunctionPsi& psi : results.psi) {
    std::printf("  psi %.5f +- %.1e W/(m K)\n", psi.per_period[0].value.real(), psi.per_period[0].error);
  }
  const double alone_s = solve_alone(d, results.grid, settings.periods_s, threads);
  std::printf("refinement %.2f s (%zu grids, finest %zu cells, within tolerance %s)\n", refinement_s,
              results.levels.size(), results.grid.cell_count(), results.within_tolerance ? "yes" : "no");
  std::printf("solver alone %.2f s on %zu cells\n", alone_s, results.grid.cell_count());
  std::printf("ratio %.2f, peak %ld MiB\n", refinement_s / alone_s, peak_mib());
  return 0;
}
