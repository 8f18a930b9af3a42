/*
 * Builds the SVG pieces for a picture of a plane temperature field: frame with millimetre ticks,
 * materials, coloured temperature bands, isotherms with labels, and a colour scale. Each function
 * returns a fragment of markup, and the caller decides the order in which they are painted.
 * Geometry arrives in metres and is turned into picture coordinates by the Panel. Isotherms also
 * record where their lines run in an IsothermPlaces, which isotherm_labels needs afterwards
 * together with the same list of levels. Bands and colour scale derive their colours by the same
 * rule, so they match when given the same levels and limits.
 */
#include "svg/field_drawing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "svg/svg_document.h"

namespace heatcap::svg::drawing {

std::string hex(const Rgb& c) {
  // Clamping comes before rounding, so each channel fits the two hexadecimal digits it is given.
  auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return fmt::format("#{:02x}{:02x}{:02x}", channel(c.r), channel(c.g), channel(c.b));
}

// Interpolates linearly between nine stops, which bound eight intervals. A fraction of 0.3 gives t
// = 2.4, that is 40 % of the way from the third stop to the fourth, with a red of 59 + (44 - 59) *
// 0.4 = 53. Fractions outside 0 to 1 take the colour at the nearer end.
Rgb temperature_colour(double fraction) {
  static constexpr std::array<Rgb, 9> kStops = {{{68, 1, 84},
                                                 {71, 44, 122},
                                                 {59, 81, 139},
                                                 {44, 113, 142},
                                                 {33, 144, 141},
                                                 {39, 173, 129},
                                                 {92, 200, 99},
                                                 {170, 220, 50},
                                                 {253, 231, 37}}};
  const double t = std::clamp(fraction, 0.0, 1.0) * (kStops.size() - 1);
  // At a fraction of 1, t is 8 and there is no stop after it. The cap keeps k at 7, and u = 1 then
  // yields the last stop exactly.
  const std::size_t k = std::min(static_cast<std::size_t>(t), kStops.size() - 2);
  const double u = t - static_cast<double>(k);
  const Rgb& a = kStops[k];
  const Rgb& b = kStops[k + 1];
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
}

std::string hatching_definitions() {
  const char* stroke = "stroke=\"#000\" stroke-opacity=\"0.5\" stroke-width=\"0.7\"";
  std::string defs = "<defs>\n";
  // The first two shapes add short strokes across the corners of the tile. A pattern is clipped to
  // its tile, so a lone diagonal would show notches where tiles meet.
  const std::array<std::string, kHatchings - 1> shapes = {
      fmt::format("<path d=\"M0 6L6 0M-1 1L1 -1M5 7L7 5\" {}/>", stroke),
      fmt::format("<path d=\"M0 0L6 6M5 -1L7 1M-1 5L1 7\" {}/>", stroke),
      fmt::format("<path d=\"M0 6L6 0M0 0L6 6\" {}/>", stroke),
      fmt::format("<path d=\"M0 3H6\" {}/>", stroke),
      fmt::format("<path d=\"M3 0V6\" {}/>", stroke),
      "<circle cx=\"3\" cy=\"3\" r=\"0.9\" fill=\"#000\" fill-opacity=\"0.55\"/>"};
  // Numbering starts at 1 because hatching 0 means plain and has no pattern. Code that refers to
  // "hatch0" would find no definition, so material_cells and legend leave it out.
  for (std::size_t k = 1; k < kHatchings; ++k) {
    defs +=
        fmt::format("<pattern id=\"hatch{}\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">{}</pattern>\n",
                    k, shapes[k - 1]);
  }
  return defs + "</defs>";
}

// Needs a range above zero because of the logarithm. For 365 and 5 steps the raw step is 73; 10,
// 20 and 50 are too small, so the result is 100. Rounding up means there are no more steps than
// wanted, apart from rounding error.
double round_step(double range, double wanted_steps) {
  const double raw = range / wanted_steps;
  const double decade = std::pow(10, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * decade >= raw) return factor * decade;
  }
  return 10 * decade;
}

Place place(const std::vector<double>& lines, double value) {
  const auto above = std::upper_bound(lines.begin(), lines.end(), value);
  const std::size_t k =
      std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - lines.begin() - 1, 0)), lines.size() - 2);
  return {k, std::clamp((value - lines[k]) / (lines[k + 1] - lines[k]), 0.0, 1.0)};
}

std::string frame_and_ticks(const Panel& panel, double width_m, double height_m, const std::string& caption,
                            const std::string& above, const std::string& below) {
  std::string out;
  out += fmt::format(
      "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#000\" stroke-width=\"1\"/>\n",
      number(panel.left), number(panel.top), number(panel.width), number(panel.height));
  out += fmt::format("<text x=\"{}\" y=\"{}\" font-weight=\"bold\">{}</text>\n", number(panel.left),
                     number(panel.top - 26), escaped(caption));
  out += fmt::format("<text class=\"side\" x=\"{}\" y=\"{}\" font-size=\"11\">{}</text>\n", number(panel.left),
                     number(panel.top - 7), escaped(above));
  out += fmt::format("<text class=\"side\" x=\"{}\" y=\"{}\" font-size=\"11\">{}</text>\n", number(panel.left),
                     number(panel.top + panel.height + 32), escaped(below));
  // Ticks in mm along the bottom (x) and the left (y) edge.
  const double step_x = round_step(width_m * 1000, 5), step_y = round_step(height_m * 1000, 5);
  const double bottom = panel.top + panel.height;
  // mm is a running sum, so the tick at the far edge may come out slightly beyond the width. The
  // relative tolerance keeps it.
  for (double mm = 0; mm <= width_m * 1000 * (1 + 1e-9); mm += step_x) {
    const double x = panel.x(mm / 1000);
    out += fmt::format(
        "<path d=\"M{0} {1}V{2}\" stroke=\"#000\"/><text x=\"{0}\" y=\"{3}\" "
        "text-anchor=\"middle\" font-size=\"10\">{4}</text>\n",
        number(x), number(bottom), number(bottom + 4), number(bottom + 14), number(mm));
  }
  for (double mm = 0; mm <= height_m * 1000 * (1 + 1e-9); mm += step_y) {
    const double y = panel.y(mm / 1000);
    out += fmt::format(
        "<path d=\"M{0} {1}H{2}\" stroke=\"#000\"/><text x=\"{3}\" y=\"{4}\" "
        "text-anchor=\"end\" font-size=\"10\">{5}</text>\n",
        number(panel.left), number(y), number(panel.left - 4), number(panel.left - 6), number(y + 3.5), number(mm));
  }
  out += fmt::format("<text x=\"{}\" y=\"{}\" font-size=\"10\" text-anchor=\"end\">mm</text>\n", number(panel.left - 6),
                     number(bottom + 14));
  return out;
}

std::string material_boundaries(const PlaneCells& cells, const Panel& panel, const char* style) {
  // The coordinates are grid lines, one more than there are cells in each direction. The material
  // numbers are stored row by row, nx to a row.
  const std::size_t nx = cells.across_m.size() - 1, ny = cells.down_m.size() - 1;
  auto material = [&](std::size_t i, std::size_t j) { return cells.material[j * nx + i]; };
  std::string d;
  for (std::size_t j = 0; j < ny; ++j) {
    for (std::size_t i = 0; i < nx; ++i) {
      // Each cell is compared only with its right and lower neighbours, so an inner edge is drawn
      // once and the outer rim not at all. A negative number differs from any material, which
      // gives a body its outline where it borders on empty cells.
      if (i + 1 < nx && material(i, j) != material(i + 1, j)) {
        d += fmt::format("M{} {}V{}", number(panel.x(cells.across_m[i + 1])), number(panel.y(cells.down_m[j])),
                         number(panel.y(cells.down_m[j + 1])));
      }
      if (j + 1 < ny && material(i, j) != material(i, j + 1)) {
        d += fmt::format("M{} {}H{}", number(panel.x(cells.across_m[i])), number(panel.y(cells.down_m[j + 1])),
                         number(panel.x(cells.across_m[i + 1])));
      }
    }
  }
  // With no boundary to draw there is no path element either, rather than one with empty data.
  if (d.empty()) return {};
  return fmt::format("<path class=\"material-boundaries\" d=\"{}\" fill=\"none\" {}/>\n", d, style);
}

std::string material_cells(const PlaneCells& cells, const Panel& panel, bool hatching) {
  const std::size_t nx = cells.across_m.size() - 1, ny = cells.down_m.size() - 1;
  std::string out;
  for (std::size_t j = 0; j < ny; ++j) {
    // The loop has no increment of its own: each pass handles a run of equal cells in the row and
    // moves i to its end, so any new branch has to do the same. Merging the run gives one
    // rectangle and avoids seams inside a material.
    for (std::size_t i = 0; i < nx;) {
      const int m = cells.material[j * nx + i];
      std::size_t end = i + 1;
      while (end < nx && cells.material[j * nx + end] == m) ++end;
      if (m < 0) {  // outside a junction's body
        i = end;
        continue;
      }
      const auto index = static_cast<std::size_t>(m);
      // Both lists repeat when there are more materials than entries. legend applies the same
      // remainders to its row number, so its rows must be in the order of the material numbers.
      const std::string fill = hatching ? fmt::format("url(#hatch{})", index % kHatchings)
                                        : std::string(kMaterialColours[index % kMaterialColours.size()]);
      if (!hatching || index % kHatchings != 0) {
        out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n",
                           number(panel.x(cells.across_m[i])), number(panel.y(cells.down_m[j])),
                           number((cells.across_m[end] - cells.across_m[i]) * panel.scale),
                           number((cells.down_m[j + 1] - cells.down_m[j]) * panel.scale), fill);
      }
      i = end;
    }
  }
  return out;
}

// Covers every cell with a negative material number in white. temperature_bands colours the whole
// rectangle of the panel, so this has to be painted after it for the body's shape to appear.
std::string outside_body(const PlaneCells& cells, const Panel& panel) {
  const std::size_t nx = cells.across_m.size() - 1, ny = cells.down_m.size() - 1;
  std::string out = "<g class=\"outside-body\" fill=\"#fff\" shape-rendering=\"crispEdges\">\n";
  for (std::size_t j = 0; j < ny; ++j) {
    for (std::size_t i = 0; i < nx; ++i) {
      if (cells.material[j * nx + i] >= 0) continue;
      out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>\n", number(panel.x(cells.across_m[i])),
                         number(panel.y(cells.down_m[j])),
                         number((cells.across_m[i + 1] - cells.across_m[i]) * panel.scale),
                         number((cells.down_m[j + 1] - cells.down_m[j]) * panel.scale));
    }
  }
  return out + "</g>\n";
}

std::string legend(const std::vector<PictureMaterial>& materials, double left, double top, bool colours) {
  std::string out = "<g class=\"legend\">\n";
  for (std::size_t k = 0; k < materials.size(); ++k) {
    const double y = top + static_cast<double>(k) * kLegendRow;
    out += fmt::format(
        "<rect x=\"{0}\" y=\"{1}\" width=\"24\" height=\"12\" fill=\"{2}\" stroke=\"#000\" stroke-width=\"0.6\"/>",
        number(left), number(y), colours ? kMaterialColours[k % kMaterialColours.size()] : "#fff");
    // The hatching lies in a second rectangle over the first, since a shape takes only one fill.
    // This lets one swatch show both colour and pattern.
    if (k % kHatchings != 0) {
      out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"24\" height=\"12\" fill=\"url(#hatch{})\"/>", number(left),
                         number(y), k % kHatchings);
    }
    out += fmt::format("<text x=\"{}\" y=\"{}\">{}, λ {} W/(m·K)</text>\n", number(left + 32), number(y + 10.5),
                       escaped(materials[k].name), fmt::format("{:.4g}", materials[k].conductivity_W_per_mK));
  }
  return out + "</g>\n";
}

// Values within 1e-9 of zero are written as 0, which avoids labels such as "-0" or "1e-17" for
// levels found by repeated addition.
std::string level_text(double level) { return fmt::format("{:g}", std::abs(level) < 1e-9 ? 0.0 : level); }

// Samples the field once per picture unit, at the centre of each small square, and paints the band
// that the temperature falls in. The levels must ascend and high must exceed low, since the
// colours are scaled by their difference.
std::string temperature_bands(const PlaneField& field, const Panel& panel, const std::vector<double>& levels,
                              double low, double high, const std::string& clip_id) {
  const std::size_t nx = field.across_m.size();
  const auto columns = static_cast<std::size_t>(std::ceil(panel.width));
  const auto rows = static_cast<std::size_t>(std::ceil(panel.height));
  std::vector<Place> across(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    // The column positions are the same for every row and are therefore looked up once. A panel
    // 100.3 wide has 101 columns, and the last centre at 100.5 lies past the field, so it is moved
    // back to the edge.
    across[c] = place(field.across_m, std::min((static_cast<double>(c) + 0.5) / panel.scale, field.across_m.back()));
  }
  // The colour of each band from its middle temperature.
  std::vector<std::string> colours;
  // n levels make n + 1 bands. With limits 0 and 20 and levels 5, 10 and 15, band 1 runs from 5 to
  // 10 and is coloured for 7.5, a fraction of 0.375.
  std::vector<double> edges = {low};
  edges.insert(edges.end(), levels.begin(), levels.end());
  edges.push_back(high);
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    colours.push_back(hex(temperature_colour(((edges[b] + edges[b + 1]) / 2 - low) / (high - low))));
  }
  auto band_of = [&](double t) {
    // A temperature equal to a level belongs to the band above it. NaN compares below no level and
    // so ends up in the last band, which is another reason to paint outside_body over this.
    return static_cast<std::size_t>(std::upper_bound(levels.begin(), levels.end(), t) - levels.begin());
  };

  // Rows and columns are rounded up and may reach past the panel, so the clip cuts them at the
  // frame. clip_id has to be unique within the document, or the reference may pick another panel's
  // clip.
  std::string out = fmt::format(
      "<clipPath id=\"{}\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/></clipPath>\n"
      "<g class=\"temperature-bands\" clip-path=\"url(#{})\" shape-rendering=\"crispEdges\">\n",
      clip_id, number(panel.left), number(panel.top), number(panel.width), number(panel.height), clip_id);
  std::vector<std::size_t> band(columns);
  for (std::size_t r = 0; r < rows; ++r) {
    const Place down = place(field.down_m, std::min((static_cast<double>(r) + 0.5) / panel.scale, field.down_m.back()));
    for (std::size_t c = 0; c < columns; ++c) {
      const Place& a = across[c];
      auto node = [&](std::size_t i, std::size_t j) { return field.node_C[j * nx + i]; };
      const double s = a.fraction, t = down.fraction;
      // Bilinear interpolation between the four nodes around the sample; the weights add up to 1.
      const double value = (1 - s) * (1 - t) * node(a.k, down.k) + s * (1 - t) * node(a.k + 1, down.k) +
                           (1 - s) * t * node(a.k, down.k + 1) + s * t * node(a.k + 1, down.k + 1);
      band[c] = band_of(value);
    }
    for (std::size_t c = 0; c < columns;) {
      std::size_t end = c + 1;
      while (end < columns && band[end] == band[c]) ++end;
      out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"1\" fill=\"{}\"/>\n",
                         number(panel.left + static_cast<double>(c)), number(panel.top + static_cast<double>(r)),
                         end - c, colours[band[c]]);
      c = end;
    }
  }
  return out + "</g>\n";
}

// Walks through all cells for each level and joins the points where the level crosses the cell's
// edges. The segments of one level go into a single path, whose id is the prefix followed by the
// index of the level.
std::string isotherms(const PlaneField& field, const Panel& panel, const std::vector<double>& levels,
                      const std::string& id_prefix, IsothermPlaces& places) {
  const std::size_t nx = field.across_m.size(), ny = field.down_m.size();
  auto node = [&](std::size_t i, std::size_t j) { return field.node_C[j * nx + i]; };
  std::string out = "<g class=\"isotherms\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.9\">\n";
  // Sets one entry per level, including levels that cross nothing, and discards what an earlier
  // call left behind. isotherm_labels indexes these lists by level.
  places.right_end_y.assign(levels.size(), {});
  places.middles.assign(levels.size(), {});
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const double level = levels[l];
    std::string d;
    for (std::size_t j = 0; j + 1 < ny; ++j) {
      for (std::size_t i = 0; i + 1 < nx; ++i) {
        const double x0 = field.across_m[i], x1 = field.across_m[i + 1];
        const double y0 = field.down_m[j], y1 = field.down_m[j + 1];
        // The corners run round the cell from (x0, y0), and edge e joins corner e to the next.
        // Edge 0 is thus at y0, edge 1 at x1, edge 2 at y1 and edge 3 at x0; the cases below
        // depend on this numbering.
        const std::array<double, 4> t = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
        if (std::any_of(t.begin(), t.end(), [](double v) { return std::isnan(v); })) continue;  // outside a body
        const std::array<std::array<double, 2>, 4> corner = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
        std::array<std::array<double, 2>, 4> crossing{};
        std::array<bool, 4> crossed{};
        int count = 0;
        for (std::size_t e = 0; e < 4; ++e) {
          const double a = t[e], b = t[(e + 1) % 4];
          // A corner exactly at the level counts as not below it. Each crossed edge therefore has
          // different ends, so b - a is not zero, and going round the cell gives 0, 2 or 4
          // crossings. With a = 18, b = 22 and level 19, f is 0.25.
          if ((a < level) != (b < level)) {
            const double f = (level - a) / (b - a);
            const auto& p = corner[e];
            const auto& q = corner[(e + 1) % 4];
            crossing[e] = {p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f};
            crossed[e] = true;
            ++count;
          }
        }
        auto segment = [&](std::size_t a, std::size_t b) {
          d += fmt::format("M{} {}L{} {}", number(panel.x(crossing[a][0])), number(panel.y(crossing[a][1])),
                           number(panel.x(crossing[b][0])), number(panel.y(crossing[b][1])));
          for (const std::size_t e : {a, b}) {
            // Only edge 1 of the last column lies on the right end of the field. This value is
            // stored in metres, whereas the middles below are already picture coordinates.
            if (i + 2 == nx && e == 1) places.right_end_y[l].push_back(crossing[e][1]);
          }
          // Places for a label along the piece, about every 12 px.
          const double x_a = panel.x(crossing[a][0]), y_a = panel.y(crossing[a][1]);
          const double x_b = panel.x(crossing[b][0]), y_b = panel.y(crossing[b][1]);
          // A segment 30 long is split into 3 pieces, with places at 1/6, 1/2 and 5/6 of it. A
          // segment of no length has 0 pieces and still gets one place.
          const auto pieces = static_cast<int>(std::ceil(std::hypot(x_b - x_a, y_b - y_a) / 12));
          for (int p = 0; p < std::max(pieces, 1); ++p) {
            const double f = (p + 0.5) / std::max(pieces, 1);
            places.middles[l].push_back({x_a + (x_b - x_a) * f, y_a + (y_b - y_a) * f});
          }
        };
        if (count == 2) {
          std::size_t first = 4, second = 4;
          for (std::size_t e = 0; e < 4; ++e) {
            if (!crossed[e]) continue;
            (first == 4 ? first : second) = e;
          }
          segment(first, second);
        } else if (count == 4) {
          // Opposite corners lie on the same side here, so the crossings can be joined in two
          // ways, and the mean of the corners decides. For corners 21, 18, 21, 18 and level 19 the
          // mean of 19.5 sides with corner 0, so the segments cut off corners 1 and 3.
          const double middle = (t[0] + t[1] + t[2] + t[3]) / 4;
          // Join each crossing to the neighbour on the side of the middle.
          if ((middle < level) == (t[0] < level)) {
            segment(0, 1);
            segment(2, 3);
          } else {
            segment(0, 3);
            segment(1, 2);
          }
        }
      }
    }
    if (!d.empty()) {
      out += fmt::format("<path id=\"{}{}\" data-level=\"{}\" d=\"{}\"/>\n", id_prefix, l, level_text(level), d);
    }
  }
  return out + "</g>\n";
}

std::string isotherm_lines(const PlaneField& field, const Panel& panel, const std::vector<double>& levels,
                           const std::string& id_prefix, IsothermPlaces& places) {
  // Has to run first: it fills places, and its text shows which levels have a path. The lines are
  // nevertheless returned after the halo, so that they are painted on top of it.
  const std::string lines = isotherms(field, panel, levels, id_prefix, places);
  // A light halo under each isotherm keeps it visible on the dark bands.
  std::string out =
      "<g class=\"isotherm-halo\" fill=\"none\" stroke=\"#fff\" stroke-opacity=\"0.75\" stroke-width=\"2.6\">\n";
  for (std::size_t l = 0; l < levels.size(); ++l) {
    // The search includes the closing quote, so that index 1 is not found in the id of index 12. A
    // level without a path gets no reference to a missing id.
    if (lines.find(fmt::format("id=\"{}{}\"", id_prefix, l)) != std::string::npos) {
      // The paths carry no stroke of their own and inherit it from their group. Reused here, they
      // take the wide white stroke of the halo group instead; a stroke set on the path itself
      // would override it.
      out += fmt::format("<use href=\"#{}{}\"/>\n", id_prefix, l);
    }
  }
  return out + "</g>\n" + lines;
}

namespace {

/// The colour scale's least height per band, so that its labels keep apart.
constexpr double kBandHeight = 13;

/// A label's box in the picture, to keep labels apart.
struct Box {
  double x0, y0, x1, y1;
  // Strict comparisons: boxes that merely touch do not overlap.
  bool overlaps(const Box& other) const { return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1; }
};

}  // namespace

/// Every isotherm drawn gets its level as a label: where it meets the right
/// end, beside the panel, if the label has room there; else on the line
/// inside the panel, on a light ground, at the first place along it (from
/// the middle outwards) where it overlaps no other label.
std::string isotherm_labels(const Panel& panel, const std::vector<double>& levels, const IsothermPlaces& places) {
  const auto& right_end_y = places.right_end_y;
  const auto& middles = places.middles;
  // Estimates for text at font size 10. "20 °C" is five characters, so its width is taken as 30.
  constexpr double kCharacter = 6, kHeight = 11;
  std::vector<Box> taken;
  auto free = [&taken](const Box& box) {
    return std::none_of(taken.begin(), taken.end(), [&box](const Box& t) { return t.overlaps(box); });
  };
  std::string out = "<g class=\"isotherm-labels\" font-size=\"10\">\n";
  for (std::size_t l = 0; l < levels.size(); ++l) {
    // Skipping these levels also guarantees that along has a front element further down.
    if (middles[l].empty()) continue;  // not drawn
    const std::string label = level_text(levels[l]) + " °C";
    const double width = kCharacter * static_cast<double>(label.size() - 1);  // "°" is two bytes
    bool placed = false;
    // A level may meet the right end several times; the first meeting point with room takes the
    // label, and the others stay unlabelled.
    for (const double y_m : right_end_y[l]) {
      const double y = panel.y(y_m);
      const Box box{panel.left + panel.width + 2, y - kHeight / 2, panel.left + panel.width + 6 + width,
                    y + kHeight / 2};
      if (!free(box)) continue;
      out += fmt::format("<text data-level=\"{}\" x=\"{}\" y=\"{}\">{}</text>\n", level_text(levels[l]),
                         number(panel.left + panel.width + 4), number(y + 3.5), label);
      taken.push_back(box);
      placed = true;
      break;
    }
    if (placed) continue;
    // Along the line: its pieces sorted by their distance from the panel's
    // middle, the label centred on one.
    std::vector<std::array<double, 2>> along = middles[l];
    const double middle_x = panel.left + panel.width / 2;
    // The stable sort keeps places at equal distance in the order in which the line was traced, so
    // the choice is the same on every run.
    std::stable_sort(along.begin(), along.end(), [middle_x](const auto& a, const auto& b) {
      return std::abs(a[0] - middle_x) < std::abs(b[0] - middle_x);
    });
    auto box_at = [&](const std::array<double, 2>& p) {
      return Box{p[0] - width / 2 - 2, p[1] - kHeight / 2, p[0] + width / 2 + 2, p[1] + kHeight / 2};
    };
    // Within the panel's width; a thin panel's label may reach over its frame.
    auto inside = [&panel](const Box& box) { return box.x0 >= panel.left && box.x1 <= panel.left + panel.width; };
    const auto spot = std::find_if(along.begin(), along.end(), [&](const auto& p) {
      const Box box = box_at(p);
      return inside(box) && free(box);
    });
    // If no place is free, the one nearest the middle is used even though the label may overlap
    // another or reach out of the panel. Every isotherm drawn is thus labelled.
    const std::array<double, 2> at = spot != along.end() ? *spot : along.front();
    out += fmt::format(
        "<text data-level=\"{}\" x=\"{}\" y=\"{}\" text-anchor=\"middle\" stroke=\"#fff\" stroke-width=\"3\" "
        "stroke-opacity=\"0.85\" stroke-linejoin=\"round\" paint-order=\"stroke\">{}</text>\n",
        level_text(levels[l]), number(at[0]), number(at[1] + 3.5), label);
    // Recorded even for a label that had to overlap, so that later ones still avoid it.
    taken.push_back(box_at(at));
  }
  return out + "</g>\n";
}

// Six bands need 6 * 13 = 78, so a panel 50 high gets a scale of 78, while one of 200 keeps its
// own height.
double colour_scale_height(double panel_height, std::size_t bands) {
  return std::max(panel_height, kBandHeight * static_cast<double>(bands));
}

std::string colour_scale(double bar_left, double top, double bar_height, const std::vector<double>& levels, double low,
                         double high) {
  std::vector<double> edges = {low};
  edges.insert(edges.end(), levels.begin(), levels.end());
  edges.push_back(high);
  std::string out;
  out += "<g class=\"colour-scale\" font-size=\"10\">\n";
  // high lies at the top of the bar and low at the bottom. When the limits coincide, every
  // temperature goes to the middle, which avoids a division by zero and leaves the bands without
  // height.
  auto bar_y = [&](double t) { return top + bar_height * (high > low ? (high - t) / (high - low) : 0.5); };
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    const double fraction = high > low ? ((edges[b] + edges[b + 1]) / 2 - low) / (high - low) : 0.5;
    out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", number(bar_left),
                       number(bar_y(edges[b + 1])), number(kBarWidth), number(bar_y(edges[b]) - bar_y(edges[b + 1])),
                       hex(temperature_colour(fraction)));
  }
  out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#000\"/>\n",
                     number(bar_left), number(top), number(kBarWidth), number(bar_height));
  // The limits are labelled as well as the levels, as edges holds both.
  for (const double t : edges) {
    out += fmt::format("<path d=\"M{0} {1}h4\" stroke=\"#000\"/><text x=\"{2}\" y=\"{3}\">{4}</text>\n",
                       number(bar_left + kBarWidth), number(bar_y(t)), number(bar_left + kBarWidth + 6),
                       number(bar_y(t) + 3.5), level_text(t));
  }
  out += fmt::format("<text x=\"{}\" y=\"{}\">°C</text>\n", number(bar_left), number(top - 8));
  return out + "</g>\n";
}

}  // namespace heatcap::svg::drawing
