#pragma once

#include <Eigen/Core>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "solvers/solver.h"

namespace heatcap::section {

/// When the iterations of MultigridCocg stop.
struct MultigridCocgSettings {
  /// A period's load is solved once its relative residual ‖b − Aθ‖₂ / ‖b‖₂
  /// is below this. The periods' temperatures give only their flows, which
  /// are taken with the adjoint correction (corrected_coupling_flows) and
  /// err by the residual squared: 1e-6 keeps them within 1.4e-10 of the
  /// LU's on the sections of the tests (steel in mineral wool, faces at
  /// imposed temperatures), where the flows taken straight from the
  /// temperatures err by up to 5e-5.
  double tolerance = 1e-6;
  /// The most iterations per load before the solve counts as not converged.
  int most_iterations = 500;
  /// On a three-dimensional grid the hierarchy built for one ω₀
  /// preconditions every period whose ω lies within this factor of ω₀:
  /// for ω = t·ω₀ the field of values of the preconditioned matrix lies on
  /// the segment from 1 to it, whose spread (1 + t²)/t rises only from 2 at
  /// t = 1 to 2.5 at t = 2 or 1/2, while a hierarchy costs as much as a
  /// dozen iterations there. 1 builds one per period, as on every
  /// two-dimensional grid.
  double hierarchy_reach = 2;
  /// On a three-dimensional grid every load starts from the Galerkin
  /// solution on the space of the loads solved before (the real and
  /// imaginary parts of their temperatures, orthonormalised), up to this
  /// many vectors: the periods' fields span few directions, so later
  /// periods start a few digits closer to their solution. 0 starts every
  /// load from zero, as on every two-dimensional grid.
  Eigen::Index recycled_vectors = 48;
  /// The steady state's tolerance, as `tolerance`. Its temperatures are
  /// themselves printed and drawn (surface temperatures, weighting
  /// factors, the pictures): 1e-11 keeps them within 2e-11 of the LU's per
  /// K of environment temperature on the tests' sections, and lies above
  /// the rounding floor of the residual on grids of a million nodes
  /// (1.4e-12 there).
  double steady_tolerance = 1e-11;
};

/// An iterative solver for grids too large to factorise: for every period
/// the complex-symmetric system (K + iωC) θ = b, one load at a time, by the
/// conjugate orthogonal conjugate gradients (COCG: conjugate gradients with
/// the unconjugated bilinear form xᵀy, which A = Aᵀ makes a valid
/// short recurrence), preconditioned by one V-cycle of algebraic multigrid
/// (hypre's BoomerAMG) on the real symmetric positive definite K + ωC. The
/// real preconditioner is applied to the real and imaginary parts apart.
/// For every real x, xᵀ(K + iωC)x = a + ib with a + b = xᵀ(K + ωC)x, a and b
/// ≥ 0: the preconditioned matrix's field of values lies on the segment from
/// 1 to i, never nearer zero than 1/√2, so the iterations stay about as few
/// as those of the steady state for every period. The steady state is the same
/// iteration in real arithmetic: conjugate gradients on K, preconditioned by
/// multigrid on K.
///
/// On a three-dimensional grid (a node with more than four neighbours) the
/// hierarchy takes the settings of seven-point couplings, one hierarchy
/// serves the periods within settings.hierarchy_reach of its ω₀, and each
/// load starts from the Galerkin solution on the earlier solutions (see
/// MultigridCocgSettings); a two-dimensional grid builds a hierarchy per
/// period and starts every load from zero.
///
/// A load whose start already solves it to the tolerance is not iterated,
/// and a period none of whose loads is iterated builds no hierarchy.
/// The iterations start from zero (or that start) and stop when the
/// recurrence's residual is below the tolerance and the true residual,
/// computed then, confirms it; otherwise they restart from the true
/// residual. A load that does not get
/// there within the most iterations, whose recurrence breaks down, or whose
/// true residual stops falling from one restart to the next fails with the
/// period and the residual reached.
///
/// hypre works on MPI's parallel matrices, here on the communicator of the
/// process alone, which owns every row: the first solver of a process
/// starts MPI (as a singleton process without a launcher, unless the
/// program runs under one) and MPI is finalised at exit. hypre keeps global
/// state, so every solve of every MultigridCocg in a process is serialised,
/// and one solver solves the periods one after another
/// (periods_in_parallel() is false). Built only with hypre (HEATCAP_HAVE_HYPRE).
class MultigridCocg : public SectionSolver {
 public:
  explicit MultigridCocg(const MultigridCocgSettings& settings = {});
  ~MultigridCocg() override;
  MultigridCocg(const MultigridCocg&) = delete;
  MultigridCocg& operator=(const MultigridCocg&) = delete;

  /// The nodes row by row: multigrid needs no elimination order.
  std::vector<int> node_order(const Lattice& nodes) const override;

  void prepare(const SectionSystem& system) override;
  Result<SteadySolution> solve_steady() override;
  Result<PeriodSolution> solve_period(double period_s) override;

  /// One period's working memory: the multigrid hierarchy of K + ωC and
  /// the vectors of the iteration and of the solution.
  double period_memory_bytes() const override;
  bool periods_in_parallel() const override { return false; }
  bool iterated() const override { return true; }

  /// The most iterations a load of the last solve took.
  int last_iterations() const { return last_iterations_; }
  /// The multigrid hierarchies built since prepare().
  int hierarchies_built() const { return hierarchies_built_; }

 private:
  class Multigrid;

  /// Builds the hierarchy of K + ωC for a period, or says why it could
  /// not (naming the period).
  Status built_multigrid(double omega, const std::string& period);
  /// The hierarchy for a period of ω, after one of ω `previous` (0: none):
  /// the one there is if it reaches ω, else a new one; or why it could not
  /// be built.
  Status multigrid_for_period(double omega, double previous, const std::string& period);
  /// Whether loads start from the space of earlier solutions.
  bool recycling() const;
  /// The Galerkin solution of a load for ω on that space; empty while it has none.
  Eigen::VectorXcd recycled_start(double omega, const Eigen::Ref<const Eigen::VectorXd>& load) const;
  /// Adds what a solution has outside the space to it, while there is room.
  void recycle(const Eigen::Ref<const Eigen::VectorXd>& solved);

  MultigridCocgSettings settings_;
  const SectionSystem* system_ = nullptr;
  std::unique_ptr<Multigrid> multigrid_;
  /// Whether some node has more than four neighbours: the grid is
  /// three-dimensional, whose settings differ.
  bool three_dimensional_ = false;
  /// The ω₀ of the hierarchy there is (0: K's, or none), and the ω of the
  /// last period solved (0 before the first).
  double built_omega_ = 0, last_omega_ = 0;
  int last_iterations_ = 0;
  int hierarchies_built_ = 0;
  // The space of earlier solutions W (orthonormal, its first recycled_size_
  // columns), WᵀKW and WᵀCW.
  Eigen::MatrixXd recycled_;
  Eigen::Index recycled_size_ = 0;
  Eigen::MatrixXd recycled_stiffness_, recycled_capacity_;
};

}  // namespace heatcap::section
