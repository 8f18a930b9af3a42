/*
 * Draws small sections with known fields and reads the SVG back as an element tree, so that the
 * tests can check what is drawn and where. Elements are found by their class, data-level, fill and
 * stroke attributes, which the tests therefore rely on as much as on the geometry. One fixture is
 * a block of three materials, the other a thin strip that crowds its isotherms together. The last
 * two tests check the isotherm levels by themselves and the XML reader, whose refusal of malformed
 * text gives the well-formedness checks their meaning.
 */
#include "svg/section_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "support/xml_tree.h"

namespace heatcap::svg {
namespace {

/// A section 0.2 m wide and 0.1 m thick: a layer of b over a of equal
/// thickness, a rectangle of c in the middle; the field linear from 20 °C
/// at side 1 to 0 °C at side 2 on a grid of 4 × 2 cells.
SectionPictureInput picture_input() {
  SectionPictureInput input;
  // The markup characters must be escaped in the SVG and come back unchanged when it is parsed.
  input.title = "block <1> & more";
  input.outline_x_m = {0, 0.05, 0.15, 0.2};
  input.outline_y_m = {0, 0.05, 0.1};
  // Indices into `materials`, row by row from side 1: b, c, b in the first 0.05 m, then a, c, a.
  // The three columns and two rows need six entries.
  input.outline_material = {1, 2, 1, 0, 2, 0};
  input.materials = {{"a", 0.5}, {"b", 0.04}, {"c", 2}};
  input.grid_x_m = {0, 0.05, 0.1, 0.15, 0.2};
  input.grid_y_m = {0, 0.05, 0.1};
  // Nodes lie on the grid lines, so 4 × 2 cells have 5 × 3 nodes. Each pass appends one row of
  // five equal temperatures, from y = 0 to y = 0.1 m.
  for (const double t : {20.0, 10.0, 0.0}) input.node_C.insert(input.node_C.end(), 5, t);
  input.heat_flow_W_per_m = 12.5;
  return input;
}

// Reports a parse error as a non-fatal failure, since a fatal assertion cannot be used in a
// function that returns a value. The result is then null, so callers assert on it before they use
// it.
std::unique_ptr<testing::XmlElement> parsed(const std::string& svg) {
  std::string error;
  auto root = testing::XmlReader(svg).read(error);
  EXPECT_TRUE(root) << error;
  return root;
}

TEST(SectionPicture, WellFormedSvgWithMaterialsLegendFieldAndScale) {
  const auto root = parsed(section_picture(picture_input()));
  ASSERT_TRUE(root);
  EXPECT_EQ("svg", root->name);
  EXPECT_EQ("http://www.w3.org/2000/svg", root->attribute("xmlns"));
  ASSERT_EQ(1U, root->all("title").size());
  EXPECT_EQ("block <1> & more", root->all("title")[0]->text);

  // The pointers refer to elements owned by `root`, which must outlive the map. Where a class
  // occurs more than once, the last group stays.
  std::map<std::string, const testing::XmlElement*> groups;
  for (const testing::XmlElement* g : root->all("g")) {
    if (!g->attribute("class").empty()) groups[g->attribute("class")] = g;
  }
  for (const char* name :
       {"materials", "legend", "temperature-bands", "isotherms", "isotherm-labels", "colour-scale"}) {
    EXPECT_TRUE(groups.count(name)) << name;
  }
  // The legend names every material with its conductivity.
  std::vector<std::string> entries;
  for (const testing::XmlElement* text : groups["legend"]->all("text")) entries.push_back(text->text);
  EXPECT_EQ((std::vector<std::string>{"a, λ 0.5 W/(m·K)", "b, λ 0.04 W/(m·K)", "c, λ 2 W/(m·K)"}), entries);
  // One isotherm per level, 2 K apart; the linear field puts each at y = (20 − T)/200 m.
  std::vector<std::string> levels;
  for (const testing::XmlElement* path : groups["isotherms"]->all("path"))
    levels.push_back(path->attribute("data-level"));
  // The ends, 0 and 20 °C, are missing because an isotherm there would lie on the face itself. The
  // levels are compared in ascending order.
  EXPECT_EQ((std::vector<std::string>{"2", "4", "6", "8", "10", "12", "14", "16", "18"}), levels);
  // Ten bands of colour on every row of pixels, in the field's order.
  EXPECT_FALSE(groups["temperature-bands"]->all("rect").empty());
  EXPECT_EQ(10U, groups["colour-scale"]->all("rect").size() - 1);  // and its frame
}

/// A wide, thin section whose isotherms all meet the right end within a
/// few pixels of each other: 0.5 m by 0.02 m, the field linear through it.
SectionPictureInput thin_section() {
  SectionPictureInput input;
  input.title = "thin";
  input.outline_x_m = {0, 0.5};
  input.outline_y_m = {0, 0.02};
  input.outline_material = {0};
  input.materials = {{"a", 1}};
  input.grid_x_m = {0, 0.25, 0.5};
  input.grid_y_m = {0, 0.01, 0.02};
  // Three rows of three nodes. The 20 K fall over 0.02 m, so isotherms 2 K apart are only 0.002 m
  // from each other in a strip 25 times as wide as it is thick.
  for (const double t : {20.0, 10.0, 0.0}) input.node_C.insert(input.node_C.end(), 3, t);
  // The two resistances differ so that the wording for a positive value and for zero can both be
  // checked.
  input.rs1_m2K_per_W = 0.11;
  input.rs2_m2K_per_W = 0;
  return input;
}

TEST(SectionPicture, EveryIsothermDrawnIsLabelledAndNoLabelsOverlap) {
  for (const SectionPictureInput& input : {picture_input(), thin_section()}) {
    const auto root = parsed(section_picture(input));
    ASSERT_TRUE(root);
    std::vector<std::string> drawn, labelled;
    struct Label {
      double x, y;
      bool centred;
      std::size_t characters;
    };
    std::vector<Label> labels;
    for (const testing::XmlElement* g : root->all("g")) {
      if (g->attribute("class") == "isotherms") {
        for (const testing::XmlElement* path : g->all("path")) drawn.push_back(path->attribute("data-level"));
      }
      if (g->attribute("class") == "isotherm-labels") {
        for (const testing::XmlElement* text : g->all("text")) {
          labelled.push_back(text->attribute("data-level"));
          EXPECT_EQ(text->attribute("data-level") + " °C", text->text);
          // The degree sign takes two bytes in UTF-8 and size() counts bytes, hence the 1 taken
          // off: "18 °C" has 6 bytes but 5 characters.
          labels.push_back({std::atof(text->attribute("x").c_str()), std::atof(text->attribute("y").c_str()),
                            text->attribute("text-anchor") == "middle", text->text.size() - 1});
        }
      }
    }
    EXPECT_EQ(9U, drawn.size()) << input.title;
    // Compares the order too, so a label that is missing, repeated or out of step with its
    // isotherm fails.
    EXPECT_EQ(drawn, labelled) << input.title;
    // Each label's box, 6 px a character and 11 px high, clear of the others.
    for (std::size_t a = 0; a < labels.size(); ++a) {
      for (std::size_t b = a + 1; b < labels.size(); ++b) {
        // A centred label starts half its width, 3 px a character, to the left of its x; the
        // others start at x.
        auto left = [](const Label& l) { return l.centred ? l.x - 3.0 * l.characters : l.x; };
        // Two boxes are clear of each other if they are apart along either axis, so labels may
        // share a height or a column, but not both.
        const bool apart_x = left(labels[a]) + 6.0 * labels[a].characters <= left(labels[b]) ||
                             left(labels[b]) + 6.0 * labels[b].characters <= left(labels[a]);
        const bool apart_y = std::abs(labels[a].y - labels[b].y) >= 11;
        EXPECT_TRUE(apart_x || apart_y) << input.title << ": " << labelled[a] << " and " << labelled[b];
      }
    }
  }
}

TEST(SectionPicture, StatesTheSurfaceResistancesAndKeepsTheScaleBesideThePanel) {
  const std::string svg = section_picture(thin_section());
  // A resistance of zero is described in words, since the face then has the temperature of the
  // environment.
  for (const char* text : {"(side 1, Rs 0.11 m²K/W)", "(side 2, Rs 0: the face at the environment temperature)",
                           "side 1, environment at 20 °C, Rs 0.11 m²K/W"}) {
    EXPECT_NE(std::string::npos, svg.find(text)) << text;
  }
  const auto root = parsed(svg);
  ASSERT_TRUE(root);
  // The greatest values start at 0 and the least at 1e9, beyond any coordinate expected here, so
  // that the first element found replaces them.
  double panel_right = 0, labels_right = 0, scale_left = 1e9, scale_top = 1e9, scale_bottom = 0;
  for (const testing::XmlElement* rect : root->all("rect")) {
    // An unfilled rectangle with a stroke 1 px wide is a panel's frame. The greatest right edge
    // belongs to the rightmost panel.
    if (rect->attribute("fill") == "none" && rect->attribute("stroke-width") == "1") {
      panel_right =
          std::max(panel_right, std::atof(rect->attribute("x").c_str()) + std::atof(rect->attribute("width").c_str()));
    }
  }
  for (const testing::XmlElement* g : root->all("g")) {
    if (g->attribute("class") == "isotherm-labels") {
      for (const testing::XmlElement* text : g->all("text")) {
        // Without a text-anchor, SVG text starts at its x, so its right end is x plus the
        // estimated width. Centred labels are passed over.
        if (text->attribute("text-anchor").empty()) {
          labels_right =
              std::max(labels_right, std::atof(text->attribute("x").c_str()) + 6.0 * (text->text.size() - 1));
        }
      }
    }
    if (g->attribute("class") == "colour-scale") {
      for (const testing::XmlElement* rect : g->all("rect")) {
        scale_left = std::min(scale_left, std::atof(rect->attribute("x").c_str()));
        scale_top = std::min(scale_top, std::atof(rect->attribute("y").c_str()));
        scale_bottom = std::max(scale_bottom,
                                std::atof(rect->attribute("y").c_str()) + std::atof(rect->attribute("height").c_str()));
      }
    }
  }
  // Also guards the next check: with no such label found, labels_right would still be 0 and the
  // scale would pass trivially.
  EXPECT_GT(labels_right, panel_right);  // some labels stand at the right end
  EXPECT_GT(scale_left, labels_right);
  // Ten bands of at least 13 px each, though the panel is shorter, and
  // within the picture.
  EXPECT_GE(scale_bottom - scale_top, 130 - 1e-9);
  EXPECT_LE(scale_bottom, std::atof(root->attribute("height").c_str()));
}

TEST(SectionPicture, DrawnToScale) {
  const auto root = parsed(section_picture(picture_input()));
  ASSERT_TRUE(root);
  // The frames of the two panels: equal, with the section's aspect ratio.
  std::vector<const testing::XmlElement*> frames;
  for (const testing::XmlElement* rect : root->all("rect")) {
    if (rect->attribute("fill") == "none" && rect->attribute("stroke-width") == "1") frames.push_back(rect);
  }
  ASSERT_EQ(2U, frames.size());
  for (const testing::XmlElement* frame : frames) {
    // 0.2 m by 0.1 m gives a ratio of 2, which holds only if both axes use the same scale.
    EXPECT_NEAR(2.0, std::atof(frame->attribute("width").c_str()) / std::atof(frame->attribute("height").c_str()),
                0.01);
  }
  // Compared as text, so the two widths must be written identically, not just be close.
  EXPECT_EQ(frames[0]->attribute("width"), frames[1]->attribute("width"));
}

TEST(SectionPicture, IsothermLevelsAreRoundStepsStrictlyInside) {
  struct Case {
    double low, high;
    std::vector<double> levels;
  };
  // The step follows the span: 20 K gives 2, 10 K gives 1, 0.9 K gives 0.1 and 35 K gives 5. Ends
  // that fall on a multiple of the step, such as 18.3 and 19.2, are left out despite rounding, and
  // a uniform field has no levels.
  const Case cases[] = {{0, 20, {2, 4, 6, 8, 10, 12, 14, 16, 18}},
                        {-5, 5, {-4, -3, -2, -1, 0, 1, 2, 3, 4}},
                        {18.3, 19.2, {18.4, 18.5, 18.6, 18.7, 18.8, 18.9, 19, 19.1}},
                        {0, 35, {5, 10, 15, 20, 25, 30}},
                        {7, 7, {}}};
  for (const Case& c : cases) {
    const std::vector<double> levels = isotherm_levels(c.low, c.high);
    // Fatal, because the loop below indexes both lists by the same k.
    ASSERT_EQ(c.levels.size(), levels.size()) << c.low << " " << c.high;
    for (std::size_t k = 0; k < levels.size(); ++k) EXPECT_NEAR(c.levels[k], levels[k], 1e-12);
  }
}

TEST(XmlReader, RefusesWhatIsNotWellFormed) {
  // In turn: crossed tags, an unquoted attribute value, an undefined entity, a second root
  // element, a bare "<" in text and a repeated attribute.
  for (const char* text :
       {"<a><b></a>", "<a x=1/>", "<a>&bogus;</a>", "<a/><b/>", "<a>1 < 2</a>", "<a x='1' x='2'/>"}) {
    std::string error;
    EXPECT_FALSE(testing::XmlReader(text).read(error)) << text;
  }
}

}  // namespace
}  // namespace heatcap::svg
