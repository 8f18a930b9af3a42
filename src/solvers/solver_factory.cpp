#include "solvers/solver_factory.h"

#include <algorithm>
#include <cmath>

#include "solvers/supernodal_lu.h"
#ifdef HEATCAP_HAVE_CHOLMOD
#include "solvers/reduced_order_model.h"
#endif
#ifdef HEATCAP_HAVE_HYPRE
#include "solvers/multigrid_cocg.h"
#endif

namespace heatcap::section {
namespace {

#if !defined(HEATCAP_HAVE_CHOLMOD) || !defined(HEATCAP_HAVE_HYPRE)
/// What stands for a solver that this build lacks: it solves nothing and
/// says why.
class Unavailable : public SectionSolver {
 public:
  explicit Unavailable(const char* reason) : reason_(reason) {}
  std::vector<int> node_order(const Lattice& nodes) const override {
    std::vector<int> position(nodes.size());
    for (std::size_t k = 0; k < position.size(); ++k) position[k] = static_cast<int>(k);
    return position;
  }
  void prepare(const SectionSystem& /*system*/) override {}
  Result<SteadySolution> solve_steady() override { return bad_input(reason_); }
  Result<PeriodSolution> solve_period(double /*period_s*/) override { return bad_input(reason_); }
  double period_memory_bytes() const override { return 0; }

 private:
  const char* reason_;
};
#endif

}  // namespace

bool reduced_order_available() {
#ifdef HEATCAP_HAVE_CHOLMOD
  return true;
#else
  return false;
#endif
}

bool multigrid_available() {
#ifdef HEATCAP_HAVE_HYPRE
  return true;
#else
  return false;
#endif
}

double estimated_cholesky_bytes_3d(const Lattice& nodes) {
  // c = 6 non-zeros per N^(4/3), each a double with its row index and its
  // share of the working space.
  constexpr double kFill = 6, kBytesPerNonZero = 24;
  return kFill * std::pow(static_cast<double>(nodes.size()), 4.0 / 3.0) * kBytesPerNonZero;
}

SolverKind chosen_solver(SolverKind kind, const Lattice& nodes, double memory_bytes) {
  if (kind != SolverKind::automatic) return kind;
  const bool three_dimensional =
      std::all_of(nodes.extent.begin(), nodes.extent.end(), [](std::size_t n) { return n > 2; });
  if (three_dimensional && reduced_order_available()) {
    if (estimated_cholesky_bytes_3d(nodes) <= memory_bytes || !multigrid_available()) return SolverKind::reduced_order;
    return SolverKind::multigrid_cocg;
  }
  // A grid of one cell along the surfaces (a layered wall) is one-dimensional:
  // its LU is as cheap as a Cholesky factor. (An axis the grid does not
  // have holds one node.)
  const bool one_dimensional =
      std::any_of(nodes.extent.begin(), nodes.extent.end(), [](std::size_t n) { return n == 2; });
  return !one_dimensional && reduced_order_available() ? SolverKind::reduced_order : SolverKind::supernodal_lu;
}

std::unique_ptr<SectionSolver> make_solver(SolverKind kind) {
  if (kind == SolverKind::multigrid_cocg) {
#ifdef HEATCAP_HAVE_HYPRE
    return std::make_unique<MultigridCocg>();
#else
    return std::make_unique<Unavailable>("this build has no multigrid solver (it was built without hypre)");
#endif
  }
  if (kind == SolverKind::supernodal_lu || (kind == SolverKind::automatic && !reduced_order_available())) {
    return std::make_unique<SupernodalLu<>>();
  }
#ifdef HEATCAP_HAVE_CHOLMOD
  return std::make_unique<ReducedOrderModel>();
#else
  return std::make_unique<Unavailable>("this build has no reduced-order model (it was built without CHOLMOD)");
#endif
}

}  // namespace heatcap::section
