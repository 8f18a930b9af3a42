// The section solver's cost on one grid, stage by stage, for a chosen
// elimination order; and the export of the same system for other solvers.
//
//   heatcap_section_solve DESCRIPTION CELL_M [--periods N] [--order ORDER] [--solver rom|amg|petsc] [--export DIR]
//
// Solves the steady state and N − 1 periods (default 20 entries in all,
// 1 h to 4 weeks) on a grid of cells no larger than CELL_M, one thread,
// and prints one line per period and a summary line (factors: the
// non-zeros of a period's LU factors; steady: the solver's prepare, which
// analyses the pattern once, and the steady state):
//
//   cells <n> nodes <n> order <name> factors <non-zeros> assemble <s> steady <s>
//   periodic <s> per-period <s> total <s> peak <MiB> [basis <columns>] [iterations <most>]
//
// --solver rom: the reduced-order model instead of the LU (order "cholmod":
// CHOLMOD orders the unknowns; factors: the non-zeros of the Cholesky
// factor L; basis: the basis vectors the periods took). Built only with
// CHOLMOD.
//
// --solver amg: conjugate gradients preconditioned by algebraic multigrid
// (order "natural", factors 0; iterations: the most that a load of any
// entry took, and each period's line gives its own). Built only with hypre.
//
// --solver petsc: conjugate gradients (steady) and GMRES (periods) on PETSc,
// preconditioned by its algebraic multigrid (iterations as for amg); under
// mpirun spread over its processes, the first reporting. Built only with
// PETSc.
//
// ORDER: nested-dissection (the program's solver, from its factory), colamd
// or amd (Eigen's orderings of the assembled pattern) or natural (row by
// row): the same supernodal LU behind the solver interface, each with its
// own node order. The steady state, solved in real arithmetic, always keeps
// the nodes' numbering: for colamd and natural that is row by row.
//
// --export DIR writes the system in the nodes' row-by-row order, as a
// user of a general sparse solver would assemble it: stiffness.mtx (K with
// the surface conductances, fixed nodes as identity rows), capacity.txt
// (one value per node, J/(m·K)), loads.txt (two columns, environments 1
// and 2), flow_conductance.mtx and flow_capacity.mtx (2 × nodes: the flow
// from environment a is row a of (F + iω G) θ), periods.txt (the periods in
// s) and flows.txt (this solver's flows per period, to compare with).

#include <sys/resource.h>

#include <Eigen/OrderingMethods>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <numeric>

#include "assembly/system.h"
#include "flows_and_field/section_flows.h"
#include "grid/grid.h"
#include "section_description/description_reader.h"
#include "section_run.h"
#include "solvers/solver_factory.h"
#include "solvers/supernodal_lu.h"
#include "stopwatch.h"
#ifdef HEATCAP_HAVE_CHOLMOD
#include "solvers/reduced_order_model.h"
#endif
#ifdef HEATCAP_HAVE_HYPRE
#include "solvers/multigrid_cocg.h"
#endif
#ifdef HEATCAP_HAVE_PETSC
#include "solvers/petsc_krylov.h"
#endif

namespace {

using heatcap::Result;
using namespace heatcap::section;
using heatcap::bench::bench_periods;
using heatcap::bench::Clock;
using heatcap::bench::peak_mib;
using heatcap::bench::run;
using heatcap::bench::seconds_since;

/// Row by row: node n at position n.
std::vector<int> natural_order(std::size_t nodes) {
  std::vector<int> position(nodes);
  std::iota(position.begin(), position.end(), 0);
  return position;
}

/// The position of every node in Eigen's approximate minimum degree order
/// of the row-by-row system's pattern (A + Aᵀ).
std::vector<int> minimum_degree_order(const Grid& grid, const SurfaceResistances& surfaces) {
  const SectionSystem natural = assemble(grid, surfaces, natural_order(grid.node_count()));
  Eigen::PermutationMatrix<Eigen::Dynamic, Eigen::Dynamic, int> inverse;
  Eigen::AMDOrdering<int>()(natural.stiffness, inverse);
  // Eigen's AMD gives the inverse permutation: new position → node.
  std::vector<int> position(grid.node_count());
  for (int k = 0; k < inverse.indices().size(); ++k) position[static_cast<std::size_t>(inverse.indices()[k])] = k;
  return position;
}

/// The program's supernodal LU with another node order, and with the
/// periods' columns ordered by Ordering.
template <typename Ordering>
class OrderedLu : public SupernodalLu<Ordering> {
 public:
  explicit OrderedLu(std::vector<int> order) : order_(std::move(order)) {}
  std::vector<int> node_order(const Lattice& /*nodes*/) const override { return order_; }

 private:
  std::vector<int> order_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s DESCRIPTION CELL_M [--periods N] [--order ORDER] [--solver rom|amg|petsc] [--export DIR]\n",
                 argv[0]);
    return 2;
  }
  int count = 20;
  std::string order = "nested-dissection", solver = "lu";
  std::filesystem::path export_dir;
  for (int i = 3; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--periods") == 0) count = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--order") == 0) order = argv[i + 1];
    if (std::strcmp(argv[i], "--export") == 0) export_dir = argv[i + 1];
    if (std::strcmp(argv[i], "--solver") == 0) solver = argv[i + 1];
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const Result<SectionDescription> read = read_description(text.str());
  if (!read) {
    std::fprintf(stderr, "%s\n", located(argv[1], read.problem()).c_str());
    return 1;
  }
  const SectionDescription& d = read.value();
  const SectionOutline o = outline(d);
  const Grid grid = build_grid(d, o, uniform_spacing(o, std::atof(argv[2])));
  const std::vector<double> periods = bench_periods(count);
  const SurfaceResistances surfaces{0.13, 0.13};

  // The program's solver, or the same LU with another order; the system is
  // assembled in the order the solver asks for.
  auto solve = [&](auto&& lu) {
    const Clock::time_point start = Clock::now();
    const SectionSystem system = assemble(grid, surfaces, lu.node_order(grid.nodes()));
    const double assemble_s = seconds_since(start);
    // The export is in the row-by-row numbering whatever the solver's order.
    std::optional<SectionSystem> exported;
    if (!export_dir.empty()) exported = assemble(grid, surfaces, natural_order(grid.node_count()));
    return run(grid, lu, system, periods, order.c_str(), assemble_s, export_dir, exported ? &*exported : nullptr);
  };
  if (solver == "rom") {
#ifdef HEATCAP_HAVE_CHOLMOD
    order = "cholmod";
    return solve(ReducedOrderModel());
#else
    std::fprintf(stderr, "built without CHOLMOD: no reduced-order model\n");
    return 2;
#endif
  }
  if (solver == "amg") {
#ifdef HEATCAP_HAVE_HYPRE
    order = "natural";
    return solve(MultigridCocg());
#else
    std::fprintf(stderr, "built without hypre: no multigrid solver\n");
    return 2;
#endif
  }
  if (solver == "petsc") {
#ifdef HEATCAP_HAVE_PETSC
    order = "natural";
    // Under mpirun every process solves its share; the first reports.
    if (solving_process_rank(SolverKind::petsc_krylov) != 0 && std::freopen("/dev/null", "w", stdout) == nullptr) {
      return 1;
    }
    return solve(PetscKrylov());
#else
    std::fprintf(stderr, "built without PETSc: no PETSc solver\n");
    return 2;
#endif
  }
  if (order == "nested-dissection") return solve(SupernodalLu<>());
  if (order == "amd") return solve(OrderedLu<Eigen::NaturalOrdering<int>>(minimum_degree_order(grid, surfaces)));
  if (order == "natural") return solve(OrderedLu<Eigen::NaturalOrdering<int>>(natural_order(grid.node_count())));
  if (order == "colamd") return solve(OrderedLu<Eigen::COLAMDOrdering<int>>(natural_order(grid.node_count())));
  std::fprintf(stderr, "no order %s\n", order.c_str());
  return 2;
}
