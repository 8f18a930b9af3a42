#include "svg/slice_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/xml_tree.h"

namespace heatcap::svg {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// A block 0.3 m along x, 0.2 m through (y) and 0.4 m along z on an uneven
/// grid, its nodes at `field(x, y, z)`, of material 0 with a core of
/// material 1.
SlicePictureInput block(const std::function<double(double, double, double)>& field) {
  SlicePictureInput input;
  input.title = "block <3D> & slices";
  input.lines_m = {std::vector<double>{0, 0.1, 0.2, 0.3}, std::vector<double>{0, 0.05, 0.1, 0.15, 0.2},
                   std::vector<double>{0, 0.1, 0.25, 0.4}};
  for (const double z : input.lines_m[2]) {
    for (const double y : input.lines_m[1]) {
      for (const double x : input.lines_m[0]) input.node_C.push_back(field(x, y, z));
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t i = 0; i < 3; ++i) input.cell_material.push_back(i == 1 && j == 1 && k == 1 ? 1 : 0);
    }
  }
  input.materials = {{"brick", 0.8}, {"steel", 50}};
  input.environment_C = {20, 0};
  input.heat_flow_text = "heat flow 1.5 W";
  return input;
}

/// From 20 °C at side 1 to 0 °C at side 2, the same along x and z.
double through(double, double y, double) { return 20 - 100 * y; }

std::unique_ptr<testing::XmlElement> parsed(const std::string& svg) {
  std::string error;
  auto root = testing::XmlReader(svg).read(error);
  EXPECT_TRUE(root) << error;
  return root;
}

/// A slice's panel as drawn: its frame (px) and its isotherms, the points
/// of each level's path.
struct DrawnSlice {
  double left = 0, top = 0, width = 0, height = 0;
  std::map<std::string, std::vector<std::array<double, 2>>> isotherms;
  std::vector<std::string> marks;
  std::string caption;
};

std::map<std::string, DrawnSlice> drawn_slices(const testing::XmlElement& root) {
  std::map<std::string, DrawnSlice> slices;
  for (const testing::XmlElement* g : root.all("g")) {
    if (g->attribute("class") != "slice") continue;
    DrawnSlice& slice = slices[g->attribute("data-normal")];
    for (const testing::XmlElement* rect : g->all("rect")) {
      if (rect->attribute("fill") == "none" && rect->attribute("stroke-width") == "1") {
        slice.left = std::atof(rect->attribute("x").c_str());
        slice.top = std::atof(rect->attribute("y").c_str());
        slice.width = std::atof(rect->attribute("width").c_str());
        slice.height = std::atof(rect->attribute("height").c_str());
      }
    }
    for (const testing::XmlElement* inner : g->all("g")) {
      if (inner->attribute("class") == "isotherms") {
        for (const testing::XmlElement* path : inner->all("path")) {
          const std::string d = path->attribute("d");
          auto& points = slice.isotherms[path->attribute("data-level")];
          // The path's numbers, its commands (M, L) read as separators: x y pairs.
          std::string numbers = d;
          for (char& c : numbers) {
            if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.')) c = ' ';
          }
          std::istringstream in(numbers);
          double x = 0, y = 0;
          while (in >> x >> y) points.push_back({x, y});
        }
      }
      if (inner->attribute("class") == "marks") {
        for (const testing::XmlElement* text : inner->all("text")) slice.marks.push_back(text->text);
      }
    }
    for (const testing::XmlElement* text : g->all("text")) {
      if (text->attribute("font-weight") == "bold") slice.caption = text->text;
    }
  }
  return slices;
}

TEST(SlicePicture, WellFormedWithThreeSlicesCaptionedByTheirCoordinates) {
  SlicePictureInput input = block(through);
  input.point_m = std::array<double, 3>{0.15, 0.07, 0.175};
  const auto root = parsed(slice_picture(input));
  ASSERT_TRUE(root);
  EXPECT_EQ("svg", root->name);
  ASSERT_EQ(1U, root->all("title").size());
  EXPECT_EQ("block <3D> & slices", root->all("title")[0]->text);
  const auto slices = drawn_slices(*root);
  ASSERT_EQ(3U, slices.size());
  EXPECT_EQ("Slice z = 0.175 m", slices.at("z").caption);
  EXPECT_EQ("Slice x = 0.15 m", slices.at("x").caption);
  EXPECT_EQ("Slice y = 0.07 m", slices.at("y").caption);
  // One scale for all three: each panel's size is its plane's extents.
  const double scale = slices.at("z").width / 0.3;
  EXPECT_NEAR(0.2 * scale, slices.at("z").height, 0.02);
  EXPECT_NEAR(0.4 * scale, slices.at("x").width, 0.02);
  EXPECT_NEAR(0.2 * scale, slices.at("x").height, 0.02);
  EXPECT_NEAR(0.3 * scale, slices.at("y").width, 0.02);
  EXPECT_NEAR(0.4 * scale, slices.at("y").height, 0.02);
  // The legend names both materials; the colour scale has a band per isotherm step.
  std::vector<std::string> legend, scale_texts;
  for (const testing::XmlElement* g : root->all("g")) {
    if (g->attribute("class") == "legend") {
      for (const testing::XmlElement* text : g->all("text")) legend.push_back(text->text);
    }
    if (g->attribute("class") == "colour-scale") {
      for (const testing::XmlElement* text : g->all("text")) scale_texts.push_back(text->text);
    }
  }
  EXPECT_EQ((std::vector<std::string>{"brick, λ 0.8 W/(m·K)", "steel, λ 50 W/(m·K)"}), legend);
  ASSERT_FALSE(scale_texts.empty());
  EXPECT_EQ("0", scale_texts.front());
  EXPECT_EQ("20", scale_texts[scale_texts.size() - 2]);
}

/// The fill colours of a slice's material rectangles, and the number of
/// lines of its grid path (one move per line).
struct PreviewSlice {
  std::vector<std::string> fills;
  std::size_t grid_lines = 0;
};

std::map<std::string, PreviewSlice> preview_slices(const testing::XmlElement& root) {
  std::map<std::string, PreviewSlice> slices;
  for (const testing::XmlElement* g : root.all("g")) {
    if (g->attribute("class") != "slice") continue;
    PreviewSlice& slice = slices[g->attribute("data-normal")];
    for (const testing::XmlElement* rect : g->all("rect")) slice.fills.push_back(rect->attribute("fill"));
    for (const testing::XmlElement* path : g->all("path")) {
      if (path->attribute("class") != "grid") continue;
      const std::string d = path->attribute("d");
      slice.grid_lines += static_cast<std::size_t>(std::count(d.begin(), d.end(), 'M'));
    }
  }
  return slices;
}

TEST(SlicePicture, APreviewShowsTheMaterialsOfEachSliceWithItsGridLinesAndNoField) {
  SlicePictureInput input = block(through);
  input.node_C.clear();
  input.environment_C.clear();
  input.heat_flow_text.clear();
  // The grid of a run: finer than the outline along x and z.
  input.grid_lines_m = {std::vector<double>{0, 0.05, 0.1, 0.15, 0.2, 0.25, 0.3}, input.lines_m[1],
                        std::vector<double>{0, 0.05, 0.1, 0.175, 0.25, 0.325, 0.4}};
  for (const double z : {0.175, 0.05}) {
    SCOPED_TRACE(z);
    input.point_m = std::array<double, 3>{0.15, 0.07, z};
    const std::string svg = slice_picture(input);
    const auto root = parsed(svg);
    ASSERT_TRUE(root);
    const auto slices = preview_slices(*root);
    ASSERT_EQ(3U, slices.size());
    // Each slice's grid: the lines of its two axes (x and y, z and y, x and z).
    EXPECT_EQ(7U + 5U, slices.at("z").grid_lines);
    EXPECT_EQ(7U + 5U, slices.at("x").grid_lines);
    EXPECT_EQ(7U + 7U, slices.at("y").grid_lines);
    // The steel core (the second colour) lies in the slice z only where z cuts it.
    const auto& fills = slices.at("z").fills;
    EXPECT_EQ(z > 0.1, std::find(fills.begin(), fills.end(), "#bfd7ea") != fills.end());
    EXPECT_NE(fills.end(), std::find(fills.begin(), fills.end(), "#d9a66b"));  // the brick
    EXPECT_NE(std::string::npos, svg.find("Preview, not solved: the grid of 6 x 4 x 6 cells that a run solves"));
    // No field: no bands, isotherms, colour scale or temperature.
    EXPECT_EQ(std::string::npos, svg.find("colour-scale"));
    EXPECT_EQ(std::string::npos, svg.find("isotherm"));
    EXPECT_EQ(std::string::npos, svg.find("°C"));
  }
  // Without --slice-at the slices pass through the middle.
  input.point_m.reset();
  EXPECT_NE(std::string::npos, slice_picture(input).find("Three slices through x = 0.15 m, y = 0.1 m, z = 0.2 m"));
  // A grid beyond the cell limit is not built: the preview draws the outline and says so.
  input.grid_lines_m = {};
  const std::string outline_only = slice_picture(input);
  EXPECT_NE(std::string::npos,
            outline_only.find("Preview, not solved: the outline, without the grid, which is beyond the cell limit"));
  EXPECT_EQ(std::string::npos, outline_only.find("0 x 0 x 0"));
}

TEST(SlicePicture, AFieldLinearThroughTheSectionHasLevelIsothermsAtTheirDepths) {
  SlicePictureInput input = block(through);
  input.point_m = std::array<double, 3>{0.15, 0.07, 0.175};
  const auto root = parsed(slice_picture(input));
  ASSERT_TRUE(root);
  const auto slices = drawn_slices(*root);
  for (const char* name : {"z", "x"}) {
    const DrawnSlice& slice = slices.at(name);
    const double scale = slice.height / 0.2;
    ASSERT_EQ(9U, slice.isotherms.size()) << name;
    for (const auto& [level, points] : slice.isotherms) {
      ASSERT_FALSE(points.empty()) << name << " " << level;
      const double depth_m = (20 - std::stod(level)) / 100;
      double least = 1e9, most = -1e9;
      for (const auto& p : points) {
        EXPECT_NEAR(slice.top + depth_m * scale, p[1], 0.02) << name << " " << level;
        least = std::min(least, p[0]);
        most = std::max(most, p[0]);
      }
      // Across the whole panel.
      EXPECT_NEAR(slice.left, least, 0.02) << name << " " << level;
      EXPECT_NEAR(slice.left + slice.width, most, 0.02) << name << " " << level;
    }
  }
  // The plane y = 0.07 m is at 13 °C throughout: no isotherm crosses it.
  EXPECT_TRUE(slices.at("y").isotherms.empty());
}

TEST(SlicePicture, ASliceBetweenNodePlanesIsLinearBetweenThem) {
  // Different in every node, so that a wrong node or axis shows.
  const auto field = [](double x, double y, double z) { return 3 * x + 50 * y * y + 40 * z * z + x * z; };
  const SlicePictureInput input = block(field);
  struct Case {
    std::size_t normal;
    double coordinate_m;
    std::size_t across_axis, down_axis;
  };
  const Case cases[] = {{2, 0.175, 0, 1}, {2, 0.1, 0, 1},  {2, 0.4, 0, 1}, {0, 0.13, 2, 1},
                        {0, 0, 2, 1},     {1, 0.07, 0, 2}, {1, 0.2, 0, 2}};
  for (const Case& c : cases) {
    const Slice slice = slice_of(input, c.normal, c.coordinate_m);
    EXPECT_EQ(c.across_axis, slice.across_axis);
    EXPECT_EQ(c.down_axis, slice.down_axis);
    ASSERT_EQ(input.lines_m[c.across_axis], slice.across_m);
    ASSERT_EQ(input.lines_m[c.down_axis], slice.down_m);
    ASSERT_EQ(slice.across_m.size() * slice.down_m.size(), slice.node_C.size());
    // Linear along the normal between the node planes on either side.
    const std::vector<double>& normal_lines = input.lines_m[c.normal];
    std::size_t k = 0;
    while (k + 2 < normal_lines.size() && normal_lines[k + 1] <= c.coordinate_m) ++k;
    const double f = (c.coordinate_m - normal_lines[k]) / (normal_lines[k + 1] - normal_lines[k]);
    for (std::size_t q = 0; q < slice.down_m.size(); ++q) {
      for (std::size_t p = 0; p < slice.across_m.size(); ++p) {
        std::array<double, 3> at{}, before{}, after{};
        at[c.across_axis] = slice.across_m[p];
        at[c.down_axis] = slice.down_m[q];
        before = after = at;
        before[c.normal] = normal_lines[k];
        after[c.normal] = normal_lines[k + 1];
        const double expected =
            (1 - f) * field(before[0], before[1], before[2]) + f * field(after[0], after[1], after[2]);
        EXPECT_NEAR(expected, slice.node_C[q * slice.across_m.size() + p], 1e-12)
            << c.normal << " " << c.coordinate_m << " " << p << " " << q;
      }
    }
  }
  // The cells cut: the core of steel lies in x ∈ (0.1, 0.2), y ∈ (0.05, 0.1), z ∈ (0.1, 0.25).
  EXPECT_EQ(1, slice_of(input, 2, 0.175).cell_material[1 * 3 + 1]);
  EXPECT_EQ(1, slice_of(input, 2, 0.1).cell_material[1 * 3 + 1]);  // on a plane: the cells after it
  EXPECT_EQ(0, slice_of(input, 2, 0.3).cell_material[1 * 3 + 1]);
  EXPECT_EQ(1, slice_of(input, 0, 0.15).cell_material[1 * 3 + 1]);  // (z, y) = cell (1, 1)
  EXPECT_EQ(1, slice_of(input, 1, 0.07).cell_material[1 * 3 + 1]);  // (x, z) = cell (1, 1)
  EXPECT_EQ(0, slice_of(input, 1, 0.12).cell_material[1 * 3 + 1]);
}

/// An L-shaped body: the cells with x > 0.1 m and z > 0.1 m are outside,
/// and so are the nodes with x > 0.1 m and z > 0.1 m.
SlicePictureInput l_shaped() {
  SlicePictureInput input = block(
      [](double x, double y, double z) { return x > 0.1 + 1e-9 && z > 0.1 + 1e-9 ? kNaN : 20 - 100 * y + 10 * x; });
  for (std::size_t k = 1; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t i = 1; i < 3; ++i) input.cell_material[(k * 4 + j) * 3 + i] = -1;
    }
  }
  return input;
}

TEST(SlicePicture, NodesOutsideTheBodyAreLeftOut) {
  SlicePictureInput input = l_shaped();
  // Between the plane of z = 0.1 m, wholly in the body, and that of 0.25 m,
  // mostly out of it.
  const Slice slice = slice_of(input, 2, 0.175);
  EXPECT_FALSE(std::isnan(slice.node_C[0]));  // x = 0: both planes in the body
  EXPECT_TRUE(std::isnan(slice.node_C[2]));   // x = 0.2: the upper plane outside
  // On the plane z = 0.1 m the nodes outside beyond it do not count.
  for (const double t : slice_of(input, 2, 0.1).node_C) EXPECT_FALSE(std::isnan(t));

  input.point_m = std::array<double, 3>{0.25, 0.07, 0.3};
  const std::string svg = slice_picture(input);
  EXPECT_EQ(std::string::npos, svg.find("nan"));
  EXPECT_NE(std::string::npos, svg.find("(outside the body)"));
  const auto root = parsed(svg);
  ASSERT_TRUE(root);
  const auto slices = drawn_slices(*root);
  // In the slice z = 0.3 m only x ≤ 0.1 m is body: no isotherm goes beyond it.
  const DrawnSlice& z = slices.at("z");
  const double scale = z.width / 0.3;
  ASSERT_FALSE(z.isotherms.empty());
  for (const auto& [level, points] : z.isotherms) {
    for (const auto& p : points) EXPECT_LE(p[0], z.left + 0.1 * scale + 0.02) << level;
  }
  // The outside is painted white in every slice that cuts it.
  std::size_t white = 0;
  for (const testing::XmlElement* g : root->all("g")) {
    if (g->attribute("class") == "outside-body") white += g->all("rect").size();
  }
  EXPECT_GT(white, 0U);
}

TEST(SlicePicture, MarksShowInTheSlicesTheyLieInOrNextTo) {
  SlicePictureInput input = block(through);
  input.marks = {{0.05, 0.2, 0.1, 3.25, "outside"}, {0.3, 0, 0.4, 17.5, "inside"}};
  // No point given: the slices pass through the lowest mark.
  EXPECT_EQ((std::array<double, 3>{0.05, 0.2, 0.1}), slice_point(input));
  input.point_m = std::array<double, 3>{0.15, 0.1, 0.175};
  EXPECT_EQ((std::array<double, 3>{0.15, 0.1, 0.175}), slice_point(input));
  input.point_m = std::array<double, 3>{-1, 0.1, 9};  // held within the section
  EXPECT_EQ((std::array<double, 3>{0, 0.1, 0.4}), slice_point(input));
  input.marks.clear();
  input.point_m.reset();
  EXPECT_EQ((std::array<double, 3>{0.15, 0.1, 0.2}), slice_point(input));

  input = block(through);
  input.marks = {{0.05, 0.2, 0.1, 3.25, "outside"}, {0.3, 0, 0.4, 17.5, "inside"}};
  input.point_m = std::array<double, 3>{0.25, 0.1, 0.175};
  const auto root = parsed(slice_picture(input));
  ASSERT_TRUE(root);
  const auto slices = drawn_slices(*root);
  // z = 0.175 m lies in the cell from 0.1 to 0.25 m: the mark at z = 0.1 m
  // is next to it, the one at 0.4 m is not. Along x (0.25 m, in the last
  // cell) the mark at 0.3 m is in it, the one at 0.05 m two cells away;
  // along y (0.1 m) both marks are two cells away.
  EXPECT_EQ((std::vector<std::string>{"3.25 °C, outside"}), slices.at("z").marks);
  EXPECT_EQ((std::vector<std::string>{}), slices.at("y").marks);
  EXPECT_EQ((std::vector<std::string>{"17.50 °C, inside"}), slices.at("x").marks);
}

TEST(SlicePicture, AThinPlaneGivesEachSliceItsOwnScale) {
  // 3 m along x and z, 0.2 m through: at one scale the slices z and x
  // would be a few pixels high.
  SlicePictureInput input;
  input.title = "long wall";
  input.lines_m = {std::vector<double>{0, 1.5, 3}, std::vector<double>{0, 0.1, 0.2}, std::vector<double>{0, 1.5, 3}};
  for (std::size_t k = 0; k < 3; ++k) {
    for (const double y : input.lines_m[1]) input.node_C.insert(input.node_C.end(), 3, through(0, y, 0));
  }
  input.cell_material.assign(8, 0);
  input.materials = {{"concrete", 2}};
  input.environment_C = {20, 0};
  const std::string svg = slice_picture(input);
  EXPECT_NE(std::string::npos, svg.find("each to its own scale"));
  const auto root = parsed(svg);
  ASSERT_TRUE(root);
  const auto slices = drawn_slices(*root);
  // One above another, each as wide as the room allows or 300 px high.
  for (const char* name : {"z", "x", "y"}) {
    EXPECT_GE(std::min(slices.at(name).width, slices.at(name).height), 50) << name;
  }
  EXPECT_GT(slices.at("x").top, slices.at("z").top + slices.at("z").height);
  EXPECT_GT(slices.at("y").top, slices.at("x").top + slices.at("x").height);
  EXPECT_NEAR(300, slices.at("y").height, 0.01);
  // Each still to scale: the plane z's panel is 15 times as wide as high.
  EXPECT_NEAR(15, slices.at("z").width / slices.at("z").height, 0.01);
  EXPECT_NEAR(1, slices.at("y").width / slices.at("y").height, 0.01);
}

}  // namespace
}  // namespace heatcap::svg
