#pragma once

// Section descriptions shared by the unit tests of the solver and the
// tests of the heatcap-section program.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "grid/grid.h"
#include "section/section_calculation.h"
#include "section_description/description_reader.h"

namespace heatcap::section::testing {

/// The text of a description shipped in examples/.
inline std::string example_text(const std::string& name) {
  std::ifstream in(std::filesystem::path(HEATCAP_EXAMPLES) / name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// The grid of a description as a run plans it (a layered wall's too), at
/// a cell size if given.
inline Grid planned_grid(const SectionDescription& d, std::optional<double> cell_m) {
  CalculationSettings settings;
  settings.numeric = true;
  settings.cell_m = cell_m;
  const GridPlan plan = plan_grid(d, settings);
  return build_grid(d, plan.outline, plan.spacing);
}

inline SectionDescription described(const std::string& text) {
  const Result<SectionDescription> read = read_description(text);
  EXPECT_TRUE(read.ok()) << located("test", read.problem());
  return read.ok() ? read.value() : SectionDescription{};
}

/// The example of the README: plaster, brick, plaster, 365 mm.
inline const char* const kPlasteredBrick =
    "width 0.25\n"
    "material brick  0.45 1600 1000\n"
    "material plaster 0.70 1400 1000\n"
    "layer plaster 0.015\n"
    "layer brick 0.335\n"
    "layer plaster 0.015\n";

/// The external wall of the published ISO 13786 example, inside first.
inline const char* const kInsulatedWall =
    "width 1\n"
    "material plaster_in 0.6 1500 1000\n"
    "material insulation 0.035 70 1030\n"
    "material hollow_brick 0.53 1000 840\n"
    "material plaster_out 0.9 1800 1000\n"
    "layer plaster_in 0.015\n"
    "layer insulation 0.12\n"
    "layer hollow_brick 0.2\n"
    "layer plaster_out 0.015\n";

/// A thin heavy layer: concrete, 120 mm.
inline const char* const kConcreteSlab =
    "width 0.5\n"
    "material concrete 2.0 2400 1000\n"
    "layer concrete 0.12\n";

/// One material throughout: heatcap's equivalent layer is that material.
inline const char* const kHomogeneousBrick =
    "width 0.25\n"
    "material brick 0.45 1600 1000\n"
    "layer brick 0.365\n";

/// A small block with a cavity, 2 mm cells.
inline const char* const kBlockWithCavity =
    "width 0.06\n"
    "material clay 0.45 1600 1000\n"
    "material air 0.09 1.2 1000\n"
    "layer clay 0.09\n"
    "rect air 0.01 0.05 0.03 0.05\n"
    "cell 0.002\n";

/// A thermal bridge that reaches both surfaces: a steel stud 2 mm thick
/// through 100 mm of mineral wool, in a section 0.6 m wide (the stud's
/// spacing). Its surfaces are far from isothermal.
inline const char* const kSteelStud =
    "width 0.6\n"
    "material wool 0.04 30 1030\n"
    "material steel 50 7800 450\n"
    "thickness 0.1\n"
    "fill wool\n"
    "rect steel 0.299 0.301 0 0.1\n";

/// A small two-dimensional section: a brick with two cavities of still
/// air, one of them touching the end x = 0, plastered on side 2 only.
inline const char* const kSmallBlock =
    "width 0.06\n"
    "material clay 0.45 1600 1000\n"
    "material air 0.09 1.2 1000\n"
    "material plaster 0.7 1400 1000\n"
    "layer clay 0.08\n"
    "layer plaster 0.01\n"
    "rect air 0 0.02 0.02 0.035\n"
    "rect air 0.03 0.05 0.045 0.06\n";

}  // namespace heatcap::section::testing
