// The junction description reader on arbitrary text, the check of its
// geometry on the outline, the plan of its grid and, for a small drawing,
// the whole calculation on a few thousand cells.
//
// Input: the bytes of a junction description.
//
// Properties: no crash and no endless loop; a refused description (by the
// reader or by the geometry check) names a line of the text (or the line
// after its end) and a column within that line or just after it, with a
// message. An accepted one holds a positive finite size within the range
// of a single, positive finite material properties, paints of a known
// material or void with x0 < x1 and y0 < y1 inside the drawing, at least
// two environments at or above absolute zero, boundaries on a horizontal
// or vertical segment of a known environment with surface resistances of
// 0 or more, and flanks between two known, different environments of a
// positive length; and it is a junction by is_junction_description. Its
// checked geometry gives every environment faces, a body area within the
// drawing, a mass between the lightest and the heaviest material's, and
// flanks of a positive finite U. The plan holds a grid of at least one
// cell, within the cell limit where the drawing's edges allow it. A
// calculation on a small grid either names its failure or gives a
// matrix of every period and an estimate of every element, and a ψ of
// every period for every pair with flanks; with properties of a usable
// range its steady coupling coefficients are symmetric, its steady rows
// sum to 0, every node of the body has a finite temperature and the
// weighting factors of every surface point sum to 1.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "description_refusals.h"
#include "fuzz_support.h"
#include "grid/junction_outline.h"
#include "section/junction_calculation.h"
#include "section_description/junction_reader.h"

namespace heatcap::fuzz {
namespace {

using namespace heatcap::section;

void check_error(std::string_view text, const heatcap::Problem& error) {
  check_refusal(text, error, "j");
  if (!error.position->file.empty()) fail("a junction's refusal names another file", located("j", error));
}

void check_description(std::string_view text, const JunctionDescription& d) {
  if (!is_junction_description(text)) fail("an accepted junction that is_junction_description does not see");
  for (const double size : {d.width_m, d.height_m}) {
    if (!positive_finite(size) || size > FLT_MAX || size < FLT_MIN) fail("a drawing size out of range");
  }
  for (const Material& m : d.materials) {
    if (!positive_finite(m.conductivity_W_per_mK) || !positive_finite(m.density_kg_per_m3) ||
        !positive_finite(m.specific_heat_J_per_kgK)) {
      fail("a material property out of range", m.name);
    }
  }
  auto known_material = [&](int m) { return m >= 0 && static_cast<std::size_t>(m) < d.materials.size(); };
  auto known_environment = [&](int e) { return e >= 0 && static_cast<std::size_t>(e) < d.environments.size(); };
  if (d.fill && !known_material(*d.fill)) fail("a fill of an unknown material");
  const double tx = 1e-9 * d.width_m, ty = 1e-9 * d.height_m;
  auto inside_x = [&](double x) { return x >= -tx && x <= d.width_m + tx; };
  auto inside_y = [&](double y) { return y >= -ty && y <= d.height_m + ty; };
  for (const JunctionPaint& p : d.paints) {
    if (p.material != JunctionPaint::kVoid && !known_material(p.material)) fail("a rectangle of an unknown material");
    if (!(p.x0_m < p.x1_m && p.y0_m < p.y1_m)) fail("an empty rectangle");
    if (!inside_x(p.x0_m) || !inside_x(p.x1_m) || !inside_y(p.y0_m) || !inside_y(p.y1_m)) {
      fail("a rectangle outside the drawing");
    }
  }
  if (d.environments.size() < 2) fail("a junction of fewer than two environments");
  for (const JunctionEnvironment& e : d.environments) {
    if (!std::isfinite(e.theta_C) || e.theta_C < -273.15) fail("an environment's temperature out of range", e.name);
  }
  for (const JunctionBoundary& b : d.boundaries) {
    if (!known_environment(b.environment)) fail("a boundary of an unknown environment");
    if (!(b.rs_m2K_per_W >= 0) || !std::isfinite(b.rs_m2K_per_W) || !(b.rs_for_temperatures() >= 0) ||
        !std::isfinite(b.rs_for_temperatures())) {
      fail("a surface resistance out of range");
    }
    if (!(b.x0_m <= b.x1_m && b.y0_m <= b.y1_m) || (b.x0_m != b.x1_m && b.y0_m != b.y1_m) ||
        (b.x0_m == b.x1_m && b.y0_m == b.y1_m)) {
      fail("a boundary that is not a horizontal or vertical segment");
    }
    if (!inside_x(b.x0_m) || !inside_x(b.x1_m) || !inside_y(b.y0_m) || !inside_y(b.y1_m)) {
      fail("a boundary outside the drawing");
    }
  }
  for (const JunctionFlank& f : d.flanks) {
    if (!known_environment(f.environment_a) || !known_environment(f.environment_b) ||
        f.environment_a == f.environment_b) {
      fail("a flank without two known environments");
    }
    const std::size_t axes = d.dimension();
    if (!positive_finite(f.length_m) || f.axis >= axes || f.along() >= axes ||
        f.second_axis.has_value() != (axes == 3)) {
      fail("a flank without a length or a line");
    }
  }
  if (d.cell_m && !positive_finite(*d.cell_m)) fail("a cell size out of range");
}

void check_geometry(const JunctionDescription& d, const JunctionCheck& check) {
  for (const double length : check.face_area_m2) {
    if (!positive_finite(length)) fail("an environment without a face length");
  }
  if (check.face_area_m2.size() != d.environments.size()) fail("face lengths not of every environment");
  const double drawing = d.width_m * d.height_m * (d.dimension() == 3 ? d.length_m : 1);
  if (!(check.body_area_m2 >= 0) || check.body_area_m2 > drawing * (1 + 1e-12)) fail("a body larger than its drawing");
  if (check.body_area_m2 > 0) {
    double lightest = INFINITY, heaviest = 0;
    for (const Material& m : d.materials) {
      lightest = std::min(lightest, m.density_kg_per_m3);
      heaviest = std::max(heaviest, m.density_kg_per_m3);
    }
    const double density = check.body_mass_kg / check.body_area_m2;
    if (std::isfinite(check.body_mass_kg) && !(density >= lightest * (1 - 1e-9) && density <= heaviest * (1 + 1e-9))) {
      fail("the body's mean density lies outside the materials' densities", std::to_string(density));
    }
  }
  if (check.flanks.size() != d.flanks.size()) fail("a flank lost in the check");
  for (const FlankConstruction& f : check.flanks) {
    if (f.layers.empty() || !(f.u_W_per_m2K > 0) || std::isnan(f.u_W_per_m2K)) fail("a flank without layers or a U");
  }
}

/// Whether every property lies where the coefficients keep their digits,
/// so that symmetry and balance can be asked of them.
bool usable(const JunctionDescription& d) {
  for (const Material& m : d.materials) {
    if (m.conductivity_W_per_mK < 1e-3 || m.conductivity_W_per_mK > 1e3) return false;
  }
  for (const JunctionBoundary& b : d.boundaries) {
    if (b.rs_m2K_per_W > 10 || b.rs_for_temperatures() > 10) return false;
  }
  return std::min(d.width_m, d.height_m) > 1e-3 && std::max(d.width_m, d.height_m) < 1e3;
}

/// A few thousand cells at most, with a short and a long period.
constexpr std::size_t kFuzzCellLimit = 4096;

void check_calculation(const JunctionDescription& d, const JunctionPlan& plan, const JunctionSettings& settings) {
  const Result<JunctionResults> solved = calculate_junction(d, settings, plan);
  if (!solved) return;
  const JunctionResults& r = *solved;
  const auto n = static_cast<Eigen::Index>(d.environments.size());
  if (r.flows.size() != settings.periods_s.size() || r.flow_errors.size() != settings.periods_s.size()) {
    fail("a calculation without a matrix of every period");
  }
  for (const Eigen::MatrixXcd& f : r.flows) {
    if (f.rows() != n || f.cols() != n) fail("a flow matrix not of every environment");
  }
  for (const JunctionPsi& p : r.psi) {
    if (p.per_period.size() != settings.periods_s.size()) fail("a ψ without every period");
  }
  if (r.levels.empty() || r.grid.cell_count() > settings.cell_limit) fail("a finest grid beyond the cell limit");
  bool finite = true;
  for (const Eigen::MatrixXcd& f : r.flows) finite = finite && f.allFinite();
  if (!finite || !usable(d)) return;
  const Eigen::MatrixXd steady = r.flows[0].real();
  const double largest = steady.cwiseAbs().maxCoeff();
  for (Eigen::Index a = 0; a < n; ++a) {
    if (std::abs(steady.row(a).sum()) > 1e-6 * largest) fail("a steady row does not sum to 0");
    for (Eigen::Index b = 0; b < n; ++b) {
      if (std::abs(steady(a, b) - steady(b, a)) > 1e-6 * largest) fail("steady coefficients that are not symmetric");
    }
  }
  // Every node of the body has its temperature.
  const Grid& g = r.grid;
  const Lattice cells = g.cells(), nodes = g.nodes();
  for (std::size_t c = 0; c < cells.size(); ++c) {
    if (!in_body(g.cell_material[c])) continue;
    // The cell's corners: one step up along any set of axes.
    for (std::size_t corner = 0; corner < (std::size_t{1} << g.dimension()); ++corner) {
      LatticePoint node = cells.point(c);
      for (std::size_t axis = 0; axis < g.dimension(); ++axis) node[axis] += (corner >> axis) & 1;
      if (!std::isfinite(r.node_C[nodes.flat(node)])) fail("a node of the body without a finite temperature");
    }
  }
  for (const JunctionSurface& s : r.surfaces) {
    for (const SurfacePoint* point : {&s.lowest, &s.highest}) {
      double sum = 0;
      for (const double g : point->g) sum += g;
      if (std::abs(sum - 1) > 1e-6) fail("weighting factors that do not sum to 1", std::to_string(sum));
    }
  }
}

}  // namespace
}  // namespace heatcap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace heatcap::section;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const heatcap::Result<JunctionDescription> read = read_junction_description(text);
  if (!read) {
    heatcap::fuzz::check_error(text, read.problem());
    return 0;
  }
  const JunctionDescription& d = read.value();
  heatcap::fuzz::check_description(text, d);
  // The band grid of a drawing of many edges is not the target's concern
  // (the program refuses it before it is made).
  const SectionOutline outline = junction_outline(d);
  if (outline.band_cells().size() > 20000) return 0;
  JunctionSettings settings;
  settings.periods_s = {0, 3600, 604800};
  settings.threads = 1;
  settings.cell_limit = heatcap::fuzz::kFuzzCellLimit;
  settings.cell_limit_3d = heatcap::fuzz::kFuzzCellLimit;
  const JunctionPlan plan = plan_junction(d, settings);
  if (plan.check.error) {
    heatcap::fuzz::check_error(text, *plan.check.error);
    return 0;
  }
  heatcap::fuzz::check_geometry(d, plan.check);
  if (plan.cells == 0) heatcap::fuzz::fail("a plan without cells");
  if (plan.cells * plan.halving_factor <= plan.cell_limit) heatcap::fuzz::check_calculation(d, plan, settings);
  return 0;
}
