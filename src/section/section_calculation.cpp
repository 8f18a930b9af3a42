#include "section/section_calculation.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <thread>

#include <memory>

#include "grid/cell_size_rule.h"
#include "section/layered_wall.h"

namespace heatcap::section {
namespace {

/// The memory that the periods solved side by side may take together.
constexpr double kWorkerMemoryBytes = 2.5 * 1024 * 1024 * 1024;
/// At most this many threads unless more are asked for.
constexpr unsigned kMostThreads = 8;

double shortest_period(const std::vector<double>& periods_s) {
  double shortest = 0;
  for (const double period : periods_s) {
    if (period > 0 && (shortest == 0 || period < shortest)) shortest = period;
  }
  return shortest;
}

/// The solutions of one grid for every period.
struct GridRun {
  std::vector<PeriodResult> periods;
  SectionSystem system;
  SteadySolution steady;
  double balance_error = 0;
  std::string failure;
};

double balance_error_of(const SectionFlows& steady) {
  // Unit temperature in environment 1: what flows in from it flows out into environment 2.
  return std::abs(steady.into_1_from_1 + steady.into_2_from_1) / std::abs(steady.into_1_from_1);
}

/// The threads asked for (0: the processors, at most kMostThreads), no more
/// than the periods and than the memory holds, at least one.
unsigned worker_count(const CalculationSettings& settings, std::size_t periodic, double per_worker) {
  if (periodic == 0) return 1;
  unsigned workers = settings.threads;
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
  const double fit = std::floor(kWorkerMemoryBytes / std::max(per_worker, 1.0));
  workers = static_cast<unsigned>(std::clamp(fit, 1.0, static_cast<double>(workers)));
  return static_cast<unsigned>(std::min<std::size_t>(workers, periodic));
}

GridRun solve_grid(const Grid& grid, const SectionDescription& description, const CalculationSettings& settings) {
  GridRun run;
  const SolverKind kind = chosen_solver(settings.solver, grid.nodes());
  const std::unique_ptr<SectionSolver> solver = make_solver(kind);
  run.system = assemble(grid, solved_surfaces(settings), solver->node_order(grid.nodes()));
  solver->prepare(run.system);
  Solved<SteadySolution> steady = solver->solve_steady();
  if (!steady.solution) {
    run.failure = std::move(steady.failure);
    return run;
  }
  run.steady = std::move(*steady.solution);

  run.periods.resize(settings.periods_s.size());
  std::vector<std::size_t> periodic;
  for (std::size_t k = 0; k < settings.periods_s.size(); ++k) {
    run.periods[k].period_s = settings.periods_s[k];
    if (settings.periods_s[k] > 0) {
      periodic.push_back(k);
      continue;
    }
    run.periods[k].flows = flows_of(run.system, 0, run.steady.temperatures.cast<Complexd>());
  }
  run.balance_error = balance_error_of(flows_of(run.system, 0, run.steady.temperatures.cast<Complexd>()));

  // The periods are independent: the first worker goes on with the solver
  // of the steady state, every other makes and prepares its own; each takes
  // the next period until none is left.
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  auto work = [&](SectionSolver& own) {
    for (std::size_t n = next++; n < periodic.size(); n = next++) {
      PeriodResult& result = run.periods[periodic[n]];
      const Solved<PeriodSolution> solved = own.solve_period(result.period_s);
      if (!solved.solution) {
        const std::lock_guard<std::mutex> guard(failure_lock);
        run.failure = solved.failure;
        return;
      }
      result.flows = flows_of(run.system, result.period_s, solved.solution->temperatures);
    }
  };
  const unsigned workers =
      solver->periods_in_parallel() ? worker_count(settings, periodic.size(), solver->period_memory_bytes()) : 1;
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < workers; ++w) {
    threads.emplace_back([&] {
      const std::unique_ptr<SectionSolver> own = make_solver(kind);
      own->prepare(run.system);
      work(*own);
    });
  }
  work(*solver);
  for (std::thread& thread : threads) thread.join();

  for (PeriodResult& result : run.periods) result.solved = admittance_per_m2(result.flows, description.face_area_m2());
  return run;
}

double relative_change(Complexd coarse, Complexd fine) { return std::abs(fine - coarse) / std::abs(fine); }

}  // namespace

SurfaceResistances solved_surfaces(const CalculationSettings& settings) {
  return settings.surface_to_surface ? SurfaceResistances{0, 0} : settings.surfaces;
}

bool needs_grid(const SectionDescription& description, const CalculationSettings& settings) {
  return !description.layered() || settings.numeric || settings.temperature_field;
}

GridPlan plan_grid(const SectionDescription& description, const CalculationSettings& settings) {
  GridPlan plan;
  plan.outline = outline(description);
  if (settings.cell_m) {
    plan.source = CellSource::command_line;
    plan.spacing = uniform_spacing(plan.outline, *settings.cell_m);
  } else if (description.cell_m) {
    plan.source = CellSource::description;
    plan.spacing = uniform_spacing(plan.outline, *description.cell_m);
  } else {
    DefaultSpacing rule = default_spacing(description, plan.outline, shortest_period(settings.periods_s));
    plan.spacing = std::move(rule.spacing);
    plan.limited_by_budget = rule.limited_by_budget;
  }
  plan.cells = cell_count(plan.outline, plan.spacing);
  const bool refined = settings.convergence && (!description.layered() || settings.numeric);
  plan.finest_cells = refined && plan.cells < SIZE_MAX / 8 ? 4 * plan.cells : plan.cells;
  return plan;
}

CalculationResults calculate(const SectionDescription& description, const CalculationSettings& settings,
                             const GridPlan& plan) {
  CalculationResults results;
  results.exact = description.layered() && !settings.numeric;
  if (results.exact) {
    const SurfaceResistances surfaces = solved_surfaces(settings);
    for (const double period : settings.periods_s) {
      PeriodResult result;
      result.period_s = period;
      result.solved = dynamic::with_surface_resistances(layered_admittance(description, period),
                                                        surfaces.side1_m2K_per_W, surfaces.side2_m2K_per_W);
      result.flows = section_flows(result.solved, description.face_area_m2());
      results.periods.push_back(result);
    }
  }
  if (!needs_grid(description, settings)) return results;

  const Grid grid = build_grid(description, plan.outline, plan.spacing);
  results.cells_x = grid.cells_x();
  results.cells_y = grid.cells_y();
  CalculationSettings grid_settings = settings;
  if (results.exact) grid_settings.periods_s = {0};  // only the steady field is wanted from the grid
  GridRun run = solve_grid(grid, description, grid_settings);
  if (!run.failure.empty()) {
    results.failure = run.failure;
    return results;
  }
  if (settings.temperature_field) {
    results.field = steady_temperature_field(grid, run.system, run.steady, settings.theta1_C, settings.theta2_C);
  }
  if (results.exact) return results;

  results.periods = std::move(run.periods);
  results.balance_error = run.balance_error;
  if (settings.convergence) {
    const Grid fine_grid = halved(grid);
    // The coarse run's factors and fields are no longer needed.
    run = GridRun();
    GridRun fine = solve_grid(fine_grid, description, settings);
    if (!fine.failure.empty()) {
      results.failure = fine.failure;
      return results;
    }
    ConvergenceReport report;
    report.cells = grid.cell_count();
    report.halved_cells = fine_grid.cell_count();
    report.cells_x = fine_grid.cells_x();
    report.cells_y = fine_grid.cells_y();
    for (std::size_t k = 0; k < results.periods.size(); ++k) {
      const dynamic::AdmittanceMatrix& coarse = results.periods[k].solved;
      const dynamic::AdmittanceMatrix& finer = fine.periods[k].solved;
      report.largest_change.push_back(
          std::max({relative_change(coarse.y11, finer.y11), relative_change(coarse.y12, finer.y12),
                    relative_change(coarse.y22, finer.y22)}));
    }
    report.balance_error = results.balance_error;
    report.halved_balance_error = fine.balance_error;
    results.convergence = std::move(report);
  }
  return results;
}

}  // namespace heatcap::section
