#pragma once

#include <Eigen/Core>
#include <complex>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "grid/grid.h"
#include "section/discretisation_error.h"
#include "section/section_calculation.h"
#include "section_description/description_reader.h"
#include "section_description/junction_description.h"
#include "solvers/solver_factory.h"

namespace heatcap::section {

/// The cell limit of a three-dimensional junction: that of the plane where
/// the build has the multigrid solver, whose work and memory grow as the
/// cells; else a tenth of it, as a factorisation's fill grows as the cells
/// to the power 4/3 (and one of 100,000 three-dimensional cells takes
/// about a minute with the reference BLAS).
inline std::size_t default_cell_limit_3d() { return multigrid_available() ? kCellLimit : kCellLimit / 10; }

/// A flanking element as the body draws it: its layers from environment A's
/// face to environment B's, the two boundaries' surface resistances (those
/// of the flows) and its length, m.
struct FlankConstruction {
  int environment_a = 0, environment_b = 0;
  double length_m = 0;
  std::vector<Layer> layers;
  double rs_a_m2K_per_W = 0, rs_b_m2K_per_W = 0;
  /// U = 1 / (Rs_a + Σ d/λ + Rs_b), W/(m²K).
  double u_W_per_m2K = 0;
};

/// The junction's outline and flanks, or the first fault of its geometry
/// at its statement: a face on two boundary segments, a segment on which
/// no exposed face lies, an environment without faces, a flank line that
/// does not cross the body from one environment's face to the other's.
struct JunctionCheck {
  SectionOutline outline;
  std::vector<FlankConstruction> flanks;
  /// The area of every environment's faces, m², and the body's volume (m³)
  /// and mass (kg); per metre of the junction's length in two dimensions
  /// (an area per metre is a face's length, a volume per metre the body's
  /// area).
  std::vector<double> face_area_m2;
  /// The area of the exposed faces on every boundary segment, m² (m²/m).
  std::vector<double> boundary_face_area_m2;
  double body_area_m2 = 0, body_mass_kg = 0;
  std::optional<Problem> error;
};

JunctionCheck check_junction(const JunctionDescription& description);

/// The periodic transmittance of a flank from environment to environment,
/// Y12 = −y12 of its layers' transfer matrices with the two surface
/// resistances (U in the steady state), W/(m²K).
std::complex<double> flank_transmittance(const JunctionDescription& description, const FlankConstruction& flank,
                                         double period_s);

struct JunctionSettings {
  /// Period lengths in s, the steady state (0) first.
  std::vector<double> periods_s = {0};
  std::optional<double> cell_m;
  /// Threads for the periods, at most; 0 takes the processors (up to 8).
  unsigned threads = 0;
  /// The finest grid may hold this many cells, a two-dimensional one and a
  /// three-dimensional one.
  std::size_t cell_limit = kCellLimit;
  std::size_t cell_limit_3d = default_cell_limit_3d();
  /// Refinement stops when every steady coupling coefficient's estimated
  /// error is within this fraction of it, every periodic element's within
  /// this fraction of the largest element of its matrix, and every ψ's
  /// within psi_tolerance.
  double coefficient_tolerance = 1e-3;
  double psi_tolerance_W_per_mK = 1e-3;
  /// The solver; automatic takes the LU in the plane and, in three
  /// dimensions, multigrid where built (else the reduced-order model for
  /// the steady state alone, else the LU).
  SolverKind solver = SolverKind::automatic;
};

/// The grid a junction starts from.
struct JunctionPlan {
  JunctionCheck check;
  GridSpacing spacing;
  CellSource source = CellSource::rule;
  std::size_t cells = 0;
  /// The cell limit of the junction's dimension, and how many times the
  /// cells a halving makes (4 in the plane, 8 in three dimensions).
  std::size_t cell_limit = kCellLimit;
  std::size_t halving_factor = 4;
};

/// The starting grid: equal cells of the cell of the command line or of
/// the description, else a fortieth of the drawing's smaller side (of the
/// model's smallest side) and, for the periods, half the smallest
/// penetration depth at the shortest period, made coarser where needed so
/// that the grid and two halvings of it fit the limit. A drawing's cells
/// are equal; a three-dimensional model's own grid is graded, its cells
/// growing from every band edge up to that cell.
JunctionPlan plan_junction(const JunctionDescription& description, const JunctionSettings& settings);

/// A value of the finest grid and its estimated discretisation error.
struct Estimated {
  std::complex<double> value;
  double error = 0;
};

/// ψ of a pair of environments for every period, with its flanks; in three
/// dimensions the point transmittance χ = L − Σ U A − Σ ψ l, W/K, with the
/// linear bridges declared between the pair (their ψ are steady values, so
/// that χ is reported for the steady state).
struct JunctionPsi {
  int environment_a = 0, environment_b = 0;
  std::vector<std::size_t> flanks;
  std::vector<std::size_t> linear_bridges;
  std::vector<Estimated> per_period;
};

/// A surface point of an environment at the stated temperatures.
struct SurfacePoint {
  double theta_C = 0;
  double x_m = 0, y_m = 0, z_m = 0;
  /// θ = Σ g_j θ_j, by environment.
  std::vector<double> g;
};

struct JunctionSurface {
  int environment = 0;
  SurfacePoint lowest, highest;
  /// Their estimated discretisation errors, K, from the series of the
  /// grids; none where the temperatures have surface resistances of their
  /// own (solved on the finest grid alone).
  std::optional<double> lowest_error_K, highest_error_K;
  /// (θ_si − θ_e)/(θ_i − θ_e) of the lowest point against the coldest
  /// environment e; none for the coldest itself.
  std::optional<double> f_rsi;
};

/// One grid of the refinement.
struct JunctionLevel {
  std::size_t cells_x = 0, cells_y = 0, cells_z = 1;
  /// The steady flows' matrix and the steady ψ of every pair with flanks.
  Eigen::MatrixXd steady;
  std::vector<double> steady_psi;
  /// Per environment the lowest and highest surface temperature at the
  /// stated temperatures, °C (NaN without faces); empty where the
  /// temperatures have surface resistances of their own.
  std::vector<double> lowest_C, highest_C;
};

struct JunctionResults {
  std::vector<double> periods_s;
  /// Per period, the flow matrix F of the finest grid (F_ab: from a into
  /// the body for unit amplitude in b; W/(m·K), W/K in three dimensions) and
  /// the estimated error of each element.
  std::vector<Eigen::MatrixXcd> flows;
  std::vector<Eigen::MatrixXd> flow_errors;
  std::vector<FlankConstruction> flanks;
  std::vector<JunctionPsi> psi;
  std::vector<JunctionSurface> surfaces;
  std::vector<JunctionLevel> levels;
  /// The observed order of the steady coefficients (0 with two grids).
  double observed_order = 0;
  /// Every estimate within the tolerances; else the cell limit stopped the refinement.
  bool within_tolerance = false;
  /// The tolerances the estimates were held against (those of the settings).
  double coefficient_tolerance = 0, psi_tolerance_W_per_mK = 0;
  /// The steady flows from the environments at their temperatures, W/m
  /// (W of the whole model in three dimensions), and the balance error |Σ Φ| / max |Φ| (per unit source, the largest).
  std::vector<double> heat_flows_W_per_m;
  double balance_error = 0;
  /// The finest grid and its steady field at the stated temperatures (with
  /// the surface resistances for the temperatures), °C, NaN outside the body.
  Grid grid;
  std::vector<double> node_C;
};

/// Solves the junction on halved grids until within the tolerances or the
/// cell limit; a system that cannot be solved, or a first grid that cannot
/// be halved, gives the problem of why.
Result<JunctionResults> calculate_junction(const JunctionDescription& description, const JunctionSettings& settings,
                                           const JunctionPlan& plan);

}  // namespace heatcap::section
