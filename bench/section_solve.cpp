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
using heatcap::bench::Clock;
using heatcap::bench::peak_mib;
using heatcap::bench::seconds_since;

/// The 20 entries heatcap reads at most: the steady state and 19 periods
/// from 1 h to 4 weeks.
std::vector<double> bench_periods(int count) {
  const std::vector<double> all = {0,      3600,   7200,   10800,  14400,  21600,  28800,  43200,   64800,   86400,
                                   129600, 172800, 259200, 345600, 432000, 604800, 864000, 1209600, 1814400, 2419200};
  return {all.begin(), all.begin() + std::min<std::ptrdiff_t>(count, static_cast<std::ptrdiff_t>(all.size()))};
}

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

void write_market(const std::filesystem::path& path, const Eigen::SparseMatrix<double>& m) {
  std::ofstream out(path);
  out.precision(17);
  out << "%%MatrixMarket matrix coordinate real general\n"
      << m.rows() << " " << m.cols() << " " << m.nonZeros() << "\n";
  for (Eigen::Index c = 0; c < m.outerSize(); ++c) {
    for (Eigen::SparseMatrix<double>::InnerIterator it(m, c); it; ++it) {
      out << it.row() + 1 << " " << it.col() + 1 << " " << it.value() << "\n";
    }
  }
}

Eigen::SparseMatrix<double> face_rows(const SectionSystem& system, bool capacity) {
  std::vector<Eigen::Triplet<double>> entries;
  for (int face = 0; face < 2; ++face) {
    const FaceFlow& flow = system.faces[face];
    for (std::size_t k = 0; k < flow.unknown.size(); ++k) {
      const double value = capacity ? flow.capacity_J_per_mK[k] : flow.conductance_W_per_mK[k];
      if (value != 0) entries.emplace_back(face, flow.unknown[k], value);
    }
  }
  Eigen::SparseMatrix<double> rows(2, system.stiffness.cols());
  rows.setFromTriplets(entries.begin(), entries.end());
  return rows;
}

/// Solves through the solver interface; Lu is a SupernodalLu, the
/// ReducedOrderModel (for the size of its factors) or MultigridCocg (for
/// its iterations).
template <typename Lu>
int run(const Grid& grid, Lu& lu, const SectionSystem& system, const std::vector<double>& periods, const char* order,
        double assemble_s, const std::filesystem::path& export_dir, const SectionSystem* exported) {
  SectionSolver& solver = lu;
  const Clock::time_point start = Clock::now();
  solver.prepare(system);
  const Result<SteadySolution> steady = solver.solve_steady();
  if (!steady.ok()) {
    std::fprintf(stderr, "steady state: %s\n", steady.problem().message.c_str());
    return 1;
  }
  const double steady_s = seconds_since(start);
  std::vector<SectionFlows> flows = {flows_of(system, 0, steady->temperatures.cast<Complexd>())};
  int most_iterations = 0;
  if constexpr (requires { lu.last_iterations(); }) most_iterations = lu.last_iterations();

  const Clock::time_point periodic_start = Clock::now();
  for (std::size_t k = 1; k < periods.size(); ++k) {
    const Clock::time_point period_start = Clock::now();
    const Result<PeriodSolution> solved = solver.solve_period(periods[k]);
    if (!solved.ok()) {
      std::fprintf(stderr, "period %g s: %s\n", periods[k], solved.problem().message.c_str());
      return 1;
    }
    flows.push_back(flows_of(system, periods[k], solved->temperatures));
    std::printf("period %.0f s: %.3f s", periods[k], seconds_since(period_start));
    if constexpr (requires { lu.last_iterations(); }) {
      most_iterations = std::max(most_iterations, lu.last_iterations());
      std::printf(" (%d iterations)", lu.last_iterations());
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  const double periodic_s = seconds_since(periodic_start);
  // The last period's factors, or the steady state's without periods.
  std::size_t factors = 0;
  if constexpr (requires { lu.factor_non_zeros(); }) factors = lu.factor_non_zeros();
  const std::size_t periodic = periods.size() - 1;
  std::printf(
      "cells %zu nodes %zu order %s factors %zu assemble %.3f steady %.3f periodic %.3f per-period %.3f total %.3f "
      "peak %ld",
      grid.cell_count(), grid.node_count(), order, factors, assemble_s, steady_s, periodic_s,
      periodic ? periodic_s / static_cast<double>(periodic) : 0.0, assemble_s + steady_s + periodic_s, peak_mib());
  if constexpr (requires { lu.basis_size(); }) std::printf(" basis %ld", static_cast<long>(lu.basis_size()));
  if constexpr (requires { lu.last_iterations(); }) std::printf(" iterations %d", most_iterations);
  std::printf("\n");

  if (exported) {
    std::filesystem::create_directories(export_dir);
    write_market(export_dir / "stiffness.mtx", exported->stiffness);
    write_market(export_dir / "flow_conductance.mtx", face_rows(*exported, false));
    write_market(export_dir / "flow_capacity.mtx", face_rows(*exported, true));
    std::ofstream capacity(export_dir / "capacity.txt"), loads(export_dir / "loads.txt"),
        list(export_dir / "periods.txt"), results(export_dir / "flows.txt");
    for (auto* out : {&capacity, &loads, &list, &results}) out->precision(17);
    for (Eigen::Index k = 0; k < exported->capacity.size(); ++k) {
      capacity << exported->capacity[k] << "\n";
      loads << exported->loads(k, 0) << " " << exported->loads(k, 1) << "\n";
    }
    for (std::size_t k = 0; k < periods.size(); ++k) {
      list << periods[k] << "\n";
      const SectionFlows& f = flows[k];
      for (const Complexd z : {f.into_1_from_1, f.into_2_from_1, f.into_1_from_2, f.into_2_from_2}) {
        results << z.real() << " " << z.imag() << " ";
      }
      results << "\n";
    }
  }
  return 0;
}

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
