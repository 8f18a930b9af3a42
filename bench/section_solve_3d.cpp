// The section solvers on a three-dimensional grid of a representative
// section, one solver per process, so that its peak memory is its own.
//
//   heatcap_section_solve_3d CELLS [--periods N] [--solver lu|rom|amg] [--reach R] [--recycled N]
//                            [--tolerance T] [--flows FILE]
//
// The section: a perforated clay block 250 mm wide (x), 250 mm thick (y:
// 15 mm plaster, 220 mm clay, 15 mm plaster) and 250 mm long (z), with
// eight rows of ten air chambers (15 mm × 10 mm, two along z with a 10 mm
// web between them) and a 10 mm square steel anchor through the whole
// thickness at its centre. Every edge lies on a multiple of 5 mm, so that
// a grid of CELLS cells along every axis (a multiple of 50) has exactly
// CELLS³ cells. Solves the steady state and N − 1 periods (default 20
// entries, 1 h to 4 weeks) and prints the lines of heatcap_section_solve:
// one per period and the summary line. --reach and --recycled: the
// multigrid solver's hierarchy_reach (1: a hierarchy per period) and
// recycled_vectors (0: every load from zero); --tolerance: the iterative
// solver's (multigrid's) tolerance. --flows writes every period's flows
// (as heatcap-section takes them) to FILE, a line each: the period and the
// real and imaginary parts of F11, F21, F12, F22, to compare runs.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <utility>

#include "section_description/description_reader.h"
#include "section_run.h"
#include "solvers/supernodal_lu.h"
#ifdef HEATCAP_HAVE_CHOLMOD
#include "solvers/reduced_order_model.h"
#endif
#ifdef HEATCAP_HAVE_HYPRE
#include "solvers/multigrid_cocg.h"
#endif

namespace {

using heatcap::Result;
using namespace heatcap::section;
using heatcap::bench::Clock;
using heatcap::bench::seconds_since;

constexpr double kSide_m = 0.25;

/// The block as described above.
Result<SectionDescription> block() {
  std::ostringstream text;
  text << "width " << kSide_m << "\n"
       << "material clay    0.45 1600 1000\n"
          "material air     0.09  1.2 1000\n"
          "material plaster 0.70 1400 1000\n"
          "material steel   50   7800 450\n"
          "layer plaster 0.015\n"
          "layer clay    0.22\n"
          "layer plaster 0.015\n";
  // The chambers' plan; each is extruded into two boxes along z below.
  for (int row = 0; row < 8; ++row) {
    for (int column = 0; column < 10; ++column) {
      const double x0 = 0.005 + 0.025 * column, y0 = 0.03 + 0.025 * row;
      text << "rect air " << x0 << " " << x0 + 0.015 << " " << y0 << " " << y0 + 0.01 << "\n";
    }
  }
  text << "rect steel 0.12 0.13 0 " << kSide_m << "\n";
  Result<SectionDescription> read = read_description(text.str());
  if (!read) return read;
  SectionDescription plane = std::move(read.value());
  SectionDescription d = plane;
  d.length_m = kSide_m;
  d.rectangles.clear();
  for (std::size_t k = 0; k < plane.rectangles.size(); ++k) {
    const Rectangle& r = plane.rectangles[k];
    if (k + 1 == plane.rectangles.size()) {
      // The anchor, the last rectangle: 10 mm along z at the middle.
      Rectangle bar = r;
      bar.z0_m = 0.12;
      bar.z1_m = 0.13;
      d.rectangles.push_back(bar);
      continue;
    }
    for (const auto& [z0, z1] : {std::pair{0.01, 0.12}, std::pair{0.13, 0.24}}) {
      Rectangle box = r;
      box.z0_m = z0;
      box.z1_m = z1;
      d.rectangles.push_back(box);
    }
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s CELLS [--periods N] [--solver lu|rom|amg] [--reach R] [--recycled N] [--tolerance T] "
                 "[--flows FILE]\n",
                 argv[0]);
    return 2;
  }
  const int cells = std::atoi(argv[1]);
  if (cells <= 0 || cells % 50 != 0) {
    std::fprintf(stderr, "CELLS must be a positive multiple of 50\n");
    return 2;
  }
  int count = 20;
  std::string solver = "lu";
  double reach = 0;      // 0: the solver's own
  long recycled = -1;    // -1: the solver's own
  double tolerance = 0;  // 0: the solver's own
  std::string flows_path;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--periods") == 0) count = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--solver") == 0) solver = argv[i + 1];
    if (std::strcmp(argv[i], "--reach") == 0) reach = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--recycled") == 0) recycled = std::atol(argv[i + 1]);
    if (std::strcmp(argv[i], "--tolerance") == 0) tolerance = std::atof(argv[i + 1]);
    if (std::strcmp(argv[i], "--flows") == 0) flows_path = argv[i + 1];
  }
  const Result<SectionDescription> d = block();
  if (!d) {
    std::fprintf(stderr, "%s\n", d.problem().message.c_str());
    return 1;
  }
  const SectionOutline o = outline(*d);
  const Grid grid = build_grid(*d, o, uniform_spacing(o, kSide_m / cells));
  const std::vector<double> periods = heatcap::bench::bench_periods(count);
  const SurfaceResistances surfaces{0.13, 0.04};

  auto solve = [&](auto&& chosen, const char* order) {
    const Clock::time_point start = Clock::now();
    const SectionSystem system = assemble(grid, surfaces, chosen.node_order(grid.nodes()));
    const double assemble_s = seconds_since(start);
    return heatcap::bench::run(grid, chosen, system, periods, order, assemble_s, {}, nullptr, flows_path);
  };
  if (solver == "rom") {
#ifdef HEATCAP_HAVE_CHOLMOD
    return solve(ReducedOrderModel(), "cholmod");
#else
    std::fprintf(stderr, "built without CHOLMOD: no reduced-order model\n");
    return 2;
#endif
  }
  if (solver == "amg") {
#ifdef HEATCAP_HAVE_HYPRE
    MultigridCocgSettings settings;
    if (reach > 0) settings.hierarchy_reach = reach;
    if (recycled >= 0) settings.recycled_vectors = recycled;
    if (tolerance > 0) settings.tolerance = tolerance;
    MultigridCocg multigrid(settings);
    const int status = solve(multigrid, "natural");
    std::printf("hierarchies %d\n", multigrid.hierarchies_built());
    return status;
#else
    std::fprintf(stderr, "built without hypre: no multigrid solver\n");
    return 2;
#endif
  }
  if (solver == "lu") return solve(SupernodalLu<>(), "nested-dissection");
  std::fprintf(stderr, "no solver %s\n", solver.c_str());
  return 2;
}
