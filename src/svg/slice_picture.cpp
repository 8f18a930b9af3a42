#include "svg/slice_picture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "svg/field_drawing.h"
#include "svg/svg_document.h"

namespace heatcap::svg {
namespace {

using drawing::kBarWidth;
using drawing::kLabelRoom;
using drawing::kLegendRow;
using drawing::level_text;
using drawing::Panel;

constexpr double kMargin = 60;
constexpr double kTop = 110;
/// Between panels side by side: room for the isotherm labels at the right
/// end of the left one and for the ticks of the right one.
constexpr double kGapAcross = 130;
/// Between panels one above the other: the texts under the upper one and
/// the caption of the lower one.
constexpr double kGapDown = 90;
/// The room of the three panels at one scale, and of each at its own (they
/// then stand one above the other, so that a thin one takes the whole width).
constexpr double kMostWidth = 880, kMostHeight = 620;
constexpr double kOwnHeight = 300;
/// A panel thinner than this at the common scale gets a scale of its own.
constexpr double kLeastSide = 80;

constexpr std::array<const char*, 3> kAxisNames = {"x", "y", "z"};

/// The slices in the order they are drawn: the normals z, x, y.
constexpr std::array<std::size_t, 3> kNormals = {2, 0, 1};

double extent(const SlicePictureInput& input, std::size_t axis) { return input.lines_m[axis].back(); }

/// A length for a caption: to a tenth of a millimetre, in m.
std::string metres(double m) { return fmt::format("{:g}", std::round(m * 1e4) / 1e4); }

/// The field of a slice at a point of its plane (m across, m down).
double value_at(const Slice& slice, double across_m, double down_m) {
  const drawing::Place a = drawing::place(slice.across_m, across_m), d = drawing::place(slice.down_m, down_m);
  const std::size_t n = slice.across_m.size();
  auto node = [&](std::size_t p, std::size_t q) { return slice.node_C[q * n + p]; };
  auto weigh = [](double w, double v) { return w == 0 ? 0.0 : w * v; };
  return weigh((1 - a.fraction) * (1 - d.fraction), node(a.k, d.k)) +
         weigh(a.fraction * (1 - d.fraction), node(a.k + 1, d.k)) +
         weigh((1 - a.fraction) * d.fraction, node(a.k, d.k + 1)) +
         weigh(a.fraction * d.fraction, node(a.k + 1, d.k + 1));
}

/// Whether a mark lies in the cells of a slice or in those next to them
/// along its normal.
bool near_slice(const SlicePictureInput& input, std::size_t normal, double coordinate_m, double mark_m) {
  const std::vector<double>& lines = input.lines_m[normal];
  const drawing::Place slice = drawing::place(lines, coordinate_m), mark = drawing::place(lines, mark_m);
  const double slice_at = static_cast<double>(slice.k) + slice.fraction;
  const double mark_at = static_cast<double>(mark.k) + mark.fraction;
  return std::abs(slice_at - mark_at) <= 1;
}

/// A preview's slice: the materials in their colours and hatchings, their
/// boundaries, and the lines of the grid a run solves where they cross it.
std::string preview_materials(const SlicePictureInput& input, const drawing::PlaneCells& cells, const Slice& slice,
                              const Panel& panel) {
  std::string out = "<g class=\"materials\" shape-rendering=\"crispEdges\">\n";
  for (const bool hatching : {false, true}) out += drawing::material_cells(cells, panel, hatching);
  out += drawing::material_boundaries(cells, panel, "stroke=\"#000\" stroke-width=\"0.8\"") + "</g>\n";
  std::string d;
  for (const double across : input.grid_lines_m[slice.across_axis]) {
    d += fmt::format("M{} {}V{}", number(panel.x(across)), number(panel.top), number(panel.top + panel.height));
  }
  for (const double down : input.grid_lines_m[slice.down_axis]) {
    d += fmt::format("M{} {}H{}", number(panel.left), number(panel.y(down)), number(panel.left + panel.width));
  }
  if (d.empty()) return out;
  return out + fmt::format(
                   "<path class=\"grid\" d=\"{}\" fill=\"none\" stroke=\"#000\" stroke-opacity=\"0.25\" "
                   "stroke-width=\"0.3\"/>\n",
                   d);
}

/// One slice drawn in its panel: the bands, what lies outside the body
/// white, the materials hatched and outlined, the isotherms, the lines of
/// the other two slices through the point, the marks near it, the labels
/// and the frame.
std::string slice_panel(const SlicePictureInput& input, const Slice& slice, std::size_t normal,
                        const std::array<double, 3>& point, const Panel& panel, const std::vector<double>& levels,
                        double low, double high) {
  const std::string name = kAxisNames[normal];
  const drawing::PlaneField field{slice.across_m, slice.down_m, slice.node_C};
  const drawing::PlaneCells cells{slice.across_m, slice.down_m, slice.cell_material};
  std::string out =
      fmt::format("<g class=\"slice\" data-normal=\"{}\" data-coordinate=\"{}\">\n", name, metres(point[normal]));
  const bool preview = input.node_C.empty();
  if (preview) {
    out += preview_materials(input, cells, slice, panel);
  } else if (high > low) {
    out += drawing::temperature_bands(field, panel, levels, low, high, "slice-" + name + "-clip");
  } else {
    out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", number(panel.left),
                       number(panel.top), number(panel.width), number(panel.height),
                       drawing::hex(drawing::temperature_colour(0.5)));
  }
  drawing::IsothermPlaces places;
  if (!preview) {
    out += drawing::isotherm_lines(field, panel, levels, "slice-" + name + "-isotherm-", places);
    out += drawing::outside_body(cells, panel);
    out += "<g class=\"materials\" opacity=\"0.45\" shape-rendering=\"crispEdges\">\n" +
           drawing::material_cells(cells, panel, true) + "</g>\n";
    out += drawing::material_boundaries(cells, panel, "stroke=\"#000\" stroke-opacity=\"0.6\" stroke-width=\"0.6\"");
  }

  // Where the other two slices cut this one, and the point itself: white
  // over the field, black over a preview's light materials.
  const double px = panel.x(point[slice.across_axis]), py = panel.y(point[slice.down_axis]);
  out += fmt::format(
      "<g class=\"slice-point\" fill=\"none\" stroke=\"{6}\" stroke-width=\"1\" stroke-dasharray=\"5 3\">"
      "<path d=\"M{0} {1}V{2}M{3} {4}H{5}\"/>"
      "<circle cx=\"{0}\" cy=\"{4}\" r=\"5\" stroke=\"#000\" stroke-width=\"1.5\" stroke-dasharray=\"none\"/>"
      "</g>\n",
      number(px), number(panel.top), number(panel.top + panel.height), number(panel.left), number(py),
      number(panel.left + panel.width), preview ? "#000" : "#fff");

  out += "<g class=\"marks\" font-size=\"10\">\n";
  for (const SliceMark& mark : input.marks) {
    const std::array<double, 3> at = {mark.x_m, mark.y_m, mark.z_m};
    if (!near_slice(input, normal, point[normal], at[normal])) continue;
    const double mx = panel.x(at[slice.across_axis]), my = panel.y(at[slice.down_axis]);
    out += fmt::format(
        "<circle cx=\"{0}\" cy=\"{1}\" r=\"3.5\" fill=\"#fff\" stroke=\"#000\"/><text x=\"{2}\" y=\"{3}\" "
        "data-environment=\"{4}\" stroke=\"#fff\" stroke-width=\"3\" stroke-opacity=\"0.85\" "
        "paint-order=\"stroke\">{5:.2f} °C, {4}</text>\n",
        number(mx), number(my), number(mx + 6), number(my - 6), escaped(mark.environment), mark.theta_C);
  }
  out += "</g>\n";
  if (!preview) out += drawing::isotherm_labels(panel, levels, places);

  const std::string across = kAxisNames[slice.across_axis], down = kAxisNames[slice.down_axis];
  out += drawing::frame_and_ticks(panel, extent(input, slice.across_axis), extent(input, slice.down_axis),
                                  fmt::format("Slice {} = {} m", name, metres(point[normal])),
                                  slice.down_axis == 1 ? std::string("side 1") : fmt::format("{} = 0", down),
                                  fmt::format("{} across, {} down, in mm; dashed: the other slices", across, down));
  return out + "</g>\n";
}

}  // namespace

Slice slice_of(const SlicePictureInput& input, std::size_t normal, double coordinate_m) {
  Slice slice;
  slice.across_axis = normal == 0 ? 2 : 0;
  slice.down_axis = normal == 1 ? 2 : 1;
  slice.across_m = input.lines_m[slice.across_axis];
  slice.down_m = input.lines_m[slice.down_axis];
  const std::array<std::size_t, 3> nodes = {input.lines_m[0].size(), input.lines_m[1].size(), input.lines_m[2].size()};
  const std::array<std::size_t, 3> cells = {nodes[0] - 1, nodes[1] - 1, nodes[2] - 1};
  const drawing::Place at = drawing::place(input.lines_m[normal], coordinate_m);
  auto flat = [](const std::array<std::size_t, 3>& extent, const std::array<std::size_t, 3>& index) {
    return (index[2] * extent[1] + index[1]) * extent[0] + index[0];
  };
  std::array<std::size_t, 3> index{};
  // Nodes on either side of the slice, weighed by its distance to each; a
  // node of no weight does not count, so that a slice on a node plane
  // takes that plane's values alone.
  for (std::size_t q = 0; q < nodes[slice.down_axis] && !input.node_C.empty(); ++q) {
    for (std::size_t p = 0; p < nodes[slice.across_axis]; ++p) {
      index[slice.across_axis] = p;
      index[slice.down_axis] = q;
      double value = 0;
      for (const auto& [k, weight] : {std::pair{at.k, 1 - at.fraction}, std::pair{at.k + 1, at.fraction}}) {
        if (weight == 0) continue;
        index[normal] = k;
        value += weight * input.node_C[flat(nodes, index)];
      }
      slice.node_C.push_back(value);
    }
  }
  // The cells the plane cuts; on a node plane, those after it (the last
  // plane: those before it).
  for (std::size_t q = 0; q < cells[slice.down_axis]; ++q) {
    for (std::size_t p = 0; p < cells[slice.across_axis]; ++p) {
      index[slice.across_axis] = p;
      index[slice.down_axis] = q;
      index[normal] = at.k;
      slice.cell_material.push_back(input.cell_material[flat(cells, index)]);
    }
  }
  return slice;
}

std::array<double, 3> slice_point(const SlicePictureInput& input) {
  std::array<double, 3> point{};
  if (input.point_m) {
    point = *input.point_m;
  } else if (!input.marks.empty()) {
    const SliceMark& lowest =
        *std::min_element(input.marks.begin(), input.marks.end(),
                          [](const SliceMark& a, const SliceMark& b) { return a.theta_C < b.theta_C; });
    point = {lowest.x_m, lowest.y_m, lowest.z_m};
  } else {
    for (std::size_t axis = 0; axis < 3; ++axis) point[axis] = extent(input, axis) / 2;
  }
  for (std::size_t axis = 0; axis < 3; ++axis) point[axis] = std::clamp(point[axis], 0.0, extent(input, axis));
  return point;
}

std::string slice_picture(const SlicePictureInput& input) {
  const std::array<double, 3> point = slice_point(input);
  const double low =
      input.environment_C.empty() ? 0 : *std::min_element(input.environment_C.begin(), input.environment_C.end());
  const double high =
      input.environment_C.empty() ? 0 : *std::max_element(input.environment_C.begin(), input.environment_C.end());
  const std::vector<double> levels = isotherm_levels(low, high);

  // The panels' sizes in m, in the order z, x, y: one scale for all that
  // keeps each panel at least kLeastSide px, or else each its own.
  std::array<Slice, 3> slices;
  std::array<std::array<double, 2>, 3> size_m{};
  for (std::size_t s = 0; s < 3; ++s) {
    slices[s] = slice_of(input, kNormals[s], point[kNormals[s]]);
    size_m[s] = {extent(input, slices[s].across_axis), extent(input, slices[s].down_axis)};
  }
  const double x = extent(input, 0), y = extent(input, 1), z = extent(input, 2);
  const double common = std::min(kMostWidth / (x + z), kMostHeight / (y + z));
  const bool one_scale = std::min({x, y, z}) * common >= kLeastSide;
  std::array<double, 3> scale{};
  for (std::size_t s = 0; s < 3; ++s) {
    scale[s] = one_scale ? common : std::min(kMostWidth / size_m[s][0], kOwnHeight / size_m[s][1]);
  }
  auto width = [&](std::size_t s) { return size_m[s][0] * scale[s]; };
  auto height = [&](std::size_t s) { return size_m[s][1] * scale[s]; };
  // At one scale the slice x stands beside the slice z (they share y) and
  // the slice y under it (they share x); each at its own, one under another.
  const Panel z_panel{kMargin, kTop, scale[0], width(0), height(0)};
  const Panel x_panel = one_scale ? Panel{kMargin + width(0) + kGapAcross, kTop, scale[1], width(1), height(1)}
                                  : Panel{kMargin, kTop + height(0) + kGapDown, scale[1], width(1), height(1)};
  const double y_top =
      one_scale ? kTop + std::max(height(0), height(1)) + kGapDown : x_panel.top + height(1) + kGapDown;
  const std::array<Panel, 3> panels = {z_panel, x_panel, Panel{kMargin, y_top, scale[2], width(2), height(2)}};

  double bar_left = 0;
  for (const Panel& panel : panels) bar_left = std::max(bar_left, panel.left + panel.width + kLabelRoom);
  const double bar_height = drawing::colour_scale_height(std::max(height(0), height(1)), levels.size() + 1);
  const double legend_top = panels[2].top + panels[2].height + 48;
  const double legend_height = static_cast<double>(input.materials.size()) * kLegendRow;
  const double picture_width = std::max(bar_left + kBarWidth + 40, kMargin + 420);
  const double picture_height = std::max(legend_top + legend_height, kTop + bar_height) + 20;

  Document document(picture_width, picture_height, input.title);
  document.add(
      fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#fff\"/>", number(picture_width), number(picture_height)));
  document.add(drawing::hatching_definitions());
  document.add("<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">");
  document.add(fmt::format("<text x=\"{}\" y=\"28\" font-size=\"16\" font-weight=\"bold\">{}</text>", number(kMargin),
                           escaped(input.title)));
  if (!input.heat_flow_text.empty()) {
    document.add(fmt::format("<text x=\"{}\" y=\"48\">{}</text>", number(kMargin), escaped(input.heat_flow_text)));
  }
  const char* scales = one_scale ? "all to one scale" : "each to its own scale (see its ticks)";
  const bool preview = input.node_C.empty();
  if (preview) {
    auto cells = [&](std::size_t axis) {
      return input.grid_lines_m[axis].empty() ? std::size_t{0} : input.grid_lines_m[axis].size() - 1;
    };
    // Without the grid's lines (a grid beyond the cell limit is not built) the drawing is the outline's alone.
    document.add(input.grid_lines_m[0].empty()
                     ? fmt::format("<text x=\"{}\" y=\"48\">Preview, not solved: the outline, without the grid, "
                                   "which is beyond the cell limit</text>",
                                   number(kMargin))
                     : fmt::format("<text x=\"{}\" y=\"48\">Preview, not solved: the grid of {} x {} x {} cells "
                                   "that a run solves</text>",
                                   number(kMargin), cells(0), cells(1), cells(2)));
    document.add(fmt::format("<text x=\"{}\" y=\"66\">Three slices through x = {} m, y = {} m, z = {} m, {}</text>",
                             number(kMargin), metres(point[0]), metres(point[1]), metres(point[2]), scales));
  } else {
    const double at_point = value_at(slices[0], point[0], point[1]);
    document.add(
        fmt::format("<text x=\"{}\" y=\"66\">Three slices through x = {} m, y = {} m, z = {} m ({}), {}{}</text>",
                    number(kMargin), metres(point[0]), metres(point[1]), metres(point[2]),
                    std::isnan(at_point) ? std::string("outside the body") : fmt::format("{:.2f} °C", at_point), scales,
                    high > low ? ", isotherms every " + level_text(drawing::round_step(high - low, 10)) + " K" : ""));
  }
  for (std::size_t s = 0; s < 3; ++s) {
    document.add(slice_panel(input, slices[s], kNormals[s], point, panels[s], levels, low, high));
  }
  if (!preview) document.add(drawing::colour_scale(bar_left, kTop, bar_height, levels, low, high));
  // A preview's materials are in their colours, a field's hatched alone.
  document.add(drawing::legend(input.materials, kMargin, legend_top, preview));
  document.add("</g>");
  return document.text();
}

}  // namespace heatcap::svg
