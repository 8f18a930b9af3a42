#include "section/junction_calculation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <tuple>

#include "assembly/junction_system.h"
#include "dynamic/two_port.h"
#include "flows_and_field/junction_flows.h"
#include "grid/cell_size_rule.h"
#include "grid/junction_outline.h"
#include "section_description/description_words.h"
#include "solvers/solver_factory.h"

namespace heatcap::section {
namespace {

using Complexd = std::complex<double>;
constexpr unsigned kMostThreads = 8;
constexpr std::size_t kMostLevels = 7;
/// The default grid of a three-dimensional junction: cells of an eighth of
/// the band's cell at every band edge, each next one at most 1.3 times the
/// one before. The field is steepest at the material interfaces and the
/// ends of the boundaries, all of them band edges; grading towards the
/// model's own faces too keeps the exterior face fine where ISO 10211 case
/// 4 has its warmest point. Of the ratios 1.2 to 2 measured on cases 3 and
/// 4, 1.3 keeps case 3's lowest temperatures closest and case 4 within its
/// tolerances with an honest estimate.
constexpr Grading kJunctionGrading{1.0 / 8, 1.3};

std::string environment_name(const JunctionDescription& d, int e) {
  return "'" + d.environments[static_cast<std::size_t>(e)].name + "'";
}

/// A drawn thing's first and last edge along each axis, m.
template <typename Drawn>
std::array<std::pair<double, double>, kAxes> edges_of(const Drawn& d) {
  return {std::pair{d.x0_m, d.x1_m}, std::pair{d.y0_m, d.y1_m}, std::pair{d.z0_m, d.z1_m}};
}

/// The environment and surface resistance of the boundary that holds the
/// point `at` of a face across `normal_axis`.
std::optional<std::pair<int, double>> boundary_at(const JunctionDescription& d, std::size_t normal_axis,
                                                  const std::array<double, kAxes>& at) {
  const double tolerance = 1e-9 * std::max({d.width_m, d.height_m, d.length_m});
  for (const JunctionBoundary& b : d.boundaries) {
    if (b.normal_axis() != normal_axis) continue;
    const auto edges = edges_of(b);
    bool holds = std::abs(edges[normal_axis].first - at[normal_axis]) <= tolerance;
    for (std::size_t axis = 0; axis < d.dimension() && holds; ++axis) {
      if (axis == normal_axis) continue;
      holds = at[axis] >= edges[axis].first - tolerance && at[axis] <= edges[axis].second + tolerance;
    }
    if (holds) return std::pair{b.environment, b.rs_m2K_per_W};
  }
  return std::nullopt;
}

/// The axes on which a flank's line is fixed, with its positions on them.
std::vector<std::pair<std::size_t, double>> fixed_axes(const JunctionFlank& flank) {
  std::vector<std::pair<std::size_t, double>> fixed = {{flank.axis, flank.at_m}};
  if (flank.second_axis) fixed.emplace_back(*flank.second_axis, flank.second_at_m);
  return fixed;
}

/// The band of the outline that holds a position along an axis (the band
/// after it where the position is a line).
std::size_t band_at(const SectionOutline& outline, std::size_t axis, double position) {
  const std::vector<double>& lines = outline.lines_m[axis];
  std::size_t band = 0;
  while (band + 2 < lines.size() && lines[band + 1] <= position) ++band;
  return band;
}

std::optional<FlankConstruction> flank_of(const JunctionDescription& d, const SectionOutline& outline,
                                          const JunctionFlank& flank) {
  // The line runs along `along` through the bands of its fixed positions.
  const std::size_t along = flank.along();
  const std::vector<double>& steps = outline.lines_m[along];
  LatticePoint line_band{};
  std::array<double, kAxes> point{};
  for (const auto& [axis, at] : fixed_axes(flank)) {
    line_band[axis] = band_at(outline, axis, at);
    point[axis] = at;
  }
  auto material = [&](std::size_t k) {
    LatticePoint at = line_band;
    at[along] = k;
    return outline.material_at(at);
  };
  auto boundary_here = [&](double position) {
    point[along] = position;
    return boundary_at(d, along, point);
  };
  FlankConstruction result;
  std::size_t k = 0;
  const std::size_t count = steps.size() - 1;
  while (k < count) {
    if (!in_body(material(k))) {
      ++k;
      continue;
    }
    std::size_t end = k;
    while (end < count && in_body(material(end))) ++end;
    const auto low = boundary_here(steps[k]);
    const auto high = boundary_here(steps[end]);
    if (low && high) {
      const bool forward = low->first == flank.environment_a && high->first == flank.environment_b;
      const bool backward = low->first == flank.environment_b && high->first == flank.environment_a;
      if (forward || backward) {
        for (std::size_t m = k; m < end; ++m) {
          const double thickness = steps[m + 1] - steps[m];
          if (!result.layers.empty() && result.layers.back().material == material(m)) {
            result.layers.back().thickness_m += thickness;
          } else {
            result.layers.push_back({material(m), thickness});
          }
        }
        if (backward) std::reverse(result.layers.begin(), result.layers.end());
        result.environment_a = flank.environment_a;
        result.environment_b = flank.environment_b;
        result.length_m = flank.length_m;
        result.rs_a_m2K_per_W = forward ? low->second : high->second;
        result.rs_b_m2K_per_W = forward ? high->second : low->second;
        double r = result.rs_a_m2K_per_W + result.rs_b_m2K_per_W;
        for (const Layer& layer : result.layers) {
          r += layer.thickness_m / d.materials[static_cast<std::size_t>(layer.material)].conductivity_W_per_mK;
        }
        result.u_W_per_m2K = 1 / r;
        return result;
      }
    }
    k = end;
  }
  return std::nullopt;
}

bool same_materials_across(const SectionOutline& outline, const JunctionFlank& flank) {
  // A flank on a line of the outline must see one construction on both
  // sides of it, along the whole of the line.
  const std::size_t along = flank.along();
  const std::vector<std::pair<std::size_t, double>> fixed = fixed_axes(flank);
  for (const auto& [across, at] : fixed) {
    const std::vector<double>& lines = outline.lines_m[across];
    const double tolerance = 1e-9 * lines.back();
    LatticePoint after{};
    for (const auto& [other, other_at] : fixed) {
      if (other != across) after[other] = band_at(outline, other, other_at);
    }
    for (std::size_t m = 1; m + 1 < lines.size(); ++m) {
      if (std::abs(lines[m] - at) > tolerance) continue;
      after[across] = m;
      for (std::size_t k = 0; k < outline.bands(along); ++k) {
        after[along] = k;
        if (outline.material_at(Lattice::step(after, across, -1)) != outline.material_at(after)) return false;
      }
    }
  }
  return true;
}

/// A part of the body that no face on a boundary touches: its
/// temperatures would be undetermined. The parts are the body's cells
/// joined through the nodes they share (corners too, as the nodes' balances
/// join them); the fault is at the statement that painted the part's first
/// cell, with the part's extent.
std::optional<Problem> untied_part(const JunctionDescription& d, const Grid& bands,
                                   const std::vector<ExposedFace>& faces, const FaceBoundaries& on) {
  const Lattice nodes = bands.nodes(), cells = bands.cells();
  std::vector<std::size_t> parent(nodes.size());
  std::iota(parent.begin(), parent.end(), std::size_t{0});
  auto root = [&parent](std::size_t k) {
    while (parent[k] != k) k = parent[k] = parent[parent[k]];
    return k;
  };
  auto join = [&](std::size_t a, std::size_t b) { parent[root(b)] = root(a); };
  auto body = [&](std::size_t cell) { return in_body(bands.cell_material[cell]); };
  // A body cell joins its corners: the nodes one step up along any set of axes.
  const std::size_t dimension = bands.dimension();
  const std::size_t corners = std::size_t{1} << dimension;
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (!body(c)) continue;
    const LatticePoint cell = cells.point(c);
    const std::size_t first = nodes.flat(cell);
    for (std::size_t corner = 1; corner < corners; ++corner) {
      LatticePoint node = cell;
      for (std::size_t axis = 0; axis < dimension; ++axis) node[axis] += (corner >> axis) & 1;
      join(first, nodes.flat(node));
    }
  }
  std::vector<char> tied(parent.size(), 0);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    if (on.boundary_of_face[f] >= 0) tied[root(faces[f].nodes[0])] = 1;
  }
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const LatticePoint cell = cells.point(c);
    if (!body(c) || tied[root(nodes.flat(cell))]) continue;
    const std::size_t part = root(nodes.flat(cell));
    // The part's extent: its cells all come at or after its first one.
    std::array<double, kAxes> low{}, high{}, middle{};
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      const std::vector<double>& lines = bands.lines_m[axis];
      low[axis] = lines[cell[axis]];
      high[axis] = lines[cell[axis] + 1];
      middle[axis] = (lines[cell[axis]] + lines[cell[axis] + 1]) / 2;
    }
    for (std::size_t o = c; o < cells.size(); ++o) {
      const LatticePoint other = cells.point(o);
      if (!body(o) || root(nodes.flat(other)) != part) continue;
      for (std::size_t axis = 0; axis < dimension; ++axis) {
        low[axis] = std::min(low[axis], bands.lines_m[axis][other[axis]]);
        high[axis] = std::max(high[axis], bands.lines_m[axis][other[axis] + 1]);
      }
    }
    // The last rectangle (box) over the first cell's centre, else the fill.
    SourcePosition painted = d.fill_position;
    for (auto p = d.paints.rbegin(); p != d.paints.rend(); ++p) {
      const auto edges = edges_of(*p);
      bool over = true;
      for (std::size_t axis = 0; axis < dimension; ++axis) {
        over = over && edges[axis].first <= middle[axis] && middle[axis] <= edges[axis].second;
      }
      if (over) {
        if (in_body(p->material)) painted = p->position;
        break;
      }
    }
    std::string extent;
    for (std::size_t axis = 0; axis < dimension; ++axis) {
      extent += std::string(axis ? ", " : "") + "xyz"[axis] + " " + number_text(low[axis]) + " to " +
                number_text(high[axis]) + " m";
    }
    return bad_input_at(painted, "the part of the body within " + extent +
                                     " lies on no boundary: its temperatures are undetermined; tie one "
                                     "of its faces to an environment or take it out with a void");
  }
  return std::nullopt;
}

double shortest_period(const std::vector<double>& periods_s) {
  double shortest = 0;
  for (const double period : periods_s) {
    if (period > 0 && (shortest == 0 || period < shortest)) shortest = period;
  }
  return shortest;
}

/// The solver of a grid: an LU factorisation per period in the plane; in
/// three dimensions, whose factorisations fill as the nodes to the power
/// 4/3, conjugate gradients preconditioned by multigrid where the build has
/// hypre, else CHOLMOD's Cholesky factorisation for the steady state alone
/// where it has that, else the LU.
SolverKind junction_solver(const Grid& grid, const JunctionSettings& settings, bool steady_only) {
  if (settings.solver != SolverKind::automatic) return settings.solver;
  if (grid.dimension() < 3) return SolverKind::supernodal_lu;
  if (multigrid_available()) return SolverKind::multigrid_cocg;
  const bool steady = steady_only || std::all_of(settings.periods_s.begin(), settings.periods_s.end(),
                                                 [](double period) { return period == 0; });
  return steady && reduced_order_available() ? SolverKind::reduced_order : SolverKind::supernodal_lu;
}

/// The flows of a solver's solutions: with the adjoint correction where
/// they are iterated to a tolerance.
Eigen::MatrixXcd solved_flows(const SectionSolver& solver, const JunctionSystem& system, double period_s,
                              const Eigen::MatrixXcd& temperatures) {
  return solver.iterated() ? corrected_junction_flows(system, period_s, temperatures)
                           : junction_flows(system, period_s, temperatures);
}

/// One grid's solutions: the flow matrices of the periods and the steady solution.
struct LevelRun {
  std::vector<Eigen::MatrixXcd> flows;
  JunctionSystem system;
  Eigen::MatrixXd steady;
};

Result<LevelRun> solve_level(const Grid& grid, const JunctionDescription& d, const JunctionSettings& settings,
                             BoundaryResistance resistance, bool steady_only) {
  LevelRun run;
  const SolverKind kind = junction_solver(grid, settings, steady_only);
  const std::unique_ptr<SectionSolver> solver = make_solver(kind);
  run.system =
      assemble_junction(grid, d.boundaries, d.environments.size(), resistance, solver->node_order(grid.nodes()));
  solver->prepare(run.system.system);
  Result<SteadySolution> steady = solver->solve_steady();
  if (!steady) return steady.problem();
  run.steady = std::move(steady->temperatures);
  if (steady_only) return run;
  run.flows.resize(settings.periods_s.size());
  std::vector<std::size_t> periodic;
  for (std::size_t k = 0; k < settings.periods_s.size(); ++k) {
    if (settings.periods_s[k] > 0) {
      periodic.push_back(k);
    } else {
      run.flows[k] = solved_flows(*solver, run.system, 0, run.steady.cast<Complexd>());
    }
  }
  std::atomic<std::size_t> next{0};
  std::mutex failure_lock;
  std::optional<Problem> failure;
  auto work = [&](SectionSolver& own) {
    for (std::size_t n = next++; n < periodic.size(); n = next++) {
      const double period = settings.periods_s[periodic[n]];
      const Result<PeriodSolution> solved = own.solve_period(period);
      if (!solved) {
        const std::lock_guard<std::mutex> guard(failure_lock);
        failure = solved.problem();
        return;
      }
      run.flows[periodic[n]] = solved_flows(own, run.system, period, solved->temperatures);
    }
  };
  unsigned workers = settings.threads;
  if (workers == 0) workers = std::clamp(std::thread::hardware_concurrency(), 1U, kMostThreads);
  const double fit = std::floor(2.5 * 1024 * 1024 * 1024 / std::max(solver->period_memory_bytes(), 1.0));
  workers = static_cast<unsigned>(std::clamp(fit, 1.0, static_cast<double>(workers)));
  workers = static_cast<unsigned>(std::min<std::size_t>(workers, std::max<std::size_t>(periodic.size(), 1)));
  if (!solver->periods_in_parallel()) workers = 1;
  std::vector<std::thread> threads;
  for (unsigned w = 1; w < workers; ++w) {
    threads.emplace_back([&] {
      const std::unique_ptr<SectionSolver> own = make_solver(kind);
      own->prepare(run.system.system);
      work(*own);
    });
  }
  work(*solver);
  for (std::thread& thread : threads) thread.join();
  if (failure) return *std::move(failure);
  return run;
}

/// The flank sums Σ l_j Y12,j of every pair with flanks, per period (in
/// three dimensions Σ A_j Y12,j and the declared bridges' Σ ψ_k l_k).
std::vector<std::vector<Complexd>> flank_sums(const JunctionDescription& d,
                                              const std::vector<FlankConstruction>& flanks,
                                              const std::vector<JunctionPsi>& pairs,
                                              const std::vector<double>& periods_s) {
  std::vector<std::vector<Complexd>> sums(pairs.size(), std::vector<Complexd>(periods_s.size(), 0.0));
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    for (std::size_t t = 0; t < periods_s.size(); ++t) {
      for (const std::size_t f : pairs[p].flanks) {
        sums[p][t] += flanks[f].length_m * flank_transmittance(d, flanks[f], periods_s[t]);
      }
      for (const std::size_t l : pairs[p].linear_bridges) {
        sums[p][t] += d.linear_bridges[l].psi_W_per_mK * d.linear_bridges[l].length_m;
      }
    }
  }
  return sums;
}

Complexd coupling(const Eigen::MatrixXcd& flows, int a, int b) { return -(flows(a, b) + flows(b, a)) / 2.0; }

/// The lowest and highest surface temperature of every environment on a
/// grid at the stated temperatures, °C; NaN for an environment without faces.
std::pair<std::vector<double>, std::vector<double>> surface_extremes(const LevelRun& run,
                                                                     const Eigen::VectorXd& theta) {
  const std::size_t count = run.system.surface_nodes.size();
  std::vector<double> lowest(count, std::numeric_limits<double>::quiet_NaN()), highest = lowest;
  for (std::size_t e = 0; e < count; ++e) {
    for (const std::size_t k : run.system.surface_nodes[e]) {
      const double t = node_weights(run.system, run.steady, k).dot(theta);
      if (!(t >= lowest[e])) lowest[e] = t;
      if (!(t <= highest[e])) highest[e] = t;
    }
  }
  return {lowest, highest};
}

}  // namespace

JunctionCheck check_junction(const JunctionDescription& d) {
  JunctionCheck check;
  check.outline = junction_outline(d);
  const Grid bands =
      junction_grid(d, check.outline, uniform_spacing(check.outline, std::numeric_limits<double>::infinity()));
  const std::vector<ExposedFace> faces = exposed_faces(bands);
  const FaceBoundaries on = face_boundaries(bands, faces, d.boundaries);
  if (on.overlapping >= 0) {
    check.error = bad_input_at(d.boundaries[static_cast<std::size_t>(on.overlapping)].position,
                               "the segment lies on faces that the boundary on line " +
                                   std::to_string(d.boundaries[static_cast<std::size_t>(on.overlapped)].position.line) +
                                   " already holds");
    return check;
  }
  if (on.unused >= 0) {
    check.error = bad_input_at(d.boundaries[static_cast<std::size_t>(on.unused)].position,
                               "no exposed face of the body lies on the segment");
    return check;
  }
  std::vector<char> has_faces(d.environments.size(), 0);
  check.face_area_m2.assign(d.environments.size(), 0.0);
  check.boundary_face_area_m2.assign(d.boundaries.size(), 0.0);
  for (std::size_t f = 0; f < faces.size(); ++f) {
    const int b = on.boundary_of_face[f];
    if (b < 0) continue;
    const auto e = static_cast<std::size_t>(d.boundaries[static_cast<std::size_t>(b)].environment);
    has_faces[e] = 1;
    check.face_area_m2[e] += faces[f].area_m2;
    check.boundary_face_area_m2[static_cast<std::size_t>(b)] += faces[f].area_m2;
  }
  const Lattice band_cells = check.outline.band_cells();
  for (std::size_t k = 0; k < band_cells.size(); ++k) {
    const int m = check.outline.material[k];
    if (!in_body(m)) continue;
    const LatticePoint band = band_cells.point(k);
    double area = 1;
    for (std::size_t axis = 0; axis < check.outline.dimension(); ++axis) {
      const std::vector<double>& lines = check.outline.lines_m[axis];
      area *= lines[band[axis] + 1] - lines[band[axis]];
    }
    check.body_area_m2 += area;
    check.body_mass_kg += area * d.materials[static_cast<std::size_t>(m)].density_kg_per_m3;
  }
  // An environment without faces, or a flank between environments of
  // which one has none: whichever statement comes first in the file.
  const std::string no_face = " has no face: no boundary ties an exposed face of the body to it";
  std::optional<Problem> faceless;
  auto keep_earlier = [&faceless](Problem error) {
    if (!faceless || error.position->line < faceless->position->line) faceless = std::move(error);
  };
  for (std::size_t e = 0; e < d.environments.size(); ++e) {
    if (!has_faces[e]) {
      keep_earlier(bad_input_at(d.environments[e].position,
                                "environment " + environment_name(d, static_cast<int>(e)) + no_face));
    }
  }
  for (const JunctionFlank& flank : d.flanks) {
    for (const int e : {flank.environment_a, flank.environment_b}) {
      if (!has_faces[static_cast<std::size_t>(e)]) {
        keep_earlier(bad_input_at(flank.position, "the flank's environment " + environment_name(d, e) + no_face));
        break;
      }
    }
  }
  if (faceless) {
    check.error = faceless;
    return check;
  }
  if (std::optional<Problem> untied = untied_part(d, bands, faces, on)) {
    check.error = std::move(untied);
    return check;
  }
  for (const JunctionFlank& flank : d.flanks) {
    std::string line;
    for (const auto& [axis, at] : fixed_axes(flank)) {
      line += std::string(line.empty() ? "" : ", ") + "xyz"[axis] + " = " + number_text(at);
    }
    if (!same_materials_across(check.outline, flank)) {
      check.error = bad_input_at(flank.position, "the flank line " + line +
                                                     " lies on an edge between different materials; move it "
                                                     "into the flanking element");
      return check;
    }
    const std::optional<FlankConstruction> construction = flank_of(d, check.outline, flank);
    if (!construction) {
      check.error = bad_input_at(flank.position, "the flank line " + line + " does not cross the body from a face to " +
                                                     environment_name(d, flank.environment_a) + " to a face to " +
                                                     environment_name(d, flank.environment_b));
      return check;
    }
    check.flanks.push_back(*construction);
  }
  return check;
}

Complexd flank_transmittance(const JunctionDescription& d, const FlankConstruction& flank, double period_s) {
  dynamic::TransferMatrix z = dynamic::resistance_transfer(flank.rs_a_m2K_per_W);
  for (const Layer& layer : flank.layers) {
    const Material& m = d.materials[static_cast<std::size_t>(layer.material)];
    z = dynamic::homogeneous_layer_transfer(layer.thickness_m, m.conductivity_W_per_mK, m.density_kg_per_m3,
                                            m.specific_heat_J_per_kgK, period_s) *
        z;
  }
  z = dynamic::resistance_transfer(flank.rs_b_m2K_per_W) * z;
  return -dynamic::admittance(z).y12;
}

JunctionPlan plan_junction(const JunctionDescription& d, const JunctionSettings& settings) {
  JunctionPlan plan;
  plan.check = check_junction(d);
  if (plan.check.error) return plan;
  const SectionOutline& outline = plan.check.outline;
  const bool three_d = d.dimension() == 3;
  plan.cell_limit = three_d ? settings.cell_limit_3d : settings.cell_limit;
  plan.halving_factor = std::size_t{1} << d.dimension();
  // A three-dimensional junction's own grid grows from every band edge; a
  // cell the user gives is taken as it is, in equal cells.
  bool graded = false;
  auto spaced = [&](double c) {
    return graded ? graded_spacing(outline, c, kJunctionGrading) : uniform_spacing(outline, c);
  };
  double cell = 0;
  if (settings.cell_m) {
    plan.source = CellSource::command_line;
    cell = *settings.cell_m;
  } else if (d.cell_m) {
    plan.source = CellSource::description;
    cell = *d.cell_m;
  } else {
    graded = three_d;
    const double smallest = three_d ? std::min({d.width_m, d.height_m, d.length_m}) : std::min(d.width_m, d.height_m);
    cell = smallest / 40;
    const double shortest = shortest_period(settings.periods_s);
    if (shortest > 0) {
      for (const Material& m : d.materials) cell = std::min(cell, penetration_depth(m, shortest) / 2);
    }
    // The grid and two halvings of it within the limit; a drawing whose
    // edges alone give more cells keeps one cell per band (the cell of its
    // larger side, at the edges too where graded), and the run reports the
    // grid beyond the limit. A three-dimensional grid is coarsened in finer
    // steps: its cells grow as the cube of the steps.
    const double largest = std::max({d.width_m, d.height_m, d.length_m});
    const double coarsest = graded ? largest / kJunctionGrading.edge_fraction : largest;
    const std::size_t most = plan.cell_limit / (plan.halving_factor * plan.halving_factor);
    const double step = three_d ? 1.05 : 1.25;
    while (cell < coarsest && cell_count(outline, spaced(cell)) > most) {
      cell = std::min(cell * step, coarsest);
    }
  }
  plan.spacing = spaced(cell);
  plan.cells = cell_count(outline, plan.spacing);
  return plan;
}

Result<JunctionResults> calculate_junction(const JunctionDescription& d, const JunctionSettings& settings,
                                           const JunctionPlan& plan) {
  JunctionResults results;
  results.periods_s = settings.periods_s;
  results.coefficient_tolerance = settings.coefficient_tolerance;
  results.psi_tolerance_W_per_mK = settings.psi_tolerance_W_per_mK;
  results.flanks = plan.check.flanks;
  const auto count = static_cast<Eigen::Index>(d.environments.size());
  // The pairs with flanks, in the order of their first flank, then those
  // with linear bridges alone.
  auto pair_of = [&results](int a, int b) {
    if (a > b) std::swap(a, b);
    auto pair = std::find_if(results.psi.begin(), results.psi.end(),
                             [&](const JunctionPsi& p) { return p.environment_a == a && p.environment_b == b; });
    if (pair == results.psi.end()) {
      results.psi.push_back({a, b, {}, {}, {}});
      pair = results.psi.end() - 1;
    }
    return pair;
  };
  for (std::size_t f = 0; f < results.flanks.size(); ++f) {
    pair_of(results.flanks[f].environment_a, results.flanks[f].environment_b)->flanks.push_back(f);
  }
  for (std::size_t l = 0; l < d.linear_bridges.size(); ++l) {
    pair_of(d.linear_bridges[l].environment_a, d.linear_bridges[l].environment_b)->linear_bridges.push_back(l);
  }
  const std::vector<std::vector<Complexd>> sums = flank_sums(d, results.flanks, results.psi, settings.periods_s);

  Eigen::VectorXd theta(count);
  for (Eigen::Index e = 0; e < count; ++e) theta[e] = d.environments[static_cast<std::size_t>(e)].theta_C;
  // The surface temperatures, with the surface resistances for them: where
  // those are the flows', every grid's own give their series and errors.
  const bool own_resistances = std::any_of(d.boundaries.begin(), d.boundaries.end(), [](const JunctionBoundary& b) {
    return b.rs_temperature_m2K_per_W.has_value();
  });

  // Solve, halve, estimate, until within the tolerances or the limit.
  std::vector<std::vector<Eigen::MatrixXcd>> history;
  Grid grid = junction_grid(d, plan.check.outline, plan.spacing);
  LevelRun finest;
  for (;;) {
    Result<LevelRun> solved = solve_level(grid, d, settings, BoundaryResistance::flows, false);
    if (!solved) return solved.problem();
    LevelRun run = std::move(solved).value();
    JunctionLevel level;
    level.cells_x = grid.cells(kAlongAxis);
    level.cells_y = grid.cells(kThroughAxis);
    level.cells_z = grid.cells(kLengthAxis);
    level.steady = run.flows[0].real();
    for (std::size_t p = 0; p < results.psi.size(); ++p) {
      level.steady_psi.push_back(
          (coupling(run.flows[0], results.psi[p].environment_a, results.psi[p].environment_b) - sums[p][0]).real());
    }
    if (!own_resistances) std::tie(level.lowest_C, level.highest_C) = surface_extremes(run, theta);
    results.levels.push_back(level);
    history.push_back(run.flows);
    finest = std::move(run);
    const bool affordable = grid.cell_count() * plan.halving_factor <= plan.cell_limit && history.size() < kMostLevels;
    if (history.size() >= 2) {
      // Estimate every element and ψ.
      results.within_tolerance = true;
      results.flow_errors.assign(settings.periods_s.size(), Eigen::MatrixXd::Zero(count, count));
      results.observed_order = 0;
      for (std::size_t t = 0; t < settings.periods_s.size(); ++t) {
        const double largest = history.back()[t].cwiseAbs().maxCoeff();
        for (Eigen::Index a = 0; a < count; ++a) {
          for (Eigen::Index b = 0; b < count; ++b) {
            std::vector<Complexd> series;
            series.reserve(history.size());
            for (const auto& flows : history) series.push_back(flows[t](a, b));
            double order = 0;
            const double error = estimated_error(series, &order);
            results.flow_errors[t](a, b) = error;
            if (t == 0 && a != b) results.observed_order = std::max(results.observed_order, order);
            const double scale = settings.periods_s[t] > 0 ? largest : std::abs(series.back());
            if (error > settings.coefficient_tolerance * scale) results.within_tolerance = false;
          }
        }
        // χ of a three-dimensional junction is a steady value.
        for (std::size_t p = 0; p < results.psi.size() && (t == 0 || d.dimension() == 2); ++p) {
          std::vector<Complexd> series;
          series.reserve(history.size());
          for (const auto& flows : history) {
            series.push_back(coupling(flows[t], results.psi[p].environment_a, results.psi[p].environment_b) -
                             sums[p][t]);
          }
          if (estimated_error(series) > settings.psi_tolerance_W_per_mK) results.within_tolerance = false;
        }
      }
      const bool three_wanted = history.size() < 3 && affordable;
      if ((results.within_tolerance && !three_wanted) || !affordable) break;
    } else if (!affordable) {
      return bad_input("the grid cannot be halved within the limit of " + std::to_string(plan.cell_limit) +
                       " cells to estimate its error");
    }
    grid = halved(grid);
  }

  // The finest grid's results.
  results.flows = history.back();
  for (JunctionPsi& pair : results.psi) {
    for (std::size_t t = 0; t < settings.periods_s.size(); ++t) {
      std::vector<Complexd> series;
      series.reserve(history.size());
      const auto p = static_cast<std::size_t>(&pair - results.psi.data());
      for (const auto& flows : history) {
        series.push_back(coupling(flows[t], pair.environment_a, pair.environment_b) - sums[p][t]);
      }
      pair.per_period.push_back({series.back(), estimated_error(series)});
    }
  }
  const Eigen::MatrixXd steady = results.flows[0].real();
  const Eigen::VectorXd phi = steady * theta;
  results.heat_flows_W_per_m.assign(phi.data(), phi.data() + phi.size());
  double worst = 0;
  for (Eigen::Index s = 0; s < count; ++s) {
    worst = std::max(worst, std::abs(steady.col(s).sum()) / std::max(steady.col(s).cwiseAbs().maxCoeff(), 1e-300));
  }
  results.balance_error = worst;

  LevelRun temperatures;
  const LevelRun* field = &finest;
  if (own_resistances) {
    Result<LevelRun> solved = solve_level(grid, d, settings, BoundaryResistance::temperatures, true);
    if (!solved) return solved.problem();
    temperatures = std::move(solved).value();
    field = &temperatures;
  }
  const Lattice nodes = grid.nodes();
  results.node_C.assign(nodes.size(), std::numeric_limits<double>::quiet_NaN());
  for (std::size_t k = 0; k < nodes.size(); ++k) {
    if (field->system.body_node[k]) results.node_C[k] = node_weights(field->system, field->steady, k).dot(theta);
  }
  Eigen::Index coldest = 0;
  theta.minCoeff(&coldest);
  for (std::size_t e = 0; e < d.environments.size(); ++e) {
    const std::vector<std::size_t>& list = field->system.surface_nodes[e];
    if (list.empty()) continue;
    JunctionSurface surface;
    surface.environment = static_cast<int>(e);
    std::size_t low = list[0], high = list[0];
    for (const std::size_t k : list) {
      if (results.node_C[k] < results.node_C[low]) low = k;
      if (results.node_C[k] > results.node_C[high]) high = k;
    }
    auto point = [&](std::size_t k) {
      const Eigen::VectorXd g = node_weights(field->system, field->steady, k);
      const LatticePoint at = nodes.point(k);
      const double z = grid.dimension() == 3 ? grid.lines_m[kLengthAxis][at[kLengthAxis]] : 0;
      return SurfacePoint{results.node_C[k], grid.lines_m[kAlongAxis][at[kAlongAxis]],
                          grid.lines_m[kThroughAxis][at[kThroughAxis]], z,
                          std::vector<double>(g.data(), g.data() + g.size())};
    };
    surface.lowest = point(low);
    surface.highest = point(high);
    if (!own_resistances && results.levels.size() >= 2) {
      std::vector<Complexd> lows, highs;
      for (const JunctionLevel& level : results.levels) {
        lows.emplace_back(level.lowest_C[e]);
        highs.emplace_back(level.highest_C[e]);
      }
      surface.lowest_error_K = estimated_error(lows);
      surface.highest_error_K = estimated_error(highs);
    }
    const double span = theta[static_cast<Eigen::Index>(e)] - theta[coldest];
    if (static_cast<Eigen::Index>(e) != coldest && span != 0) {
      surface.f_rsi = (surface.lowest.theta_C - theta[coldest]) / span;
    }
    results.surfaces.push_back(surface);
  }
  results.grid = std::move(grid);
  return results;
}

}  // namespace heatcap::section
