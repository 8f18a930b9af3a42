// Inputs found by fuzzing the description reader.

#include <gtest/gtest.h>

#include "grid/cell_size_rule.h"
#include "grid/grid.h"
#include "support/section_fixtures.h"

namespace heatcap::section {
namespace {

TEST(DescriptionRegression, LayerThinnerThanABillionthOfTheWidthKeepsItsBand) {
  // The lines were merged within a billionth of the larger side: the only
  // layer, 1e-11 m thick, vanished into y = 0 and left an outline of one
  // line. Each direction now merges within a billionth of its own extent.
  // The reader now refuses a section thinner than 0.1 mm at its number; the
  // outline and the grid still take what a description made otherwise holds.
  SectionDescription d = testing::described("width 5\r\nmaterial b 0.44 160.000 1000\r\n\tlayer b .01");
  d.layers[0].thickness_m = 1e-11;
  d.thickness_m = 1e-11;
  const SectionOutline o = outline(d);
  EXPECT_EQ((std::vector<double>{0, 5}), o.lines_m[kAlongAxis]);
  EXPECT_EQ((std::vector<double>{0, 1e-11}), o.lines_m[kThroughAxis]);
  const Grid grid = build_grid(d, o, default_spacing(d, o, 3600).spacing);
  EXPECT_EQ(1U, grid.cell_count());
}

}  // namespace
}  // namespace heatcap::section
