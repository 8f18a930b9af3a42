/*
 * Checks how rectangles and boxes that touch or overlap are joined into cavities, and how area,
 * volume and bounding box come out for them. Tables of cases give lengths in mm, which small
 * helpers turn into metres before the grouping is called. The groups that come back are compared
 * by input index, in order, and their sizes with hand-computed figures. The box tests repeat the
 * rectangle tests with a third axis, where a shared face joins and a shared edge does not. Input
 * without positive extent must come back as a problem whose text is compared in full.
 */
#include "cavities/cavity_groups.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <vector>

namespace heatcap::cavities {
namespace {

/// A rectangle given in mm.
AxisRectangle mm(double x0, double x1, double y0, double y1) { return {x0 / 1000, x1 / 1000, y0 / 1000, y1 / 1000}; }

// One row of the table: groups holds indices into rectangles, counted from 0, and areas_mm2 runs
// parallel to groups, so both need the same length.
struct GroupingCase {
  const char* what;
  std::vector<AxisRectangle> rectangles;
  std::vector<std::vector<std::size_t>> groups;
  std::vector<double> areas_mm2;
};

// Shared edges come from the same number divided by 1000, so both sides hold the identical double
// and touching needs no tolerance here. The areas are those of the union. For the part-shared edge
// that is 10·10 + 10·25 = 350 mm². For the U it is three bars of 300 mm² less two overlaps of 100
// mm², hence 700. In the merged chains the last rectangle, from x = 20 to 30, touches the one
// ending at 20 and the one starting at 30, so two groups that already exist have to become one.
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
    // The inputs are handed over in table order, which matters: the expected groups list ascending
    // indices, and the groups themselves follow their lowest index.
    const auto groups = group_cavities(c.rectangles);
    ASSERT_TRUE(groups.ok()) << groups.problem().message;
    // This has to stop the test on a mismatch, because the loop below indexes the result by the
    // expected count.
    ASSERT_EQ(groups->size(), c.groups.size());
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      EXPECT_EQ((*groups)[g].rectangles, c.groups[g]);
      // 1 mm² is 1e-6 m², so the tolerance of 1e-15 m² is 1e-9 mm²: room for rounding, but not for
      // an overlap counted twice.
      EXPECT_NEAR((*groups)[g].area_m2, c.areas_mm2[g] * 1e-6, 1e-15);
    }
  }
}

TEST(CavityGroups, BoundingBoxOfEachCavity) {
  // The first two share the line x = 10 mm from y = 5 to 10 mm and form one cavity. Its smallest x
  // comes from the first rectangle, its largest x and both y limits from the second, so neither
  // rectangle alone gives the expected box.
  const std::vector<AxisRectangle> rectangles = {mm(0, 10, 5, 10), mm(10, 25, 0, 30), mm(40, 50, -5, 5)};
  const auto groups = group_cavities(rectangles);
  ASSERT_TRUE(groups.ok()) << groups.problem().message;
  ASSERT_EQ(groups->size(), 2U);
  const AxisRectangle& joined = (*groups)[0].bounding_box;
  EXPECT_DOUBLE_EQ(joined.x_min_m, 0.0);
  EXPECT_DOUBLE_EQ(joined.x_max_m, 0.025);
  EXPECT_DOUBLE_EQ(joined.y_min_m, 0.0);
  EXPECT_DOUBLE_EQ(joined.y_max_m, 0.030);
  // A box that grew from zero instead of from its first rectangle would give x_min 0 here, not
  // 0.040.
  const AxisRectangle& alone = (*groups)[1].bounding_box;
  EXPECT_DOUBLE_EQ(alone.x_min_m, 0.040);
  EXPECT_DOUBLE_EQ(alone.x_max_m, 0.050);
  EXPECT_DOUBLE_EQ(alone.y_min_m, -0.005);
  EXPECT_DOUBLE_EQ(alone.y_max_m, 0.005);
}

// An empty input is a valid one: the result is ok and holds no cavities, rather than being a
// problem.
TEST(CavityGroups, NoRectanglesNoCavities) {
  const auto groups = group_cavities({});
  ASSERT_TRUE(groups.ok());
  EXPECT_TRUE(groups->empty());
}

TEST(CavityGroups, RectanglesWithoutAreaAreProblems) {
  // Comparisons with NaN are false, so a check written as "max <= min is bad" would let it
  // through; the third case below guards against that.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    AxisRectangle second;
    const char* message;
  };
  // Zero width, y limits the wrong way round, and a limit that is not a number. Problem texts give
  // metres, so these rectangles are written in metres directly.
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
    // A valid rectangle goes first, so the number 2 in the messages shows that the text counts
    // from 1 and names the faulty one.
    const std::vector<AxisRectangle> rectangles = {mm(0, 10, 0, 10), c.second};
    const auto groups = group_cavities(rectangles);
    ASSERT_FALSE(groups.ok()) << c.message;
    EXPECT_EQ(groups.problem().message, c.message);
  }
}

/// A box given in mm.
AxisBox box_mm(double x0, double x1, double y0, double y1, double z0, double z1) {
  return {mm(x0, x1, y0, y1), z0 / 1000, z1 / 1000};
}

TEST(CavityBoxGroups, BoxesSharingAFaceMakeOneCavity) {
  struct Case {
    const char* what;
    std::vector<AxisBox> boxes;
    std::vector<std::vector<std::size_t>> groups;
    std::vector<double> volumes_mm3;
  };
  // Volumes are those of the union: the overlapping pair has 1000 + 1000 mm³ less the common
  // 5·10·5 = 250, which leaves 1750. The pair sharing part of a face meets at x = 10 over 5 mm by
  // 5 mm only, and that is enough to join.
  const Case cases[] = {
      {"a face across z shared", {box_mm(0, 10, 0, 10, 0, 10), box_mm(0, 10, 0, 10, 10, 30)}, {{0, 1}}, {3000}},
      {"a face across x shared, part of it",
       {box_mm(0, 10, 0, 10, 0, 10), box_mm(10, 20, 5, 15, 5, 15)},
       {{0, 1}},
       {2000}},
      // Touching along an edge or at a corner lets no air through.
      {"an edge only", {box_mm(0, 10, 0, 10, 0, 10), box_mm(10, 20, 10, 20, 0, 10)}, {{0}, {1}}, {1000, 1000}},
      {"an edge along x only", {box_mm(0, 10, 0, 10, 0, 10), box_mm(0, 10, 10, 20, 10, 20)}, {{0}, {1}}, {1000, 1000}},
      {"a corner only", {box_mm(0, 10, 0, 10, 0, 10), box_mm(10, 20, 10, 20, 10, 20)}, {{0}, {1}}, {1000, 1000}},
      // In the plane they would share an edge; along z they lie apart.
      {"beside in the plane, apart along z",
       {box_mm(0, 10, 0, 10, 0, 10), box_mm(10, 20, 0, 10, 12, 20)},
       {{0}, {1}},
       {1000, 800}},
      {"overlapping: the overlap counts once",
       {box_mm(0, 10, 0, 10, 0, 10), box_mm(5, 15, 0, 10, 5, 15)},
       {{0, 1}},
       {1750}},
      {"joined through a third that comes last",
       {box_mm(0, 10, 0, 10, 0, 10), box_mm(0, 10, 0, 10, 20, 30), box_mm(0, 10, 0, 10, 10, 20)},
       {{0, 1, 2}},
       {3000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto groups = group_cavity_boxes(c.boxes);
    ASSERT_TRUE(groups.ok()) << groups.problem().message;
    ASSERT_EQ(groups->size(), c.groups.size());
    for (std::size_t g = 0; g < c.groups.size(); ++g) {
      EXPECT_EQ((*groups)[g].boxes, c.groups[g]);
      // 1 mm³ is 1e-9 m³, so this allows 1e-9 mm³ of rounding.
      EXPECT_NEAR((*groups)[g].volume_m3, c.volumes_mm3[g] * 1e-9, 1e-18);
    }
  }
}

TEST(CavityBoxGroups, BoundingBoxAlongEveryAxis) {
  // The boxes meet at x = 10 mm, over y from 5 to 10 and z from 20 to 40. The joined z range, 0 to
  // 60, takes its lower limit from one box and its upper limit from the other.
  const std::vector<AxisBox> boxes = {box_mm(0, 10, 5, 10, 0, 40), box_mm(10, 25, 0, 30, 20, 60)};
  const auto groups = group_cavity_boxes(boxes);
  ASSERT_TRUE(groups.ok()) << groups.problem().message;
  ASSERT_EQ(groups->size(), 1U);
  const AxisBox& b = (*groups)[0].bounding_box;
  EXPECT_DOUBLE_EQ(b.plane.x_min_m, 0.0);
  EXPECT_DOUBLE_EQ(b.plane.x_max_m, 0.025);
  EXPECT_DOUBLE_EQ(b.plane.y_min_m, 0.0);
  EXPECT_DOUBLE_EQ(b.plane.y_max_m, 0.030);
  EXPECT_DOUBLE_EQ(b.z_min_m, 0.0);
  EXPECT_DOUBLE_EQ(b.z_max_m, 0.060);
}

TEST(CavityBoxGroups, BoxesWithoutVolumeAreProblems) {
  // The plane of the second box is a proper rectangle and only its z extent is zero, so checking
  // the rectangle alone would not find it.
  const std::vector<AxisBox> boxes = {box_mm(0, 10, 0, 10, 0, 10), {{0, 0.01, 0, 0.01}, 0.02, 0.02}};
  const auto groups = group_cavity_boxes(boxes);
  ASSERT_FALSE(groups.ok());
  EXPECT_EQ(groups.problem().message,
            "cavity box 2 (x from 0 to 0.01 m, y from 0 to 0.01 m, z from 0.02 to 0.02 m) is not a box of positive "
            "extent along every axis");
}

}  // namespace
}  // namespace heatcap::cavities
