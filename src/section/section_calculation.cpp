#include "section/section_calculation.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "grid/cell_size_rule.h"
#include "section/available_memory.h"
#include "section/layered_wall.h"

namespace heatcap::section {
namespace {

/// At most this many threads unless more are asked for.
constexpr unsigned kMostThreads = 8;
/// The part of the memory left that the solvers plan to take: the
/// factorisation's working space grows in steps beyond its estimate.
constexpr double kUsableShare = 0.8;
/// What a thread takes besides its solver: its stack and its own heap.
constexpr double kThreadBytes = 96.0 * 1024 * 1024;
/// Nested dissection leaves factors of about c · N log₂ N non-zeros for N
/// nodes; c is measured at 4 to 5 on the examples' grids, 6 is taken.
constexpr double kFillPerNodeLog = 6;
/// A complex factor non-zero with its index and its share of the working space.
constexpr double kBytesPerComplexNonZero = 40;

std::string gigabytes(double bytes) { return fmt::format("{:.2f} GB", bytes / 1e9); }

/// The memory that the factors of one period of a grid of `nodes` nodes
/// take, estimated before any factorisation.
double estimated_period_bytes(std::size_t nodes) {
  const double n = static_cast<double>(nodes);
  return kFillPerNodeLog * n * std::log2(std::max(n, 2.0)) * kBytesPerComplexNonZero;
}

std::string out_of_memory(const Grid& grid, double needed, double left) {
  return fmt::format(
      "not enough memory: the grid of {} x {} cells needs about {} for the factors of one period, and {} are "
      "available to the run; a larger cell (--cell) or a coarser description makes it fit",
      grid.cells_x(), grid.cells_y(), gigabytes(needed), gigabytes(left));
}

/// The solver's failure for the person who ran it.
std::string solver_failure(const std::string& failure) {
  const bool singular = failure.find("SINGULAR") != std::string::npos;
  if (singular) {
    return "the section's system of equations cannot be solved: its matrix is singular, a part of the grid is "
           "not joined to the rest by any conductance (a conductivity, a cell or a surface resistance is out of "
           "range)";
  }
  if (failure.find("MEMORY") != std::string::npos || failure.find("memory") != std::string::npos) {
    return "not enough memory: the memory ran out while factorising the section's matrix; a larger cell (--cell) "
           "makes it fit";
  }
  return "the section's system of equations cannot be solved: the factorisation failed (" + failure + ")";
}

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
  /// The largest relative residual ‖A θ − load‖ / ‖load‖ of the solutions.
  double residual = 0;
  std::string failure;
};

/// ‖A θ − load‖ / ‖load‖ for A = K + iωC, the largest over the
/// environments' solutions (a column each).
double relative_residual(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures) {
  const Complexd i_omega(0, angular_frequency(period_s));
  double largest = 0;
  for (Eigen::Index e = 0; e < temperatures.cols(); ++e) {
    const Eigen::VectorXcd theta = temperatures.col(e);
    const Eigen::VectorXcd r = system.stiffness.cast<Complexd>() * theta +
                               (i_omega * system.capacity.cast<Complexd>()).cwiseProduct(theta) -
                               system.loads.col(e).cast<Complexd>();
    const double scale = system.loads.col(e).norm();
    largest = std::max(largest, scale > 0 ? r.norm() / scale : r.norm());
  }
  return largest;
}

double balance_error_of(const SectionFlows& steady) {
  // Unit temperature in environment 1: what flows in from it flows out into environment 2.
  return std::abs(steady.into_1_from_1 + steady.into_2_from_1) / std::abs(steady.into_1_from_1);
}

/// The threads asked for (0: the processors, at most kMostThreads), no more
/// than the periods and than the memory left holds (`fit`), at least one.
unsigned worker_count(const CalculationSettings& settings, std::size_t periodic, double fit) {
  if (periodic == 0) return 1;
  unsigned workers = settings.threads;
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
  workers = static_cast<unsigned>(std::clamp(fit, 1.0, static_cast<double>(workers)));
  return static_cast<unsigned>(std::min<std::size_t>(workers, periodic));
}

GridRun solve_grid_within_memory(const Grid& grid, const SectionDescription& description,
                                 const CalculationSettings& settings) {
  GridRun run;
  // The factorisation cannot be stopped safely once its memory runs out:
  // a grid whose factors will not fit is refused before it starts.
  const double estimate = estimated_period_bytes(grid.node_count());
  if (const double left = available_memory_bytes(); estimate > kUsableShare * left) {
    run.failure = out_of_memory(grid, estimate, left);
    return run;
  }
  const SolverKind kind = chosen_solver(settings.solver, grid.nodes());
  const std::unique_ptr<SectionSolver> solver = make_solver(kind);
  run.system = assemble(grid, solved_surfaces(settings), solver->node_order(grid.nodes()));
  solver->prepare(run.system);
  Result<SteadySolution> steady = solver->solve_steady();
  if (!steady) {
    run.failure = solver_failure(steady.problem().message);
    return run;
  }
  run.steady = std::move(steady).value();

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
  run.residual = relative_residual(run.system, 0, run.steady.temperatures.cast<Complexd>());
  run.balance_error = balance_error_of(flows_of(run.system, 0, run.steady.temperatures.cast<Complexd>()));

  // The periods are independent: the first worker goes on with the solver
  // of the steady state, every other makes and prepares its own; each takes
  // the next period until none is left.
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  auto fail = [&](std::string failure) {
    const std::lock_guard<std::mutex> guard(failure_lock);
    if (run.failure.empty()) run.failure = std::move(failure);
    next = periodic.size();  // the others stop after their period
  };
  auto work = [&](SectionSolver& own) {
    for (std::size_t n = next++; n < periodic.size(); n = next++) {
      PeriodResult& result = run.periods[periodic[n]];
      const Result<PeriodSolution> solved = own.solve_period(result.period_s);
      if (!solved) {
        fail(solver_failure(solved.problem().message));
        return;
      }
      result.flows = flows_of(run.system, result.period_s, solved->temperatures);
      const double residual = relative_residual(run.system, result.period_s, solved->temperatures);
      const std::lock_guard<std::mutex> guard(failure_lock);
      run.residual = std::max(run.residual, residual);
    }
  };
  const double per_worker = solver->period_memory_bytes() + kThreadBytes;
  const double left = available_memory_bytes();
  if (!periodic.empty() && per_worker > kUsableShare * left) {
    run.failure = out_of_memory(grid, per_worker, left);
    return run;
  }
  const unsigned workers = solver->periods_in_parallel()
                               ? worker_count(settings, periodic.size(), std::floor(kUsableShare * left / per_worker))
                               : 1;
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < workers; ++w) {
    threads.emplace_back([&] {
      try {
        const std::unique_ptr<SectionSolver> own = make_solver(kind);
        own->prepare(run.system);
        work(*own);
      } catch (const std::bad_alloc&) {
        fail(out_of_memory(grid, per_worker, left));
      }
    });
  }
  try {
    work(*solver);
  } catch (const std::bad_alloc&) {
    fail(out_of_memory(grid, per_worker, left));
  }
  for (std::thread& thread : threads) thread.join();
  if (!run.failure.empty()) return run;

  for (PeriodResult& result : run.periods) result.solved = admittance_per_m2(result.flows, description.face_area_m2());
  return run;
}

GridRun solve_grid(const Grid& grid, const SectionDescription& description, const CalculationSettings& settings) {
  try {
    return solve_grid_within_memory(grid, description, settings);
  } catch (const std::bad_alloc&) {
    GridRun run;
    run.failure = out_of_memory(grid, estimated_period_bytes(grid.node_count()), available_memory_bytes());
    return run;
  }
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
  results.largest_residual = run.residual;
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
