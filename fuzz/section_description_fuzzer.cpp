// The section description reader on arbitrary text, and the outline and
// grid of what it accepts.
//
// Input: the bytes of a description file, main.section; after a first NUL
// byte, those of part.section beside it. Both can include each other and
// materials.section, a fixed file with a material and a cavity, all held
// in memory.
//
// Properties: no crash; a refused description names a line of the text
// (or the line after its end) and a column within that line or just after
// it, with a message; an accepted one holds a positive finite width and
// thickness within the range of a single, positive finite material
// properties, positive layers that add up to the thickness, rectangles
// inside the section, material indices that exist, and cavities whose
// material is their own, of a positive finite λ_eq. Its outline runs
// from 0 to the width and the thickness in increasing lines with an
// existing material in every band cell, and its mean density lies between
// the smallest and the largest density. The default cell sizes stay within
// the budget (or one cell per band); a grid of a few thousand cells has the
// cell count that was planned and a material in every cell.

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "description_refusals.h"
#include "files/memory_file_system.h"
#include "files/whole_file.h"
#include "fuzz_support.h"
#include "grid/cell_size_rule.h"
#include "grid/grid.h"
#include "section_description/description_reader.h"

namespace heatcap::fuzz {
namespace {

using namespace heatcap::section;

constexpr std::string_view kMaterials = "material clay 0.45 1600 1000\ncavity slot 0.9\n";

void check_error(std::string_view text, const Problem& error) { check_refusal(text, error, "f"); }

void check_outline(const SectionDescription& d) {
  const SectionOutline o = outline(d);
  const std::array<double, kAxes> extent_m = {d.width_m, d.thickness_m, d.length_m};
  for (std::size_t axis = 0; axis < o.dimension(); ++axis) {
    const std::vector<double>& lines = o.lines_m[axis];
    if (lines.size() < 2 || lines.front() != 0) fail("an outline does not start at 0");
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
      if (!(lines[k] < lines[k + 1])) fail("outline lines do not increase");
    }
    if (lines.back() != extent_m[axis]) fail("an outline does not end at the section's size");
  }
  if (o.material.size() != o.band_cells().size()) fail("an outline without a material for every band cell");
  double lightest = INFINITY, heaviest = 0;
  for (const int m : o.material) {
    if (m < 0 || static_cast<std::size_t>(m) >= d.materials.size()) fail("an outline with an unknown material");
    lightest = std::min(lightest, d.materials[static_cast<std::size_t>(m)].density_kg_per_m3);
    heaviest = std::max(heaviest, d.materials[static_cast<std::size_t>(m)].density_kg_per_m3);
  }
  const double density = mean_density_kg_per_m3(d, o);
  if (!(density >= lightest * (1 - 1e-12) && density <= heaviest * (1 + 1e-12))) {
    fail("the mean density lies outside the materials' densities", std::to_string(density));
  }

  const std::size_t bands = o.band_cells().size();
  if (bands > 20000) return;
  const DefaultSpacing rule = default_spacing(d, o, 3600);
  const std::size_t planned = cell_count(o, rule.spacing);
  if (planned > std::max(kDefaultCellBudget, bands)) fail("the default grid exceeds its budget");
  if (planned > 5000) return;
  const Grid grid = build_grid(d, o, rule.spacing);
  if (grid.cell_count() != planned) fail("the grid has other cells than planned");
  for (const int m : grid.cell_material) {
    if (m < 0 || static_cast<std::size_t>(m) >= d.materials.size()) fail("a grid cell with an unknown material");
  }
}

void check_description(const SectionDescription& d) {
  for (const double size : {d.width_m, d.thickness_m}) {
    if (!positive_finite(size) || size > FLT_MAX || size < FLT_MIN) fail("a section size out of range");
  }
  for (const Material& m : d.materials) {
    if (!positive_finite(m.conductivity_W_per_mK) || !positive_finite(m.density_kg_per_m3) ||
        !positive_finite(m.specific_heat_J_per_kgK) || m.density_kg_per_m3 > FLT_MAX) {
      fail("a material property out of range", m.name);
    }
  }
  auto known = [&](int m) { return m >= 0 && static_cast<std::size_t>(m) < d.materials.size(); };
  if (d.fill && (!known(*d.fill) || !d.layers.empty())) fail("a fill with layers or of an unknown material");
  if (!d.fill && d.layers.empty()) fail("a section without a background");
  double sum = 0;
  for (const Layer& layer : d.layers) {
    if (!known(layer.material) || !positive_finite(layer.thickness_m)) fail("a bad layer");
    sum += layer.thickness_m;
  }
  if (!d.layers.empty() && sum != d.thickness_m) fail("the layers do not make the thickness");
  for (const Rectangle& r : d.rectangles) {
    if (!known(r.material)) fail("a rectangle of an unknown material");
    if (!(r.x0_m >= 0 && r.x0_m <= r.x1_m && r.x1_m <= d.width_m && r.y0_m >= 0 && r.y0_m <= r.y1_m &&
          r.y1_m <= d.thickness_m)) {
      fail("a rectangle outside the section");
    }
  }
  if (d.cell_m && !positive_finite(*d.cell_m)) fail("a cell size out of range");
  for (const Cavity& cavity : d.cavities) {
    if (!known(cavity.material)) fail("a cavity of an unknown material");
    const Material& own = d.materials[static_cast<std::size_t>(cavity.material)];
    if (!positive_finite(own.conductivity_W_per_mK) ||
        own.conductivity_W_per_mK != cavity.resistance.conductivity_W_per_mK) {
      fail("a cavity's material is not of its λ_eq", own.name);
    }
    if (!positive_finite(cavity.d_m) || !positive_finite(cavity.b_m) || cavity.rectangles == 0) {
      fail("a cavity without a size", own.name);
    }
  }
  check_outline(d);
}

}  // namespace
}  // namespace heatcap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view text = input.substr(0, split);
  const std::string_view part = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  heatcap::fakes::MemoryFileSystem files;
  files.add_file("main.section", std::string(text));
  files.add_file("part.section", std::string(part));
  files.add_file("materials.section", std::string(heatcap::fuzz::kMaterials));
  const heatcap::section::DescriptionFiles sources{"main.section", [&](const std::string& path) {
                                                     return heatcap::read_whole_file(files, path, std::size_t{1} << 20);
                                                   }};
  const heatcap::Result<heatcap::section::SectionDescription> read = heatcap::section::read_description(text, sources);
  if (read) {
    heatcap::fuzz::check_description(read.value());
  } else {
    const std::string file = read.problem().position ? read.problem().position->file : std::string();
    if (!file.empty() && file != "part.section" && file != "materials.section") {
      heatcap::fuzz::fail("a refusal in a file that was not included", file);
    }
    heatcap::fuzz::check_error(file.empty()                  ? text
                               : file == "materials.section" ? heatcap::fuzz::kMaterials
                                                             : part,
                               read.problem());
  }
  return 0;
}
