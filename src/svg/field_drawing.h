#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "svg/section_picture.h"

/// The pieces that every picture of a temperature field draws, whether of a
/// whole plane section or of a slice through a three-dimensional one: the
/// colour scale, the materials' colours and hatchings, the panel's frame,
/// the colour bands and the isotherms of a field on a rectilinear grid.
namespace heatcap::svg::drawing {

constexpr double kLegendRow = 18;
constexpr double kBarWidth = 14;
/// Room right of a temperature panel for the isotherm labels at its end,
/// before the colour scale.
constexpr double kLabelRoom = 50;

inline constexpr std::array<const char*, 8> kMaterialColours = {"#d9a66b", "#bfd7ea", "#c8c8c8", "#e8d8a8",
                                                                "#a8c686", "#e6b8c4", "#9db4c0", "#f2e394"};
inline constexpr std::size_t kHatchings = 7;

struct Rgb {
  double r, g, b;
};
std::string hex(const Rgb& c);

/// Dark blue-violet through green to yellow: its lightness rises steadily,
/// so that a grey print keeps the order of the temperatures.
Rgb temperature_colour(double fraction);

/// The hatching patterns, one per material in turn (the first plain).
std::string hatching_definitions();

/// A round step (1, 2 or 5 · 10^k) that divides the range into about
/// `wanted_steps`.
double round_step(double range, double wanted_steps);

/// A temperature for a label: as short as it is, never "-0".
std::string level_text(double level);

/// Where a value lies among increasing lines: the interval and the fraction in it.
struct Place {
  std::size_t k;
  double fraction;
};
Place place(const std::vector<double>& lines, double value);

/// A plane drawn at `scale` px/m with its upper left corner at (left, top):
/// its first axis across, its second down.
struct Panel {
  double left, top, scale, width, height;
  double x(double x_m) const { return left + x_m * scale; }
  double y(double y_m) const { return top + y_m * scale; }
};

/// The cells of a plane and their materials (−1: outside a junction's
/// body), cell (i, j) at j · (across lines − 1) + i.
struct PlaneCells {
  const std::vector<double>& across_m;
  const std::vector<double>& down_m;
  const std::vector<int>& material;
};

/// A field on the nodes of a plane's grid, °C, node (i, j) at j · across
/// lines + i.
struct PlaneField {
  const std::vector<double>& across_m;
  const std::vector<double>& down_m;
  const std::vector<double>& node_C;
};

/// The panel's frame, its caption above it, a text above and one below it,
/// and ticks in mm along its bottom and left edges.
std::string frame_and_ticks(const Panel& panel, double width_m, double height_m, const std::string& caption,
                            const std::string& above, const std::string& below);

/// The boundaries between cells of different materials as one path.
std::string material_boundaries(const PlaneCells& cells, const Panel& panel, const char* style);

/// Each material's cells as rectangles in its colour, or in its hatching
/// (none for the first plain one), runs along a row joined; nothing for the
/// cells outside a body.
std::string material_cells(const PlaneCells& cells, const Panel& panel, bool hatching);

/// The cells outside a junction's body in white.
std::string outside_body(const PlaneCells& cells, const Panel& panel);

/// Every material with its colour (white without `colours`: a picture
/// that hatches the materials alone), hatching and conductivity, a row each.
std::string legend(const std::vector<PictureMaterial>& materials, double left, double top, bool colours = true);

/// The field sampled at the middle of every pixel of the panel, each pixel
/// coloured by the band between isotherms it falls in; runs of one colour
/// along a row make one rectangle, clipped to the panel by the clip path
/// `clip_id`.
std::string temperature_bands(const PlaneField& field, const Panel& panel, const std::vector<double>& levels,
                              double low, double high, const std::string& clip_id);

/// Where an isotherm drawn may take its label: the heights (m) at which it
/// meets the panel's right end, and points along it (px), per level.
struct IsothermPlaces {
  std::vector<std::vector<double>> right_end_y;
  std::vector<std::vector<std::array<double, 2>>> middles;
};

/// The isotherms of the bilinear field on the grid by marching squares: in
/// every cell, the level crosses the edges where it lies between the two
/// nodes' temperatures; a cell crossed on all four edges is resolved by the
/// temperature at its middle. A path per level drawn, its id `id_prefix`
/// followed by the level's number; cells with a corner of no temperature
/// (outside a body) have none.
std::string isotherms(const PlaneField& field, const Panel& panel, const std::vector<double>& levels,
                      const std::string& id_prefix, IsothermPlaces& places);

/// The isotherms over a light halo each, that keeps them visible on the
/// dark bands.
std::string isotherm_lines(const PlaneField& field, const Panel& panel, const std::vector<double>& levels,
                           const std::string& id_prefix, IsothermPlaces& places);

/// The labels of every isotherm drawn, clear of one another.
std::string isotherm_labels(const Panel& panel, const std::vector<double>& levels, const IsothermPlaces& places);

/// The colour scale's height: as tall as the panel, and tall enough for its labels.
double colour_scale_height(double panel_height, std::size_t bands);

/// The colour scale from `low` (bottom) to `high` with its bands between
/// the levels, `bar_height` tall from `top`.
std::string colour_scale(double bar_left, double top, double bar_height, const std::vector<double>& levels, double low,
                         double high);

}  // namespace heatcap::svg::drawing
