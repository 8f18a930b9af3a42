#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "assembly/system.h"
#include "dynamic/two_port.h"
#include "flows_and_field/section_flows.h"
#include "flows_and_field/temperature_field.h"
#include "grid/grid.h"
#include "section_description/description.h"
#include "solvers/solver_factory.h"

namespace heatcap::section {

/// No grid solved by a run, the halved one of a convergence check included,
/// may hold more cells than this: about 3 GB of factors for one period.
inline constexpr std::size_t kCellLimit = 1000000;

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
  /// Also solve on the grid with every cell halved.
  bool convergence = false;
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
  std::size_t cells = 0;
  /// The finest grid the run solves: `cells`, or four times them with the
  /// convergence check.
  std::size_t finest_cells = 0;
  /// The rule's spacing was made coarser to keep within its budget.
  bool limited_by_budget = false;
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

/// What the check on the halved grid found.
struct ConvergenceReport {
  std::size_t cells = 0, halved_cells = 0;
  std::size_t cells_x = 0, cells_y = 0;
  /// Per period, the largest relative change of an element of the matrix,
  /// |L(h/2) − L(h)| / |L(h/2)| over L11, L12 and L22.
  std::vector<double> largest_change;
  /// The steady state's energy balance, |flow in − flow out| / |flow in|
  /// for unit temperature in environment 1, on both grids.
  double balance_error = 0, halved_balance_error = 0;
};

struct CalculationResults {
  /// True when the matrices come from the layers' closed form.
  bool exact = false;
  /// The grid solved (or the one that carries the temperature field).
  std::size_t cells_x = 0, cells_y = 0;
  std::vector<PeriodResult> periods;
  std::optional<ConvergenceReport> convergence;
  std::optional<TemperatureField> field;
  /// The steady state's energy balance on the grid (0 for the closed form).
  double balance_error = 0;
  /// The largest relative residual ‖(K + iωC) θ − load‖ / ‖load‖ of the
  /// grid's solutions (0 for the closed form).
  double largest_residual = 0;
  /// Empty on success; otherwise why the system could not be solved.
  std::string failure;
};

/// Solves the section for every period. The plan is that of plan_grid for
/// the same description and settings; a run that needs no grid ignores it.
CalculationResults calculate(const SectionDescription& description, const CalculationSettings& settings,
                             const GridPlan& plan);

/// The surface resistances the grid is solved with: none from surface to
/// surface, else those of the building situation.
SurfaceResistances solved_surfaces(const CalculationSettings& settings);

}  // namespace heatcap::section
