#include "section/section_calculation.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "flows_and_field/row_flows.h"
#include "grid/cell_size_rule.h"
#include "section/available_memory.h"
#include "section/discretisation_error.h"
#include "section/layered_wall.h"
#include "solvers/solving_processes.h"

namespace heatcap::section {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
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
/// In three dimensions nested dissection leaves about c · N^(4/3) non-zeros
/// (separators are planes, not lines); c is taken as for the plane.
constexpr double kFillPerNode3d = 6;

std::string gigabytes(double bytes) { return fmt::format("{:.2f} GB", bytes / 1e9); }

/// The multigrid solver's memory per node: its hierarchy, its vectors and
/// the system (measured: about 620 bytes on a grid of a million nodes).
constexpr double kMultigridBytesPerNode = 800;
/// The PETSc solver's memory per row of a process's share, on a wall
/// section divided among the processes: measured about 2.1 KiB on two and
/// four processes (GAMG's parallel hierarchy; 1.4 KiB on one) on the
/// perforated block of 919,100 and 1,706,250 cells.
constexpr double kSharedBytesPerRow = 2500;

/// The memory that one period of a grid of `nodes` nodes takes, estimated
/// before the solver starts: the factors, or the multigrid solver's
/// hierarchy and vectors, which need no factors.
double estimated_period_bytes(const Lattice& nodes, SolverKind kind) {
  const double n = static_cast<double>(nodes.size());
  if (iterative(kind)) return kMultigridBytesPerNode * n;
  // A grid divided along all three axes (not a layered wall's column).
  const bool solid = std::all_of(nodes.extent.begin(), nodes.extent.end(), [](std::size_t k) { return k > 2; });
  if (solid && kind == SolverKind::reduced_order) return reduced_order_memory_bytes(nodes);
  if (solid) return kFillPerNode3d * std::pow(n, 4.0 / 3.0) * kBytesPerComplexNonZero;
  return kFillPerNodeLog * n * std::log2(std::max(n, 2.0)) * kBytesPerComplexNonZero;
}

/// The solver of a grid: `auto` resolved with the memory the run may take.
SolverKind grid_solver(const CalculationSettings& settings, const Grid& grid) {
  return chosen_solver(settings.solver, grid.nodes(), kUsableShare * available_memory_bytes());
}

std::string out_of_memory(const Grid& grid, double needed, double left, SolverKind kind) {
  const std::string cells =
      grid.dimension() == kAxes
          ? fmt::format("{} x {} x {}", grid.cells(kAlongAxis), grid.cells(kThroughAxis), grid.cells(kLengthAxis))
          : fmt::format("{} x {}", grid.cells(kAlongAxis), grid.cells(kThroughAxis));
  return fmt::format(
      "not enough memory: the grid of {} cells needs about {} for the {} of one period, and {} are "
      "available to the run; a larger cell (--cell) or a coarser description makes it fit",
      cells, gigabytes(needed), iterative(kind) ? "multigrid hierarchy" : "factors", gigabytes(left));
}

/// The solver's failure for the person who ran it.
Problem solver_failure(const Problem& problem) {
  const std::string& failure = problem.message;
  const bool singular = failure.find("SINGULAR") != std::string::npos;
  if (singular) {
    return bad_input(
        "the section's system of equations cannot be solved: its matrix is singular, a part of the grid is "
        "not joined to the rest by any conductance (a conductivity, a cell or a surface resistance is out of "
        "range)");
  }
  if (problem.kind == Problem::Kind::out_of_memory) {
    return out_of_memory_problem(
        "not enough memory: the memory ran out while factorising the section's matrix; a larger cell (--cell) "
        "makes it fit");
  }
  // An iterative solver, or a model's basis, that stops short says so itself.
  if (failure.find("did not converge") != std::string::npos || failure.find("broke down") != std::string::npos) {
    return bad_input("the section's system of equations cannot be solved: " + failure);
  }
  return bad_input("the section's system of equations cannot be solved: the factorisation failed (" + failure + ")");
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
  /// The steady field, where the solving processes gathered it to the
  /// first (system and steady are then empty).
  std::optional<TemperatureField> field;
};

/// The steady field of a grid solved: the one the processes gathered, or
/// that of the whole system's solution; none on a process that holds rows
/// of it only.
std::optional<TemperatureField> field_of(const Grid& grid, GridRun& level, const CalculationSettings& settings) {
  if (level.field) return std::move(level.field);
  if (level.steady.temperatures.size() == 0) return std::nullopt;
  return steady_temperature_field(grid, level.system, level.steady, settings.theta1_C, settings.theta2_C);
}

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

/// The flows of a solver's solutions: with the adjoint correction where
/// they are iterated to a tolerance.
SectionFlows solved_flows(const SectionSolver& solver, const SectionSystem& system, double period_s,
                          const Eigen::MatrixXcd& temperatures) {
  return solver.iterated() ? corrected_flows_of(system, period_s, temperatures)
                           : flows_of(system, period_s, temperatures);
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

Result<GridRun> solve_grid_within_memory(const Grid& grid, const SectionDescription& description,
                                         const CalculationSettings& settings) {
  GridRun run;
  // A solver cannot be stopped safely once its memory runs out: a grid
  // whose factors (or hierarchy) will not fit is refused before it starts.
  const SolverKind kind = grid_solver(settings, grid);
  const double estimate = estimated_period_bytes(grid.nodes(), kind);
  if (const double left = available_memory_bytes(); estimate > kUsableShare * left) {
    return out_of_memory_problem(out_of_memory(grid, estimate, left, kind));
  }
  const std::unique_ptr<SectionSolver> solver = make_solver(kind);
  run.system = assemble(grid, solved_surfaces(settings), solver->node_order(grid.nodes()));
  solver->prepare(run.system);
  Result<SteadySolution> steady = solver->solve_steady();
  if (!steady) return solver_failure(steady.problem());
  run.steady = std::move(steady).value();

  const SectionFlows steady_flows = solved_flows(*solver, run.system, 0, run.steady.temperatures.cast<Complexd>());
  run.periods.resize(settings.periods_s.size());
  std::vector<std::size_t> periodic;
  for (std::size_t k = 0; k < settings.periods_s.size(); ++k) {
    run.periods[k].period_s = settings.periods_s[k];
    if (settings.periods_s[k] > 0) {
      periodic.push_back(k);
      continue;
    }
    run.periods[k].flows = steady_flows;
  }
  run.residual = relative_residual(run.system, 0, run.steady.temperatures.cast<Complexd>());
  run.balance_error = balance_error_of(steady_flows);

  // The periods are independent: the first worker goes on with the solver
  // of the steady state, every other makes and prepares its own; each takes
  // the next period until none is left.
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  std::optional<Problem> failure;
  auto fail = [&](Problem problem) {
    const std::lock_guard<std::mutex> guard(failure_lock);
    if (!failure) failure = std::move(problem);
    next = periodic.size();  // the others stop after their period
  };
  auto work = [&](SectionSolver& own) {
    for (std::size_t n = next++; n < periodic.size(); n = next++) {
      PeriodResult& result = run.periods[periodic[n]];
      const Result<PeriodSolution> solved = own.solve_period(result.period_s);
      if (!solved) {
        fail(solver_failure(solved.problem()));
        return;
      }
      result.flows = solved_flows(own, run.system, result.period_s, solved->temperatures);
      const double residual = relative_residual(run.system, result.period_s, solved->temperatures);
      const std::lock_guard<std::mutex> guard(failure_lock);
      run.residual = std::max(run.residual, residual);
    }
  };
  const double per_worker = solver->period_memory_bytes() + kThreadBytes;
  const double left = available_memory_bytes();
  if (!periodic.empty() && per_worker > kUsableShare * left) {
    return out_of_memory_problem(out_of_memory(grid, per_worker, left, kind));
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
        fail(out_of_memory_problem(out_of_memory(grid, per_worker, left, kind)));
      }
    });
  }
  try {
    work(*solver);
  } catch (const std::bad_alloc&) {
    fail(out_of_memory_problem(out_of_memory(grid, per_worker, left, kind)));
  }
  for (std::thread& thread : threads) thread.join();
  if (failure) return *std::move(failure);

  for (PeriodResult& result : run.periods) result.solved = admittance_per_m2(result.flows, description.face_area_m2());
  return run;
}

/// The part of a machine's memory left that one of the solving processes
/// on it may take: they share it.
double share_of_memory_left(const SolvingProcesses& processes) {
  return available_memory_bytes() / processes.on_this_machine();
}

/// The flows of a period summed over the solving processes' rows.
SectionFlows summed_flows(const SolvingProcesses& processes, const SystemRows& rows, double period_s,
                          const Eigen::MatrixXcd& temperatures) {
  return two_environments(processes.summed(coupling_flows_of_rows(rows, period_s, temperatures)));
}

/// The grid solved by the solving processes together, each assembling and
/// solving only its rows (a RowSolver): the flows summed over them, the
/// residuals the solver's own of the whole system, the steady field
/// gathered to the first process where the run wants it. Every decision
/// (the memory, a failure) is the same on every process.
Result<GridRun> solve_grid_in_rows(const Grid& grid, const SectionDescription& description,
                                   const CalculationSettings& settings, SolverKind kind) {
  GridRun run;
  const SolvingProcesses processes;
  const std::size_t n = grid.node_count();
  const RowRange range = processes.share(n);
  const double left = share_of_memory_left(processes);
  const double estimate = kSharedBytesPerRow * static_cast<double>(range.size());
  if (processes.any(estimate > kUsableShare * left))
    return out_of_memory_problem(out_of_memory(grid, estimate, left, kind));
  const SystemRows rows = assemble_rows(grid, solved_surfaces(settings), range);
  const std::unique_ptr<RowSolver> solver = make_row_solver(kind);
  solver->prepare(rows);
  Result<RowSolution> steady = solver->solve(0);
  if (!steady) return solver_failure(steady.problem());
  const SectionFlows steady_flows = summed_flows(processes, rows, 0, steady->temperatures);
  run.balance_error = balance_error_of(steady_flows);
  run.residual = steady->residual;
  if (settings.temperature_field) {
    const Eigen::MatrixXd whole = processes.gathered_on_first(steady->temperatures.real(), n);
    if (processes.rank() == 0) {
      run.field = steady_temperature_field(grid, whole, steady_flows, settings.theta1_C, settings.theta2_C);
    }
  }
  steady = RowSolution{};

  const bool periodic =
      std::any_of(settings.periods_s.begin(), settings.periods_s.end(), [](double p) { return p > 0; });
  const double per_period = solver->period_memory_bytes();
  if (periodic && processes.any(per_period > kUsableShare * left)) {
    return out_of_memory_problem(out_of_memory(grid, per_period, left, kind));
  }
  run.periods.resize(settings.periods_s.size());
  for (std::size_t k = 0; k < settings.periods_s.size(); ++k) {
    PeriodResult& result = run.periods[k];
    result.period_s = settings.periods_s[k];
    if (result.period_s > 0) {
      const Result<RowSolution> solved = solver->solve(result.period_s);
      if (!solved) return solver_failure(solved.problem());
      result.flows = summed_flows(processes, rows, result.period_s, solved->temperatures);
      run.residual = std::max(run.residual, solved->residual);
    } else {
      result.flows = steady_flows;
    }
    result.solved = admittance_per_m2(result.flows, description.face_area_m2());
  }
  return run;
}

Result<GridRun> solve_grid(const Grid& grid, const SectionDescription& description,
                           const CalculationSettings& settings) {
  try {
    if (const SolverKind kind = grid_solver(settings, grid); solves_rows(kind)) {
      return solve_grid_in_rows(grid, description, settings, kind);
    }
    return solve_grid_within_memory(grid, description, settings);
  } catch (const std::bad_alloc&) {
    const SolverKind kind = grid_solver(settings, grid);
    // The other processes wait in the solver's collectives for this one:
    // a process that runs out of memory alone ends them all.
    if (solves_rows(kind)) abort_solving_processes("heatcap-section: a process ran out of memory while solving");
    return out_of_memory_problem(
        out_of_memory(grid, estimated_period_bytes(grid.nodes(), kind), available_memory_bytes(), kind));
  }
}

/// The cells of a grid halved (along every axis it has), or halved
/// through the section alone.
std::size_t halved_cell_count(const Grid& grid, bool through_only) {
  std::size_t cells = 1;
  for (std::size_t axis = 0; axis < kAxes; ++axis) {
    const bool split = axis < grid.dimension() && (!through_only || axis == kThroughAxis);
    cells *= grid.cells(axis) * (split ? 2 : 1);
  }
  return cells;
}

/// The three elements of a period's matrix.
std::array<Complexd, 3> elements(const dynamic::AdmittanceMatrix& m) { return {m.y11, m.y12, m.y22}; }

/// The grids a refinement stops at, by the cell limit or the memory left
/// for the solver of one period; none when the next grid may be solved.
std::optional<RefinementEnd> beyond_budget(const Grid& next, const CalculationSettings& settings) {
  if (next.cell_count() > settings.cell_limit) return RefinementEnd::cell_limit;
  const SolverKind kind = grid_solver(settings, next);
  if (solves_rows(kind)) {
    // Each process's rows, within its share of its machine's memory.
    const SolvingProcesses processes;
    const double rows = static_cast<double>(processes.share(next.node_count()).size());
    if (processes.any(kSharedBytesPerRow * rows > kUsableShare * share_of_memory_left(processes))) {
      return RefinementEnd::memory;
    }
    return std::nullopt;
  }
  if (estimated_period_bytes(next.nodes(), kind) > kUsableShare * available_memory_bytes()) {
    return RefinementEnd::memory;
  }
  return std::nullopt;
}

/// The estimated errors of the written grid's matrices from the matrices
/// of every grid solved, each period's relative to its largest element.
/// The finest grid's error is Richardson's estimate; a given grid, the
/// coarser of two, errs by their difference and the finer's error besides.
void estimate_errors(const std::vector<std::vector<dynamic::AdmittanceMatrix>>& history, bool given_grid,
                     GridAccuracy& accuracy) {
  const std::size_t periods = history.front().size();
  accuracy.relative_error.assign(periods, {kInfinity, kInfinity, kInfinity});
  accuracy.u_error_W_per_m2K = kInfinity;
  accuracy.observed_order = 0;
  if (history.size() < 2) return;
  for (std::size_t k = 0; k < periods; ++k) {
    const std::array<Complexd, 3> written = elements(history[accuracy.written][k]);
    const double largest = std::max({std::abs(written[0]), std::abs(written[1]), std::abs(written[2])});
    for (std::size_t e = 0; e < 3; ++e) {
      std::vector<Complexd> series;
      series.reserve(history.size());
      for (const auto& level : history) series.push_back(elements(level[k])[e]);
      double order = 0;
      double error = estimated_error(series, &order);
      if (given_grid) error += std::abs(series[1] - series[0]);
      accuracy.relative_error[k][e] = largest > 0 ? error / largest : error;
      if (k == 0 && e == 1) {
        accuracy.u_error_W_per_m2K = error;
        accuracy.observed_order = order;
      }
    }
  }
}

}  // namespace

double GridAccuracy::largest_relative_error() const {
  double largest = 0;
  for (const std::array<double, 3>& period : relative_error) {
    for (const double error : period) largest = std::max(largest, error);
  }
  return largest;
}

namespace {

/// A section with a length drawn with boxes or rectangles: its grid is
/// divided along all three axes (a layered wall's is one column of cells).
bool solid_grid(const SectionDescription& description) {
  return description.dimension() == kAxes && !description.layered();
}

}  // namespace

double default_accuracy(const SectionDescription& description) {
  return solid_grid(description) ? kDefaultAccuracy3d : kDefaultAccuracy;
}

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
    // The refinement starts a halving before the rule's grid: its second
    // grid is the rule's, and three grids cost little more than two.
    for (std::vector<double>& cells : plan.spacing.cell_m) {
      for (double& cell : cells) cell *= 2;
    }
  }
  plan.refine = plan.source == CellSource::rule || settings.accuracy.has_value();
  plan.target = settings.accuracy.value_or(default_accuracy(description));
  // A three-dimensional grid's third level holds 64 times the first's cells.
  plan.least_grids = solid_grid(description) ? 2 : 3;
  plan.cells = cell_count(plan.outline, plan.spacing);
  return plan;
}

Result<CalculationResults> calculate(const SectionDescription& description, const CalculationSettings& settings,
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
    results.accuracy.relative_error.assign(results.periods.size(), {0.0, 0.0, 0.0});
  }
  if (!needs_grid(description, settings)) return results;

  Grid grid = build_grid(description, plan.outline, plan.spacing);
  results.cells_x = grid.cells(kAlongAxis);
  results.cells_y = grid.cells(kThroughAxis);
  results.cells_z = grid.cells(kLengthAxis);
  CalculationSettings grid_settings = settings;
  if (results.exact) grid_settings.periods_s = {0};  // only the steady field is wanted from the grid
  Result<GridRun> solved = solve_grid(grid, description, grid_settings);
  if (!solved) return solved.problem();
  GridRun run = std::move(solved).value();
  if (results.exact) {
    if (settings.temperature_field) results.field = field_of(grid, run, settings);
    return results;
  }

  // Solve, halve, estimate: until within the target (from the plan's least
  // number of grids where they fit) or the budget stops it; a given grid
  // is halved once.
  GridAccuracy& accuracy = results.accuracy;
  accuracy.target = plan.target;
  accuracy.cell_limit = settings.cell_limit;
  std::vector<std::vector<dynamic::AdmittanceMatrix>> history;
  auto keep = [&](const Grid& solved, const GridRun& level) {
    std::vector<dynamic::AdmittanceMatrix>& matrices = history.emplace_back();
    for (const PeriodResult& period : level.periods) matrices.push_back(period.solved);
    accuracy.grids.push_back({solved.cells(kAlongAxis), solved.cells(kThroughAxis), solved.cells(kLengthAxis),
                              std::abs(level.periods.front().solved.y12.real()), level.balance_error});
  };
  // The written grid's matrices, checks and field.
  auto take = [&](const Grid& solved, GridRun& level) {
    results.cells_x = solved.cells(kAlongAxis);
    results.cells_y = solved.cells(kThroughAxis);
    results.cells_z = solved.cells(kLengthAxis);
    results.balance_error = level.balance_error;
    results.largest_residual = level.residual;
    results.periods = std::move(level.periods);
    accuracy.written = history.size() - 1;
    if (settings.temperature_field) results.field = field_of(solved, level, settings);
  };
  // A budget that stops the halvings after the target was reached ends
  // them as reached.
  auto stopped = [&](RefinementEnd by, std::size_t next_cells) {
    if (history.size() < 2) estimate_errors(history, !plan.refine, accuracy);
    const bool reached = history.size() >= 2 && accuracy.within_target();
    accuracy.end = reached ? RefinementEnd::within_target : by;
    if (!reached) accuracy.next_cells = next_cells;
  };
  keep(grid, run);
  take(grid, run);
  run = GridRun();  // its factors and fields are no longer needed
  Grid current = std::move(grid);
  for (;;) {
    if (history.size() >= 2) {
      estimate_errors(history, !plan.refine, accuracy);
      if (!plan.refine) {
        accuracy.end = RefinementEnd::given_grid;
        break;
      }
    }
    // A halving beyond the cell limit is counted, not made: in three
    // dimensions it would hold eight times the grid's cells.
    const std::size_t next_cells = halved_cell_count(current, description.layered());
    std::optional<Grid> next;
    std::optional<RefinementEnd> stop;
    if (next_cells > settings.cell_limit) {
      stop = RefinementEnd::cell_limit;
    } else {
      next = description.layered() ? halved_through(current) : halved(current);
      stop = beyond_budget(*next, settings);
    }
    const bool enough = history.size() >= 2 && accuracy.within_target();
    if (enough && (history.size() >= plan.least_grids || stop)) {
      accuracy.end = RefinementEnd::within_target;
      break;
    }
    if (stop) {
      stopped(*stop, next_cells);
      break;
    }
    Result<GridRun> finer = solve_grid(*next, description, settings);
    if (!finer) {
      if (finer.problem().kind != Problem::Kind::out_of_memory) return finer.problem();
      stopped(RefinementEnd::memory, next_cells);
      break;
    }
    keep(*next, *finer);
    if (plan.refine) take(*next, *finer);
    current = std::move(*next);
  }
  return results;
}

}  // namespace heatcap::section
