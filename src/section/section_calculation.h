#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "assembly/system.h"
#include "base/result.h"
#include "dynamic/two_port.h"
#include "flows_and_field/section_flows.h"
#include "flows_and_field/temperature_field.h"
#include "grid/grid.h"
#include "section_description/description.h"
#include "solvers/solver_factory.h"

namespace heatcap::section {

/// No grid solved by a run, the halved ones of its refinement included,
/// may hold more cells than this: about 3 GB of factors for one period.
inline constexpr std::size_t kCellLimit = 1000000;

/// A run on a grid refines it until every matrix element's estimated
/// discretisation error is within this fraction of the largest element of
/// its matrix.
inline constexpr double kDefaultAccuracy = 1e-3;
/// The target of a three-dimensional section's refinement: every halving
/// there multiplies the cells by eight and the factors by about sixteen,
/// so that the third grid of a 0.1 % target seldom fits.
inline constexpr double kDefaultAccuracy3d = 1e-2;

/// The default target of a section's refinement: kDefaultAccuracy, or
/// kDefaultAccuracy3d for a section with a length that is not a layered
/// wall (whose grid is one column of cells however long it is).
double default_accuracy(const SectionDescription& description);

/// What a run computes, apart from the description.
struct CalculationSettings {
  /// Period lengths in s, the steady state (0) first.
  std::vector<double> periods_s = {0};
  /// The surface resistances of the building situation.
  SurfaceResistances surfaces{0.13, 0.13};
  /// Solve without the surface resistances (imposed surface temperatures):
  /// the matrices from surface to surface.
  bool surface_to_surface = false;
  /// Solve a layered wall on the grid too, instead of its closed form.
  bool numeric = false;
  /// The largest cell edge asked for on the command line, m; overrides the
  /// description's.
  std::optional<double> cell_m;
  /// The accuracy target asked for: refine even a grid of a given cell
  /// until every estimated error is within this fraction. Without it the
  /// grid of the cell-size rule is refined to kDefaultAccuracy, and a grid
  /// of a given cell (the description's or the command line's) is solved as
  /// given, its error estimated from one halving.
  std::optional<double> accuracy;
  /// No grid of the run, the halved ones included, holds more cells.
  std::size_t cell_limit = kCellLimit;
  /// The steady temperature field between environments at these
  /// temperatures, °C.
  bool temperature_field = false;
  double theta1_C = 20, theta2_C = 0;
  /// Threads for the periods, at most; 0 takes the processors (up to 8).
  /// Either way no more run than the memory holds.
  unsigned threads = 0;
  /// The solver of the grid's system.
  SolverKind solver = SolverKind::supernodal_lu;
};

/// Where the grid's cell size comes from.
enum class CellSource { rule, description, command_line };

/// The grid a run will solve, before any solving.
struct GridPlan {
  SectionOutline outline;
  GridSpacing spacing;
  CellSource source = CellSource::rule;
  /// The cells of the first grid the run solves.
  std::size_t cells = 0;
  /// The rule's spacing was made coarser to keep within its budget.
  bool limited_by_budget = false;
  /// Halve the grid (a layered wall's through its thickness alone) until
  /// the target is reached (or the cell limit or the memory stops it); else
  /// solve this grid and halve it once for its error. The rule's grid starts with cells twice the rule's, so that
  /// its first halving is the rule's grid.
  bool refine = false;
  double target = kDefaultAccuracy;
  /// A refinement within its target stops after this many grids: three in
  /// the plane, where the third costs little; two in three dimensions,
  /// where it would hold 64 times the cells of the first.
  std::size_t least_grids = 3;
};

/// Does the run need a grid at all: a two-dimensional section, a layered
/// wall solved numerically, or a temperature field.
bool needs_grid(const SectionDescription& description, const CalculationSettings& settings);

GridPlan plan_grid(const SectionDescription& description, const CalculationSettings& settings);

/// One period's result. `solved` is the admittance matrix per m² that the
/// run solved for: from environment to environment with the surface
/// resistances, or from surface to surface without them; `flows` are the
/// flows of the whole section behind it, before the mean of the two
/// off-diagonal elements is taken.
struct PeriodResult {
  double period_s = 0;
  dynamic::AdmittanceMatrix solved;
  SectionFlows flows;
};

/// One grid solved: its size and the steady U it gave.
struct GridLevel {
  std::size_t cells_x = 0, cells_y = 0;
  std::size_t cells_z = 1;  ///< 1 in two dimensions
  double u_W_per_m2K = 0;
  /// The steady energy balance, |flow in − flow out| / |flow in|.
  double balance_error = 0;
};

/// What ended the grids of a run.
enum class RefinementEnd {
  exact,          // the layers' closed form: no grid, no error
  within_target,  // every estimate within the target
  given_grid,     // the grid of the given cell and one halving for its error
  cell_limit,     // the next halving would pass the cell limit
  memory,         // the next halving's factors would not fit the memory left
};

/// The estimated discretisation error of the matrices a run writes, from
/// the grids it solved (halved one after another).
struct GridAccuracy {
  double target = kDefaultAccuracy;
  RefinementEnd end = RefinementEnd::exact;
  std::vector<GridLevel> grids;
  /// The index in `grids` of the grid whose matrices are written: the
  /// finest when refined, the first for a given grid.
  std::size_t written = 0;
  /// Per period, the estimated errors of L11, L12 and L22, each relative to
  /// the largest element of its matrix; infinity where no halving was solved.
  std::vector<std::array<double, 3>> relative_error;
  /// U's estimated error, W/(m²K).
  double u_error_W_per_m2K = 0;
  /// The order observed on the last three grids (the steady L12), 0 when
  /// not observed.
  double observed_order = 0;
  /// The cells of the halving that was not solved (cell limit or memory).
  std::size_t next_cells = 0;
  /// The cell limit of the run (CalculationSettings::cell_limit).
  std::size_t cell_limit = kCellLimit;

  bool within_target() const { return largest_relative_error() <= target; }
  double largest_relative_error() const;
};

struct CalculationResults {
  /// True when the matrices come from the layers' closed form.
  bool exact = false;
  /// The grid solved (or the one that carries the temperature field).
  std::size_t cells_x = 0, cells_y = 0;
  std::size_t cells_z = 1;  ///< 1 in two dimensions
  std::vector<PeriodResult> periods;
  /// The estimated error of the matrices and the grids behind them.
  GridAccuracy accuracy;
  std::optional<TemperatureField> field;
  /// The steady state's energy balance on the grid (0 for the closed form).
  double balance_error = 0;
  /// The largest relative residual ‖(K + iωC) θ − load‖ / ‖load‖ of the
  /// grid's solutions (0 for the closed form).
  double largest_residual = 0;
};

/// Solves the section for every period. The plan is that of plan_grid for
/// the same description and settings; a run that needs no grid ignores it.
/// A system that cannot be solved gives the problem of why.
Result<CalculationResults> calculate(const SectionDescription& description, const CalculationSettings& settings,
                                     const GridPlan& plan);

/// The surface resistances the grid is solved with: none from surface to
/// surface, else those of the building situation.
SurfaceResistances solved_surfaces(const CalculationSettings& settings);

}  // namespace heatcap::section
