#include "solvers/solver_factory.h"

#include <algorithm>
#include <array>
#include <compare>
#include <map>
#include <string>

#include "solvers/supernodal_lu.h"
#ifdef HEATCAP_HAVE_CHOLMOD
#include "solvers/reduced_order_model.h"
#endif
#ifdef HEATCAP_HAVE_HYPRE
#include "solvers/multigrid_cocg.h"
#endif
#ifdef HEATCAP_HAVE_PETSC
#include "solvers/mpi_processes.h"
#include "solvers/petsc_krylov.h"
#endif

namespace heatcap::section {
namespace {

#if !defined(HEATCAP_HAVE_CHOLMOD) || !defined(HEATCAP_HAVE_HYPRE) || !defined(HEATCAP_HAVE_PETSC)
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

namespace {

/// A box of nodes of a nested dissection: its extent along every axis, and
/// how many of its two sides along every axis are separators of the boxes
/// around it (the grid's own faces are not).
struct DissectedBox {
  std::array<std::size_t, kAxes> length{};
  std::array<int, kAxes> cut_sides{};
  auto operator<=>(const DissectedBox&) const = default;
};

/// The fill of a box under nested dissection: the halves' fill, then the
/// separator across the longest axis as a dense triangle whose columns
/// also reach the nodes beside the box's cut sides. Boxes alike are
/// counted once.
double dissected_fill(const DissectedBox& box, std::map<DissectedBox, double>& known) {
  if (const auto found = known.find(box); found != known.end()) return found->second;
  double size = 1;
  for (const std::size_t l : box.length) size *= static_cast<double>(l);
  double beside = 0;
  for (std::size_t axis = 0; axis < kAxes; ++axis)
    beside += box.cut_sides[axis] * size / static_cast<double>(box.length[axis]);
  double fill = 0;
  if (size <= 64) {
    fill = size * (size + 1) / 2 + size * beside;
  } else {
    const auto longest =
        static_cast<std::size_t>(std::max_element(box.length.begin(), box.length.end()) - box.length.begin());
    DissectedBox lower = box, upper = box;
    lower.length[longest] = box.length[longest] / 2;
    upper.length[longest] = box.length[longest] - lower.length[longest] - 1;
    lower.cut_sides[longest] = upper.cut_sides[longest] = std::min(2, box.cut_sides[longest] + 1);
    const double separator = size / static_cast<double>(box.length[longest]);
    fill = dissected_fill(lower, known) + (upper.length[longest] > 0 ? dissected_fill(upper, known) : 0) +
           separator * (separator + 1) / 2 + separator * beside;
  }
  known.emplace(box, fill);
  return fill;
}

/// CHOLMOD's factor non-zeros over dissected_fill() on the 50³ block of
/// bench/section-solvers-3d (40.7 million against 72.5 million).
constexpr double kOrderingGain = 0.56;
/// Peak bytes per factor non-zero: the value, the supernodes' row indices
/// and CHOLMOD's workspace while it factorises.
constexpr double kFactorBytes = 10;
/// The basis columns the periods take (52 on the bench's block), with room
/// for as many again, which the basis keeps as it grows.
constexpr double kBasisColumns = 2 * 80;
/// The system, the face rows, the refinement's and the periods' blocks per
/// node.
constexpr double kSystemBytesPerNode = 400;

/// Whether the grid has nodes along every axis, z too.
bool three_dimensional(const Lattice& nodes) {
  return std::all_of(nodes.extent.begin(), nodes.extent.end(), [](std::size_t n) { return n > 1; });
}

}  // namespace

double cholesky_factor_non_zeros(const Lattice& nodes) {
  std::map<DissectedBox, double> known;
  DissectedBox whole;
  whole.length = nodes.extent;
  return kOrderingGain * dissected_fill(whole, known);
}

double reduced_order_memory_bytes(const Lattice& nodes) {
  const auto count = static_cast<double>(nodes.size());
  return kFactorBytes * cholesky_factor_non_zeros(nodes) + (8 * kBasisColumns + kSystemBytesPerNode) * count;
}

bool petsc_available() {
#ifdef HEATCAP_HAVE_PETSC
  return true;
#else
  return false;
#endif
}

bool iterative(SolverKind kind) { return kind == SolverKind::multigrid_cocg || kind == SolverKind::petsc_krylov; }

int solving_process_rank(SolverKind kind) {
#ifdef HEATCAP_HAVE_PETSC
  if (kind == SolverKind::petsc_krylov) return world_rank();
#else
  (void)kind;
#endif
  return 0;
}

bool solves_rows(SolverKind kind) { return kind == SolverKind::petsc_krylov && petsc_available(); }

std::unique_ptr<RowSolver> make_row_solver([[maybe_unused]] SolverKind kind) {
#ifdef HEATCAP_HAVE_PETSC
  if (kind == SolverKind::petsc_krylov) return std::make_unique<PetscKrylov>();
#endif
  return nullptr;
}

SolverKind chosen_solver(SolverKind kind, const Lattice& nodes, double memory_bytes) {
  if (kind != SolverKind::automatic) return kind;
  // A grid of one cell along the surfaces (a layered wall) is one-dimensional:
  // its LU is as cheap as a Cholesky factor. (An axis the grid does not
  // have holds one node.)
  const bool one_dimensional =
      std::any_of(nodes.extent.begin(), nodes.extent.end(), [](std::size_t n) { return n == 2; });
  if (one_dimensional) return SolverKind::supernodal_lu;
  // On three-dimensional grids multigrid was measured faster than the
  // reduced-order model from 50³ cells on (13 s against 37 s there, with a
  // sixth of the memory; bench/section-solvers-3d): the Cholesky factor
  // grows as N^(4/3). Without hypre the model serves where its factor fits.
  if (three_dimensional(nodes)) {
    if (multigrid_available()) return SolverKind::multigrid_cocg;
    if (reduced_order_available() && reduced_order_memory_bytes(nodes) <= memory_bytes) {
      return SolverKind::reduced_order;
    }
    return SolverKind::supernodal_lu;
  }
  return reduced_order_available() ? SolverKind::reduced_order : SolverKind::supernodal_lu;
}

std::unique_ptr<SectionSolver> make_solver(SolverKind kind) {
  if (kind == SolverKind::multigrid_cocg) {
#ifdef HEATCAP_HAVE_HYPRE
    return std::make_unique<MultigridCocg>();
#else
    return std::make_unique<Unavailable>("this build has no multigrid solver (it was built without hypre)");
#endif
  }
  if (kind == SolverKind::petsc_krylov) {
#ifdef HEATCAP_HAVE_PETSC
    return std::make_unique<PetscKrylov>();
#else
    return std::make_unique<Unavailable>("this build has no PETSc solver (it was built without PETSc)");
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
