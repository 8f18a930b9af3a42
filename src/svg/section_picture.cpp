/*
 * Draws a plane section to scale as SVG text, either solved, with a materials panel and a
 * temperature panel, or as a preview of the materials under the grid's lines. The entry point
 * picks the preview when there are no node temperatures; otherwise it fixes one scale, places both
 * panels, the legend and the colour scale, and sizes the document from them. The panel helpers
 * return markup in metres mapped to pixels by a Panel. SVG paints in document order, so the
 * sequence in which pieces are appended decides what covers what.
 */
#include "svg/section_picture.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "svg/field_drawing.h"
#include "svg/svg_document.h"

namespace heatcap::svg {
namespace {

using drawing::kBarWidth;
using drawing::kLabelRoom;
using drawing::kLegendRow;
using drawing::level_text;
using drawing::Panel;

// Pixels left of the first panel, which also start the title, the text lines and the legend.
constexpr double kMargin = 60;
// Pixels above the first panel: the title sits at 28, the text line at 48, and the rest is left
// for the panel's caption and the text above it.
constexpr double kTop = 100;
constexpr double kPanelGap = 130;  // between the panels: room for the isotherm labels

/// The cells of the section's outline, as the picture pieces draw them.
drawing::PlaneCells outline_cells(const SectionPictureInput& input) {
  // PlaneCells holds references to the vectors, not copies, so the result may be used only while
  // `input` is alive.
  return {input.outline_x_m, input.outline_y_m, input.outline_material};
}

std::string materials_panel(const SectionPictureInput& input, const Panel& panel) {
  // Crisp edges ask the renderer for no smoothing, which would show as pale seams between
  // adjoining rectangles.
  std::string out = "<g class=\"materials\" shape-rendering=\"crispEdges\">\n";
  // Two passes, colours first and then hatchings, since the fills of the first would hide
  // hatchings drawn before them.
  for (const bool hatching : {false, true}) out += drawing::material_cells(outline_cells(input), panel, hatching);
  out += drawing::material_boundaries(outline_cells(input), panel, "stroke=\"#000\" stroke-width=\"0.8\"");
  return out + "</g>\n";
}

/// The labels over the materials, small enough for the slots of a block.
std::string labels(const SectionPictureInput& input, const Panel& panel) {
  if (input.labels.empty()) return {};
  std::string out = "<g class=\"labels\" font-size=\"7\" text-anchor=\"middle\">\n";
  for (const PictureLabel& label : input.labels) {
    // An SVG text's y is its baseline; 2.5 px further down roughly centres the 7 px letters on the
    // point.
    out += fmt::format("<text x=\"{}\" y=\"{}\">{}</text>\n", number(panel.x(label.x_m)),
                       number(panel.y(label.y_m) + 2.5), escaped(label.text));
  }
  return out + "</g>\n";
}

/// The grid's lines over the materials of a preview.
std::string grid_lines(const SectionPictureInput& input, const Panel& panel) {
  // Every line goes into one path as its own M and V or H pair, so an input without grid lines
  // leaves `d` empty and draws nothing.
  std::string d;
  for (const double x : input.grid_x_m)
    d += fmt::format("M{} {}V{}", number(panel.x(x)), number(panel.top), number(panel.top + panel.height));
  for (const double y : input.grid_y_m)
    d += fmt::format("M{} {}H{}", number(panel.left), number(panel.y(y)), number(panel.left + panel.width));
  if (d.empty()) return {};
  return fmt::format(
      "<path class=\"grid\" d=\"{}\" fill=\"none\" stroke=\"#000\" stroke-opacity=\"0.25\" stroke-width=\"0.3\"/>\n",
      d);
}

/// A face's surface resistance; 0 puts the environment's temperature on the face.
std::string resistance_text(double rs) {
  if (rs == 0) return "Rs 0: the face at the environment temperature";
  return fmt::format("Rs {:g} m²K/W", rs);
}

/// A junction's drawing over its temperatures: what lies outside the body
/// white, each environment's boundary in its own colour with its name, and
/// each environment's lowest surface point marked with its temperature.
std::string junction_overlay(const SectionPictureInput& input, const Panel& panel) {
  static constexpr std::array<const char*, 6> kEnvironmentColours = {"#d7301f", "#0570b0", "#238b45",
                                                                     "#6a51a3", "#d94801", "#01665e"};
  // The white cells come first: they cover the bands and isotherms already drawn there, and the
  // boundaries and marks that follow stay on top of them.
  std::string out = drawing::outside_body(outline_cells(input), panel);
  out += "<g class=\"environments\" font-size=\"11\" stroke-width=\"3\">\n";
  for (std::size_t e = 0; e < input.environments.size(); ++e) {
    const PictureEnvironment& environment = input.environments[e];
    // The colours repeat after six: the seventh environment (e = 6) takes the first one again.
    const char* colour = kEnvironmentColours[e % kEnvironmentColours.size()];
    for (const std::array<double, 4>& s : environment.segments) {
      out += fmt::format("<path class=\"boundary\" data-environment=\"{}\" d=\"M{} {}L{} {}\" stroke=\"{}\"/>\n",
                         escaped(environment.name), number(panel.x(s[0])), number(panel.y(s[1])), number(panel.x(s[2])),
                         number(panel.y(s[3])), colour);
    }
    // The name stands once, by the middle of the first segment, moved 4 px right and 4 px up off
    // the line; an environment without segments has no such place and gets no name.
    if (!environment.segments.empty()) {
      const std::array<double, 4>& s = environment.segments.front();
      out += fmt::format("<text x=\"{}\" y=\"{}\" fill=\"{}\" stroke=\"none\">{}, {} °C</text>\n",
                         number(panel.x((s[0] + s[2]) / 2) + 4), number(panel.y((s[1] + s[3]) / 2) - 4), colour,
                         escaped(environment.name), level_text(environment.theta_C));
    }
  }
  out += "</g>\n<g class=\"lowest-surface-points\" font-size=\"10\">\n";
  for (const PictureMark& mark : input.marks) {
    out += fmt::format(
        "<circle cx=\"{0}\" cy=\"{1}\" r=\"3.5\" fill=\"#fff\" stroke=\"#000\"/><text x=\"{2}\" y=\"{3}\" "
        "data-environment=\"{4}\">{5:.2f} °C</text>\n",
        number(panel.x(mark.x_m)), number(panel.y(mark.y_m)), number(panel.x(mark.x_m) + 6),
        number(panel.y(mark.y_m) - 6), escaped(mark.environment), mark.theta_C);
  }
  return out + "</g>\n";
}

// Paints from the bottom up: bands, dashed material boundaries, isotherms, a junction's overlay,
// isotherm labels, colour scale. `bar_left` is an output, the scale's left edge in px.
std::string temperature_panel(const SectionPictureInput& input, const Panel& panel, double& bar_left) {
  // Side 1 may be the colder one, so the two temperatures are ordered before levels and colours
  // are taken from them.
  const double low = std::min(input.theta1_C, input.theta2_C), high = std::max(input.theta1_C, input.theta2_C);
  const std::vector<double> levels = isotherm_levels(low, high);
  const drawing::PlaneField field{input.grid_x_m, input.grid_y_m, input.node_C};
  std::string out;
  // Equal temperatures leave no range to divide into bands; the panel is then one rectangle in the
  // colour of the middle of the scale, and `levels` is empty.
  if (high > low) {
    out += drawing::temperature_bands(field, panel, levels, low, high, "section-clip");
  } else {
    out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", number(panel.left),
                       number(panel.top), number(panel.width), number(panel.height),
                       drawing::hex(drawing::temperature_colour(0.5)));
  }
  out += drawing::material_boundaries(
      outline_cells(input), panel,
      "stroke=\"#fff\" stroke-opacity=\"0.7\" stroke-width=\"0.6\" stroke-dasharray=\"3 2\"");
  // Filled by isotherm_lines and read by isotherm_labels, so the lines must be drawn first; the
  // overlay goes between them so that its white cannot cover a label.
  drawing::IsothermPlaces places;
  out += drawing::isotherm_lines(field, panel, levels, "isotherm-", places);
  if (!input.environments.empty()) out += junction_overlay(input, panel);
  out += drawing::isotherm_labels(panel, levels, places);

  // The colour scale beside the panel, right of the labels: the bands from
  // the cold environment (bottom) to the warm one.
  bar_left = panel.left + panel.width + kLabelRoom;
  // n levels part n + 1 bands, hence the added one.
  return out + drawing::colour_scale(bar_left, panel.top, drawing::colour_scale_height(panel.height, levels.size() + 1),
                                     levels, low, high);
}

}  // namespace

// With 0 and 20 °C and a step of 2, k runs from 1 to 9 and gives 2, 4, ... 18: nine levels, ten
// bands.
std::vector<double> isotherm_levels(double low_C, double high_C) {
  std::vector<double> levels;
  // Written as a negation so that a NaN temperature, like an equal or reversed pair, gives no
  // levels.
  if (!(high_C > low_C)) return levels;
  const double step = drawing::round_step(high_C - low_C, 10);
  // Each level is k times the step rather than a running sum, so rounding errors don't build up.
  // The floor plus one is the first multiple above `low_C`, also below zero: from -3 with step 2
  // it is k = -1, level -2. The small tolerance keeps out a multiple that equals `high_C` but for
  // rounding.
  for (double k = std::floor(low_C / step) + 1; k * step < high_C - step * 1e-9; ++k) {
    // The division can fall just short of a whole number: 0.3 / 0.1 gives 2.999..., so k starts at
    // 3 and its level is `low_C` itself, which this test drops.
    if (k * step > low_C + step * 1e-9) levels.push_back(k * step);
  }
  return levels;
}

namespace {

/// The white ground, the hatchings, the text group and the title that
/// every section picture begins with.
void picture_head(Document& document, double width, double height, const std::string& title) {
  // The ground comes first because whatever is added later is painted over it.
  document.add(fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#fff\"/>", number(width), number(height)));
  document.add(drawing::hatching_definitions());
  // The group stays open so that everything added afterwards inherits its font; each caller must
  // add the closing tag before taking the text.
  document.add("<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">");
  document.add(fmt::format("<text x=\"{}\" y=\"28\" font-size=\"16\" font-weight=\"bold\">{}</text>", number(kMargin),
                           escaped(title)));
}

/// The picture of a section that is not solved: its materials and the grid.
std::string preview_picture(const SectionPictureInput& input) {
  // The last lines serve as the section's extents, which requires outline lines that are not
  // empty, increase and start at 0.
  const double width_m = input.outline_x_m.back(), thickness_m = input.outline_y_m.back();
  // The tighter of the two limits wins, so proportions are kept: 1 m by 0.3 m gives min(880, 1733)
  // = 880 px/m, a panel of 880 by 264 px.
  const double scale = std::min(880 / width_m, 520 / thickness_m);
  const double pw = width_m * scale, ph = thickness_m * scale;
  const double legend_height = static_cast<double>(input.materials.size()) * kLegendRow;
  const Panel materials{kMargin, kTop, scale, pw, ph};
  const double legend_top = kTop + ph + 48;
  // A narrow section still gets 460 px, as the text lines in the head don't shrink with the panel.
  const double width = std::max(kMargin + pw + 80, 460.0), height = legend_top + legend_height + 20;

  Document document(width, height, input.title);
  picture_head(document, width, height, input.title);
  // n lines bound n - 1 cells; the test for empty keeps the unsigned size from wrapping round to a
  // huge count.
  document.add(
      fmt::format("<text x=\"{}\" y=\"48\">Preview, not solved: the grid of {} x {} cells that a run solves</text>",
                  number(kMargin), input.grid_x_m.empty() ? 0 : input.grid_x_m.size() - 1,
                  input.grid_y_m.empty() ? 0 : input.grid_y_m.size() - 1));
  document.add(materials_panel(input, materials));
  document.add(grid_lines(input, materials));
  document.add(labels(input, materials));
  document.add(drawing::frame_and_ticks(materials, width_m, thickness_m, "Materials and grid", "side 1", "side 2"));
  document.add(drawing::legend(input.materials, kMargin, legend_top));
  document.add("</g>");
  return document.text();
}

}  // namespace

std::string section_picture(const SectionPictureInput& input) {
  if (input.node_C.empty()) return preview_picture(input);
  const double width_m = input.outline_x_m.back(), thickness_m = input.outline_y_m.back();
  // Wide sections get the panels one above the other, others side by side.
  const bool stacked = width_m > 1.6 * thickness_m;
  const double most_width = stacked ? 880 : 380, most_height = stacked ? 300 : 520;
  const double scale = std::min(most_width / width_m, most_height / thickness_m);
  const double pw = width_m * scale, ph = thickness_m * scale;
  const double legend_height = static_cast<double>(input.materials.size()) * kLegendRow;
  // Computed from the same levels and panel height as in temperature_panel, because the document's
  // height is needed before that panel is drawn; the two must stay in step.
  const double bar_height = drawing::colour_scale_height(
      ph,
      isotherm_levels(std::min(input.theta1_C, input.theta2_C), std::max(input.theta1_C, input.theta2_C)).size() + 1);

  const Panel materials{kMargin, kTop, scale, pw, ph};
  const double legend_top = kTop + ph + 48;
  // Stacked, the temperatures go below the legend, so their top moves down with the number of
  // materials.
  const Panel temperatures = stacked ? Panel{kMargin, legend_top + legend_height + 60, scale, pw, ph}
                                     : Panel{kMargin + pw + kPanelGap, kTop, scale, pw, ph};
  // The temperature panel reaches furthest right in either layout, so it and its colour scale set
  // the width.
  const double width = temperatures.left + pw + kLabelRoom + kBarWidth + 40;
  // The lowest of three ends decides: the legend, a colour scale that may be taller than its
  // panel, or the ticks and text under the temperatures.
  const double height =
      std::max({legend_top + legend_height, temperatures.top + bar_height, temperatures.top + ph + 40}) + 20;

  Document document(width, height, input.title);
  picture_head(document, width, height, input.title);
  document.add(fmt::format(
      "<text x=\"{}\" y=\"48\">Steady state between environments at {} °C (side 1, {}) and {} °C (side 2, {}): "
      "heat flow {} W per m of section length</text>",
      number(kMargin), level_text(input.theta1_C), resistance_text(input.rs1_m2K_per_W), level_text(input.theta2_C),
      resistance_text(input.rs2_m2K_per_W), fmt::format("{:.4g}", input.heat_flow_W_per_m)));
  document.add(materials_panel(input, materials));
  if (!input.labels.empty()) document.add(labels(input, materials));
  document.add(drawing::frame_and_ticks(materials, width_m, thickness_m, "Materials", "side 1", "side 2"));
  document.add(drawing::legend(input.materials, kMargin, legend_top));
  double bar_left = 0;
  document.add(temperature_panel(input, temperatures, bar_left));
  // The same range and wanted number of steps as in isotherm_levels, so the caption names the
  // spacing really drawn; at range 0 there are no isotherms and no step is asked for.
  const double range = std::abs(input.theta1_C - input.theta2_C);
  document.add(drawing::frame_and_ticks(
      temperatures, width_m, thickness_m,
      range > 0 ? "Temperatures, isotherms every " + level_text(drawing::round_step(range, 10)) + " K"
                : std::string("Temperatures"),
      "side 1, environment at " + level_text(input.theta1_C) + " °C, " + resistance_text(input.rs1_m2K_per_W),
      "side 2, environment at " + level_text(input.theta2_C) + " °C, " + resistance_text(input.rs2_m2K_per_W)));
  document.add("</g>");
  return document.text();
}

}  // namespace heatcap::svg
