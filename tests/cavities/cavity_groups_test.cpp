#include "cavities/cavity_groups.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace heatcap::cavities {
namespace {

/// A rectangle given in mm.
AxisRectangle mm(double x0, double x1, double y0, double y1) { return {x0 / 1000, x1 / 1000, y0 / 1000, y1 / 1000}; }

struct GroupingCase {
  const char* what;
  std::vector<AxisRectangle> rectangles;
  std::vector<std::vector<std::size_t>> groups;
  std::vector<double> areas_mm2;
};

const GroupingCase kGroupingCases[] = {
    {"a whole edge shared", {mm(0, 10, 0, 10), mm(10, 20, 0, 10)}, {{0, 1}}, {200}},
    {"part of an edge shared", {mm(0, 10, 0, 10), mm(10, 20, 5, 30)}, {{0, 1}}, {350}},
    {"an edge shared along x", {mm(0, 10, 0, 10), mm(2, 8, 10, 15)}, {{0, 1}}, {130}},
    {"a corner only", {mm(0, 10, 0, 10), mm(10, 20, 10, 20)}, {{0}, {1}}, {100, 100}},
    {"a gap between", {mm(0, 10, 0, 10), mm(10.5, 20, 0, 10)}, {{0}, {1}}, {100, 95}},
    {"beside, but past the edge's end", {mm(0, 10, 0, 10), mm(10, 20, 12, 20)}, {{0}, {1}}, {100, 80}},
    {"overlapping: the overlap counts once", {mm(0, 10, 0, 10), mm(5, 15, 0, 10)}, {{0, 1}}, {150}},
    {"one inside the other", {mm(0, 20, 0, 20), mm(5, 10, 5, 10)}, {{0, 1}}, {400}},
    {"joined through a third that comes last",
     {mm(0, 10, 0, 10), mm(20, 30, 0, 10), mm(10, 20, 0, 10)},
     {{0, 1, 2}},
     {300}},
    {"two chains merged by the last rectangle",
     {mm(0, 10, 0, 10), mm(10, 20, 0, 10), mm(40, 50, 0, 10), mm(30, 40, 0, 10), mm(20, 30, 0, 10)},
     {{0, 1, 2, 3, 4}},
     {500}},
    {"cavities in the order of their first rectangle",
     {mm(50, 60, 0, 10), mm(0, 10, 0, 10), mm(60, 70, 0, 10), mm(10, 20, 0, 5)},
     {{0, 2}, {1, 3}},
     {200, 150}},
    {"a U of overlapping bars", {mm(0, 30, 0, 10), mm(0, 10, 0, 30), mm(20, 30, 0, 30)}, {{0, 1, 2}}, {700}},
};

TEST(CavityGroups, TouchingRectanglesMakeOneCavity) {
  for (const GroupingCase& c : kGroupingCases) {
    SCOPED_TRACE(c.what);
    const auto groups = group_cavities(c.rectangles);
    ASSERT_TRUE(groups.ok()) << groups.problem().message;
    ASSERT_EQ(groups->size(), c.groups.size());
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      EXPECT_EQ((*groups)[g].rectangles, c.groups[g]);
      EXPECT_NEAR((*groups)[g].area_m2, c.areas_mm2[g] * 1e-6, 1e-15);
    }
  }
}

TEST(CavityGroups, BoundingBoxOfEachCavity) {
  const std::vector<AxisRectangle> rectangles = {mm(0, 10, 5, 10), mm(10, 25, 0, 30), mm(40, 50, -5, 5)};
  const auto groups = group_cavities(rectangles);
  ASSERT_TRUE(groups.ok()) << groups.problem().message;
  ASSERT_EQ(groups->size(), 2U);
  const AxisRectangle& joined = (*groups)[0].bounding_box;
  EXPECT_DOUBLE_EQ(joined.x_min_m, 0.0);
  EXPECT_DOUBLE_EQ(joined.x_max_m, 0.025);
  EXPECT_DOUBLE_EQ(joined.y_min_m, 0.0);
  EXPECT_DOUBLE_EQ(joined.y_max_m, 0.030);
  const AxisRectangle& alone = (*groups)[1].bounding_box;
  EXPECT_DOUBLE_EQ(alone.x_min_m, 0.040);
  EXPECT_DOUBLE_EQ(alone.x_max_m, 0.050);
  EXPECT_DOUBLE_EQ(alone.y_min_m, -0.005);
  EXPECT_DOUBLE_EQ(alone.y_max_m, 0.005);
}

TEST(CavityGroups, NoRectanglesNoCavities) {
  const auto groups = group_cavities({});
  ASSERT_TRUE(groups.ok());
  EXPECT_TRUE(groups->empty());
}

TEST(CavityGroups, RectanglesWithoutAreaAreProblems) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    AxisRectangle second;
    const char* message;
  };
  const Case cases[] = {
      {{0.01, 0.01, 0, 0.01},
       "cavity rectangle 2 (x from 0.01 to 0.01 m, y from 0 to 0.01 m) is not a rectangle of positive width and "
       "height"},
      {{0, 0.01, 0.02, 0.01},
       "cavity rectangle 2 (x from 0 to 0.01 m, y from 0.02 to 0.01 m) is not a rectangle of positive width and "
       "height"},
      {{0, nan, 0, 0.01},
       "cavity rectangle 2 (x from 0 to nan m, y from 0 to 0.01 m) is not a rectangle of positive width and "
       "height"},
  };
  for (const Case& c : cases) {
    const std::vector<AxisRectangle> rectangles = {mm(0, 10, 0, 10), c.second};
    const auto groups = group_cavities(rectangles);
    ASSERT_FALSE(groups.ok()) << c.message;
    EXPECT_EQ(groups.problem().message, c.message);
  }
}

}  // namespace
}  // namespace heatcap::cavities
