// The picture's labels, and the preview of a section that is not solved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "support/xml_tree.h"
#include "svg/section_picture.h"

namespace heatcap::svg {
namespace {

/// A section 0.2 m wide and 0.1 m thick of a with two slots of b, on a grid
/// of 4 x 2 cells; a field only when asked for.
SectionPictureInput picture_input(bool field) {
  SectionPictureInput input;
  input.title = "block";
  input.outline_x_m = {0, 0.05, 0.15, 0.2};
  input.outline_y_m = {0, 0.05, 0.1};
  input.outline_material = {0, 1, 0, 0, 1, 0};
  input.materials = {{"a", 0.5}, {"b#1", 0.04}};
  input.grid_x_m = {0, 0.05, 0.1, 0.15, 0.2};
  input.grid_y_m = {0, 0.05, 0.1};
  if (field) {
    for (const double t : {20.0, 10.0, 0.0}) input.node_C.insert(input.node_C.end(), 5, t);
  }
  input.labels = {{0.1, 0.025, "0.04 <1>"}, {0.1, 0.075, "0.05"}};
  return input;
}

std::map<std::string, const testing::XmlElement*> groups_of(const testing::XmlElement& root) {
  std::map<std::string, const testing::XmlElement*> groups;
  for (const testing::XmlElement* g : root.all("g")) {
    if (!g->attribute("class").empty()) groups[g->attribute("class")] = g;
  }
  return groups;
}

TEST(SectionPreview, LabelsSitOnTheirPointsInBothPictures) {
  for (const bool field : {true, false}) {
    std::string error;
    const auto root = testing::XmlReader(section_picture(picture_input(field))).read(error);
    ASSERT_TRUE(root) << error;
    auto groups = groups_of(*root);
    ASSERT_TRUE(groups.count("labels")) << field;
    const auto texts = groups["labels"]->all("text");
    ASSERT_EQ(2U, texts.size());
    EXPECT_EQ("0.04 <1>", texts[0]->text);
    // Both at the middle of the width, the second 0.05 m lower.
    EXPECT_EQ(texts[0]->attribute("x"), texts[1]->attribute("x"));
    const double scale = std::atof(texts[1]->attribute("y").c_str()) - std::atof(texts[0]->attribute("y").c_str());
    const auto frame_left = std::atof(texts[0]->attribute("x").c_str()) - 0.1 * scale / 0.05;
    EXPECT_NEAR(60, frame_left, 1e-6) << field;  // the panel's left margin
  }
}

TEST(SectionPreview, APreviewShowsTheMaterialsAndTheGridWithoutATemperaturePanel) {
  std::string error;
  const auto root = testing::XmlReader(section_picture(picture_input(false))).read(error);
  ASSERT_TRUE(root) << error;
  const auto groups = groups_of(*root);
  EXPECT_TRUE(groups.count("materials"));
  EXPECT_TRUE(groups.count("legend"));
  for (const char* absent : {"temperature-bands", "isotherms", "isotherm-labels", "colour-scale"}) {
    EXPECT_FALSE(groups.count(absent)) << absent;
  }
  const testing::XmlElement* grid = nullptr;
  for (const testing::XmlElement* path : root->all("path")) {
    if (path->attribute("class") == "grid") grid = path;
  }
  ASSERT_NE(nullptr, grid);
  // A move for each of the 5 + 3 lines.
  const std::string d = grid->attribute("d");
  EXPECT_EQ(8, std::count(d.begin(), d.end(), 'M')) << d;
  bool told = false;
  for (const testing::XmlElement* text : root->all("text")) {
    told = told || text->text == "Preview, not solved: the grid of 4 x 2 cells that a run solves";
  }
  EXPECT_TRUE(told);
}

}  // namespace
}  // namespace heatcap::svg
