#include "svg/section_picture.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "svg/svg_document.h"

namespace heatcap::svg {
namespace {

constexpr double kMargin = 60;
constexpr double kTop = 100;
constexpr double kPanelGap = 130;  // between the panels: room for the isotherm labels
constexpr double kLegendRow = 18;
constexpr double kBarWidth = 14;
/// Room right of the temperature panel for the isotherm labels at its end,
/// before the colour scale.
constexpr double kLabelRoom = 50;
/// The colour scale's least height per band, so that its labels keep apart.
constexpr double kBandHeight = 13;

struct Rgb {
  double r, g, b;
};

std::string hex(const Rgb& c) {
  auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return fmt::format("#{:02x}{:02x}{:02x}", channel(c.r), channel(c.g), channel(c.b));
}

/// Dark blue-violet through green to yellow: its lightness rises steadily,
/// so that a grey print keeps the order of the temperatures.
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
  const std::size_t k = std::min(static_cast<std::size_t>(t), kStops.size() - 2);
  const double u = t - static_cast<double>(k);
  const Rgb& a = kStops[k];
  const Rgb& b = kStops[k + 1];
  return {a.r + (b.r - a.r) * u, a.g + (b.g - a.g) * u, a.b + (b.b - a.b) * u};
}

constexpr std::array<const char*, 8> kMaterialColours = {"#d9a66b", "#bfd7ea", "#c8c8c8", "#e8d8a8",
                                                         "#a8c686", "#e6b8c4", "#9db4c0", "#f2e394"};
constexpr std::size_t kHatchings = 7;

/// The hatching patterns, one per material in turn (the first plain).
std::string hatching_definitions() {
  const char* stroke = "stroke=\"#000\" stroke-opacity=\"0.5\" stroke-width=\"0.7\"";
  std::string defs = "<defs>\n";
  const std::array<std::string, kHatchings - 1> shapes = {
      fmt::format("<path d=\"M0 6L6 0M-1 1L1 -1M5 7L7 5\" {}/>", stroke),
      fmt::format("<path d=\"M0 0L6 6M5 -1L7 1M-1 5L1 7\" {}/>", stroke),
      fmt::format("<path d=\"M0 6L6 0M0 0L6 6\" {}/>", stroke),
      fmt::format("<path d=\"M0 3H6\" {}/>", stroke),
      fmt::format("<path d=\"M3 0V6\" {}/>", stroke),
      "<circle cx=\"3\" cy=\"3\" r=\"0.9\" fill=\"#000\" fill-opacity=\"0.55\"/>"};
  for (std::size_t k = 1; k < kHatchings; ++k) {
    defs +=
        fmt::format("<pattern id=\"hatch{}\" width=\"6\" height=\"6\" patternUnits=\"userSpaceOnUse\">{}</pattern>\n",
                    k, shapes[k - 1]);
  }
  return defs + "</defs>";
}

double round_step(double range, double wanted_steps) {
  const double raw = range / wanted_steps;
  const double decade = std::pow(10, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0}) {
    if (factor * decade >= raw) return factor * decade;
  }
  return 10 * decade;
}

/// Where a value lies among increasing lines: the interval and the fraction in it.
struct Place {
  std::size_t k;
  double fraction;
};
Place place(const std::vector<double>& lines, double value) {
  const auto above = std::upper_bound(lines.begin(), lines.end(), value);
  const std::size_t k =
      std::min(static_cast<std::size_t>(std::max<std::ptrdiff_t>(above - lines.begin() - 1, 0)), lines.size() - 2);
  return {k, std::clamp((value - lines[k]) / (lines[k + 1] - lines[k]), 0.0, 1.0)};
}

/// The section drawn at `scale` px/m with its upper left corner at (left, top).
struct Panel {
  double left, top, scale, width, height;
  double x(double x_m) const { return left + x_m * scale; }
  double y(double y_m) const { return top + y_m * scale; }
};

std::string frame_and_ticks(const Panel& panel, double width_m, double thickness_m, const std::string& caption,
                            const std::string& side1, const std::string& side2) {
  std::string out;
  out += fmt::format(
      "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#000\" stroke-width=\"1\"/>\n",
      number(panel.left), number(panel.top), number(panel.width), number(panel.height));
  out += fmt::format("<text x=\"{}\" y=\"{}\" font-weight=\"bold\">{}</text>\n", number(panel.left),
                     number(panel.top - 26), escaped(caption));
  out += fmt::format("<text class=\"side\" x=\"{}\" y=\"{}\" font-size=\"11\">{}</text>\n", number(panel.left),
                     number(panel.top - 7), escaped(side1));
  out += fmt::format("<text class=\"side\" x=\"{}\" y=\"{}\" font-size=\"11\">{}</text>\n", number(panel.left),
                     number(panel.top + panel.height + 32), escaped(side2));
  // Ticks in mm along the bottom (x) and the left (y) edge.
  const double step_x = round_step(width_m * 1000, 5), step_y = round_step(thickness_m * 1000, 5);
  const double bottom = panel.top + panel.height;
  for (double mm = 0; mm <= width_m * 1000 * (1 + 1e-9); mm += step_x) {
    const double x = panel.x(mm / 1000);
    out += fmt::format(
        "<path d=\"M{0} {1}V{2}\" stroke=\"#000\"/><text x=\"{0}\" y=\"{3}\" "
        "text-anchor=\"middle\" font-size=\"10\">{4}</text>\n",
        number(x), number(bottom), number(bottom + 4), number(bottom + 14), number(mm));
  }
  for (double mm = 0; mm <= thickness_m * 1000 * (1 + 1e-9); mm += step_y) {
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

/// The boundaries between band cells of different materials.
std::string material_boundaries(const SectionPictureInput& input, const Panel& panel, const char* style) {
  const std::size_t nx = input.outline_x_m.size() - 1, ny = input.outline_y_m.size() - 1;
  auto material = [&](std::size_t i, std::size_t j) { return input.outline_material[j * nx + i]; };
  std::string d;
  for (std::size_t j = 0; j < ny; ++j) {
    for (std::size_t i = 0; i < nx; ++i) {
      if (i + 1 < nx && material(i, j) != material(i + 1, j)) {
        d += fmt::format("M{} {}V{}", number(panel.x(input.outline_x_m[i + 1])), number(panel.y(input.outline_y_m[j])),
                         number(panel.y(input.outline_y_m[j + 1])));
      }
      if (j + 1 < ny && material(i, j) != material(i, j + 1)) {
        d += fmt::format("M{} {}H{}", number(panel.x(input.outline_x_m[i])), number(panel.y(input.outline_y_m[j + 1])),
                         number(panel.x(input.outline_x_m[i + 1])));
      }
    }
  }
  if (d.empty()) return {};
  return fmt::format("<path class=\"material-boundaries\" d=\"{}\" fill=\"none\" {}/>\n", d, style);
}

std::string materials_panel(const SectionPictureInput& input, const Panel& panel) {
  const std::size_t nx = input.outline_x_m.size() - 1, ny = input.outline_y_m.size() - 1;
  std::string out = "<g class=\"materials\" shape-rendering=\"crispEdges\">\n";
  for (const bool hatching : {false, true}) {
    for (std::size_t j = 0; j < ny; ++j) {
      for (std::size_t i = 0; i < nx;) {
        const int m = input.outline_material[j * nx + i];
        std::size_t end = i + 1;
        while (end < nx && input.outline_material[j * nx + end] == m) ++end;
        if (m < 0) {  // outside a junction's body
          i = end;
          continue;
        }
        const auto index = static_cast<std::size_t>(m);
        const std::string fill = hatching ? fmt::format("url(#hatch{})", index % kHatchings)
                                          : std::string(kMaterialColours[index % kMaterialColours.size()]);
        if (!hatching || index % kHatchings != 0) {
          out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n",
                             number(panel.x(input.outline_x_m[i])), number(panel.y(input.outline_y_m[j])),
                             number((input.outline_x_m[end] - input.outline_x_m[i]) * panel.scale),
                             number((input.outline_y_m[j + 1] - input.outline_y_m[j]) * panel.scale), fill);
        }
        i = end;
      }
    }
  }
  out += material_boundaries(input, panel, "stroke=\"#000\" stroke-width=\"0.8\"");
  return out + "</g>\n";
}

/// The labels over the materials, small enough for the slots of a block.
std::string labels(const SectionPictureInput& input, const Panel& panel) {
  if (input.labels.empty()) return {};
  std::string out = "<g class=\"labels\" font-size=\"7\" text-anchor=\"middle\">\n";
  for (const PictureLabel& label : input.labels) {
    out += fmt::format("<text x=\"{}\" y=\"{}\">{}</text>\n", number(panel.x(label.x_m)),
                       number(panel.y(label.y_m) + 2.5), escaped(label.text));
  }
  return out + "</g>\n";
}

/// The grid's lines over the materials of a preview.
std::string grid_lines(const SectionPictureInput& input, const Panel& panel) {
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

std::string legend(const SectionPictureInput& input, double left, double top) {
  std::string out = "<g class=\"legend\">\n";
  for (std::size_t k = 0; k < input.materials.size(); ++k) {
    const double y = top + static_cast<double>(k) * kLegendRow;
    out += fmt::format(
        "<rect x=\"{0}\" y=\"{1}\" width=\"24\" height=\"12\" fill=\"{2}\" stroke=\"#000\" stroke-width=\"0.6\"/>",
        number(left), number(y), kMaterialColours[k % kMaterialColours.size()]);
    if (k % kHatchings != 0) {
      out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"24\" height=\"12\" fill=\"url(#hatch{})\"/>", number(left),
                         number(y), k % kHatchings);
    }
    out +=
        fmt::format("<text x=\"{}\" y=\"{}\">{}, λ {} W/(m·K)</text>\n", number(left + 32), number(y + 10.5),
                    escaped(input.materials[k].name), fmt::format("{:.4g}", input.materials[k].conductivity_W_per_mK));
  }
  return out + "</g>\n";
}

std::string level_text(double level) { return fmt::format("{:g}", std::abs(level) < 1e-9 ? 0.0 : level); }

/// A face's surface resistance; 0 puts the environment's temperature on the face.
std::string resistance_text(double rs) {
  if (rs == 0) return "Rs 0: the face at the environment temperature";
  return fmt::format("Rs {:g} m²K/W", rs);
}

/// The field sampled at the middle of every pixel of the panel, each pixel
/// coloured by the band between isotherms it falls in; runs of one colour
/// along a row make one rectangle.
std::string temperature_bands(const SectionPictureInput& input, const Panel& panel, const std::vector<double>& levels,
                              double low, double high) {
  const std::size_t nx = input.grid_x_m.size();
  const auto columns = static_cast<std::size_t>(std::ceil(panel.width));
  const auto rows = static_cast<std::size_t>(std::ceil(panel.height));
  std::vector<Place> across(columns);
  for (std::size_t c = 0; c < columns; ++c) {
    across[c] = place(input.grid_x_m, std::min((static_cast<double>(c) + 0.5) / panel.scale, input.grid_x_m.back()));
  }
  // The colour of each band from its middle temperature.
  std::vector<std::string> colours;
  std::vector<double> edges = {low};
  edges.insert(edges.end(), levels.begin(), levels.end());
  edges.push_back(high);
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    colours.push_back(hex(temperature_colour(((edges[b] + edges[b + 1]) / 2 - low) / (high - low))));
  }
  auto band_of = [&](double t) {
    return static_cast<std::size_t>(std::upper_bound(levels.begin(), levels.end(), t) - levels.begin());
  };

  std::string out = fmt::format(
      "<clipPath id=\"section-clip\"><rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/></clipPath>\n"
      "<g class=\"temperature-bands\" clip-path=\"url(#section-clip)\" shape-rendering=\"crispEdges\">\n",
      number(panel.left), number(panel.top), number(panel.width), number(panel.height));
  std::vector<std::size_t> band(columns);
  for (std::size_t r = 0; r < rows; ++r) {
    const Place down =
        place(input.grid_y_m, std::min((static_cast<double>(r) + 0.5) / panel.scale, input.grid_y_m.back()));
    for (std::size_t c = 0; c < columns; ++c) {
      const Place& a = across[c];
      auto node = [&](std::size_t i, std::size_t j) { return input.node_C[j * nx + i]; };
      const double s = a.fraction, t = down.fraction;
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

/// The isotherms of the bilinear field on the grid by marching squares:
/// in every cell, the level crosses the edges where it lies between the
/// two nodes' temperatures; a cell crossed on all four edges is resolved
/// by the temperature at its middle.
std::string isotherms(const SectionPictureInput& input, const Panel& panel, const std::vector<double>& levels,
                      std::vector<std::vector<double>>& right_end_y,
                      std::vector<std::vector<std::array<double, 2>>>& middles) {
  const std::size_t nx = input.grid_x_m.size(), ny = input.grid_y_m.size();
  auto node = [&](std::size_t i, std::size_t j) { return input.node_C[j * nx + i]; };
  std::string out = "<g class=\"isotherms\" fill=\"none\" stroke=\"#000\" stroke-width=\"0.9\">\n";
  right_end_y.assign(levels.size(), {});
  middles.assign(levels.size(), {});
  for (std::size_t l = 0; l < levels.size(); ++l) {
    const double level = levels[l];
    std::string d;
    for (std::size_t j = 0; j + 1 < ny; ++j) {
      for (std::size_t i = 0; i + 1 < nx; ++i) {
        const double x0 = input.grid_x_m[i], x1 = input.grid_x_m[i + 1];
        const double y0 = input.grid_y_m[j], y1 = input.grid_y_m[j + 1];
        const std::array<double, 4> t = {node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1)};
        const std::array<std::array<double, 2>, 4> corner = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
        std::array<std::array<double, 2>, 4> crossing{};
        std::array<bool, 4> crossed{};
        int count = 0;
        for (std::size_t e = 0; e < 4; ++e) {
          const double a = t[e], b = t[(e + 1) % 4];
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
            if (i + 2 == nx && e == 1) right_end_y[l].push_back(crossing[e][1]);
          }
          // Places for a label along the piece, about every 12 px.
          const double x_a = panel.x(crossing[a][0]), y_a = panel.y(crossing[a][1]);
          const double x_b = panel.x(crossing[b][0]), y_b = panel.y(crossing[b][1]);
          const auto pieces = static_cast<int>(std::ceil(std::hypot(x_b - x_a, y_b - y_a) / 12));
          for (int p = 0; p < std::max(pieces, 1); ++p) {
            const double f = (p + 0.5) / std::max(pieces, 1);
            middles[l].push_back({x_a + (x_b - x_a) * f, y_a + (y_b - y_a) * f});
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
      out += fmt::format("<path id=\"isotherm-{}\" data-level=\"{}\" d=\"{}\"/>\n", l, level_text(level), d);
    }
  }
  return out + "</g>\n";
}

/// A label's box in the picture, to keep labels apart.
struct Box {
  double x0, y0, x1, y1;
  bool overlaps(const Box& other) const { return x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1; }
};

/// Every isotherm drawn gets its level as a label: where it meets the right
/// end, beside the panel, if the label has room there; else on the line
/// inside the panel, on a light ground, at the first place along it (from
/// the middle outwards) where it overlaps no other label.
std::string isotherm_labels(const Panel& panel, const std::vector<double>& levels,
                            const std::vector<std::vector<double>>& right_end_y,
                            const std::vector<std::vector<std::array<double, 2>>>& middles) {
  constexpr double kCharacter = 6, kHeight = 11;
  std::vector<Box> taken;
  auto free = [&taken](const Box& box) {
    return std::none_of(taken.begin(), taken.end(), [&box](const Box& t) { return t.overlaps(box); });
  };
  std::string out = "<g class=\"isotherm-labels\" font-size=\"10\">\n";
  for (std::size_t l = 0; l < levels.size(); ++l) {
    if (middles[l].empty()) continue;  // not drawn
    const std::string label = level_text(levels[l]) + " °C";
    const double width = kCharacter * static_cast<double>(label.size() - 1);  // "°" is two bytes
    bool placed = false;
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
    const std::array<double, 2> at = spot != along.end() ? *spot : along.front();
    out += fmt::format(
        "<text data-level=\"{}\" x=\"{}\" y=\"{}\" text-anchor=\"middle\" stroke=\"#fff\" stroke-width=\"3\" "
        "stroke-opacity=\"0.85\" stroke-linejoin=\"round\" paint-order=\"stroke\">{}</text>\n",
        level_text(levels[l]), number(at[0]), number(at[1] + 3.5), label);
    taken.push_back(box_at(at));
  }
  return out + "</g>\n";
}

/// A junction's drawing over its temperatures: what lies outside the body
/// white, each environment's boundary in its own colour with its name, and
/// each environment's lowest surface point marked with its temperature.
std::string junction_overlay(const SectionPictureInput& input, const Panel& panel) {
  static constexpr std::array<const char*, 6> kEnvironmentColours = {"#d7301f", "#0570b0", "#238b45",
                                                                     "#6a51a3", "#d94801", "#01665e"};
  const std::size_t nx = input.outline_x_m.size() - 1, ny = input.outline_y_m.size() - 1;
  std::string out = "<g class=\"outside-body\" fill=\"#fff\" shape-rendering=\"crispEdges\">\n";
  for (std::size_t j = 0; j < ny; ++j) {
    for (std::size_t i = 0; i < nx; ++i) {
      if (input.outline_material[j * nx + i] >= 0) continue;
      out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\"/>\n",
                         number(panel.x(input.outline_x_m[i])), number(panel.y(input.outline_y_m[j])),
                         number((input.outline_x_m[i + 1] - input.outline_x_m[i]) * panel.scale),
                         number((input.outline_y_m[j + 1] - input.outline_y_m[j]) * panel.scale));
    }
  }
  out += "</g>\n<g class=\"environments\" font-size=\"11\" stroke-width=\"3\">\n";
  for (std::size_t e = 0; e < input.environments.size(); ++e) {
    const PictureEnvironment& environment = input.environments[e];
    const char* colour = kEnvironmentColours[e % kEnvironmentColours.size()];
    for (const std::array<double, 4>& s : environment.segments) {
      out += fmt::format("<path class=\"boundary\" data-environment=\"{}\" d=\"M{} {}L{} {}\" stroke=\"{}\"/>\n",
                         escaped(environment.name), number(panel.x(s[0])), number(panel.y(s[1])), number(panel.x(s[2])),
                         number(panel.y(s[3])), colour);
    }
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

/// The colour scale: as tall as the panel, and tall enough for its labels.
double colour_scale_height(double panel_height, std::size_t bands) {
  return std::max(panel_height, kBandHeight * static_cast<double>(bands));
}

std::string temperature_panel(const SectionPictureInput& input, const Panel& panel, double& bar_left) {
  const double low = std::min(input.theta1_C, input.theta2_C), high = std::max(input.theta1_C, input.theta2_C);
  const std::vector<double> levels = isotherm_levels(low, high);
  std::string out;
  if (high > low) {
    out += temperature_bands(input, panel, levels, low, high);
  } else {
    out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", number(panel.left),
                       number(panel.top), number(panel.width), number(panel.height), hex(temperature_colour(0.5)));
  }
  out += material_boundaries(input, panel,
                             "stroke=\"#fff\" stroke-opacity=\"0.7\" stroke-width=\"0.6\" stroke-dasharray=\"3 2\"");
  std::vector<std::vector<double>> right_end_y;
  std::vector<std::vector<std::array<double, 2>>> middles;
  const std::string lines = isotherms(input, panel, levels, right_end_y, middles);
  // A light halo under each isotherm keeps it visible on the dark bands.
  out += "<g class=\"isotherm-halo\" fill=\"none\" stroke=\"#fff\" stroke-opacity=\"0.75\" stroke-width=\"2.6\">\n";
  for (std::size_t l = 0; l < levels.size(); ++l) {
    if (lines.find(fmt::format("id=\"isotherm-{}\"", l)) != std::string::npos) {
      out += fmt::format("<use href=\"#isotherm-{}\"/>\n", l);
    }
  }
  out += "</g>\n" + lines;
  if (!input.environments.empty()) out += junction_overlay(input, panel);

  out += isotherm_labels(panel, levels, right_end_y, middles);

  // The colour scale beside the panel, right of the labels: the bands from
  // the cold environment (bottom) to the warm one.
  bar_left = panel.left + panel.width + kLabelRoom;
  std::vector<double> edges = {low};
  edges.insert(edges.end(), levels.begin(), levels.end());
  edges.push_back(high);
  const double bar_height = colour_scale_height(panel.height, edges.size() - 1);
  out += "<g class=\"colour-scale\" font-size=\"10\">\n";
  auto bar_y = [&](double t) { return panel.top + bar_height * (high > low ? (high - t) / (high - low) : 0.5); };
  for (std::size_t b = 0; b + 1 < edges.size(); ++b) {
    const double fraction = high > low ? ((edges[b] + edges[b + 1]) / 2 - low) / (high - low) : 0.5;
    out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", number(bar_left),
                       number(bar_y(edges[b + 1])), number(kBarWidth), number(bar_y(edges[b]) - bar_y(edges[b + 1])),
                       hex(temperature_colour(fraction)));
  }
  out += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#000\"/>\n",
                     number(bar_left), number(panel.top), number(kBarWidth), number(bar_height));
  for (const double t : edges) {
    out += fmt::format("<path d=\"M{0} {1}h4\" stroke=\"#000\"/><text x=\"{2}\" y=\"{3}\">{4}</text>\n",
                       number(bar_left + kBarWidth), number(bar_y(t)), number(bar_left + kBarWidth + 6),
                       number(bar_y(t) + 3.5), level_text(t));
  }
  out += fmt::format("<text x=\"{}\" y=\"{}\">°C</text>\n", number(bar_left), number(panel.top - 8));
  return out + "</g>\n";
}

}  // namespace

std::vector<double> isotherm_levels(double low_C, double high_C) {
  std::vector<double> levels;
  if (!(high_C > low_C)) return levels;
  const double step = round_step(high_C - low_C, 10);
  for (double k = std::floor(low_C / step) + 1; k * step < high_C - step * 1e-9; ++k) {
    if (k * step > low_C + step * 1e-9) levels.push_back(k * step);
  }
  return levels;
}

namespace {

/// The white ground, the hatchings, the text group and the title that
/// every section picture begins with.
void picture_head(Document& document, double width, double height, const std::string& title) {
  document.add(fmt::format("<rect width=\"{}\" height=\"{}\" fill=\"#fff\"/>", number(width), number(height)));
  document.add(hatching_definitions());
  document.add("<g font-family=\"sans-serif\" font-size=\"12\" fill=\"#000\">");
  document.add(fmt::format("<text x=\"{}\" y=\"28\" font-size=\"16\" font-weight=\"bold\">{}</text>", number(kMargin),
                           escaped(title)));
}

/// The picture of a section that is not solved: its materials and the grid.
std::string preview_picture(const SectionPictureInput& input) {
  const double width_m = input.outline_x_m.back(), thickness_m = input.outline_y_m.back();
  const double scale = std::min(880 / width_m, 520 / thickness_m);
  const double pw = width_m * scale, ph = thickness_m * scale;
  const double legend_height = static_cast<double>(input.materials.size()) * kLegendRow;
  const Panel materials{kMargin, kTop, scale, pw, ph};
  const double legend_top = kTop + ph + 48;
  const double width = std::max(kMargin + pw + 80, 460.0), height = legend_top + legend_height + 20;

  Document document(width, height, input.title);
  picture_head(document, width, height, input.title);
  document.add(
      fmt::format("<text x=\"{}\" y=\"48\">Preview, not solved: the grid of {} x {} cells that a run solves</text>",
                  number(kMargin), input.grid_x_m.empty() ? 0 : input.grid_x_m.size() - 1,
                  input.grid_y_m.empty() ? 0 : input.grid_y_m.size() - 1));
  document.add(materials_panel(input, materials));
  document.add(grid_lines(input, materials));
  document.add(labels(input, materials));
  document.add(frame_and_ticks(materials, width_m, thickness_m, "Materials and grid", "side 1", "side 2"));
  document.add(legend(input, kMargin, legend_top));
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
  const double bar_height = colour_scale_height(
      ph,
      isotherm_levels(std::min(input.theta1_C, input.theta2_C), std::max(input.theta1_C, input.theta2_C)).size() + 1);

  const Panel materials{kMargin, kTop, scale, pw, ph};
  const double legend_top = kTop + ph + 48;
  const Panel temperatures = stacked ? Panel{kMargin, legend_top + legend_height + 60, scale, pw, ph}
                                     : Panel{kMargin + pw + kPanelGap, kTop, scale, pw, ph};
  const double width = temperatures.left + pw + kLabelRoom + kBarWidth + 40;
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
  document.add(frame_and_ticks(materials, width_m, thickness_m, "Materials", "side 1", "side 2"));
  document.add(legend(input, kMargin, legend_top));
  double bar_left = 0;
  document.add(temperature_panel(input, temperatures, bar_left));
  const double range = std::abs(input.theta1_C - input.theta2_C);
  document.add(frame_and_ticks(
      temperatures, width_m, thickness_m,
      range > 0 ? "Temperatures, isotherms every " + level_text(round_step(range, 10)) + " K"
                : std::string("Temperatures"),
      "side 1, environment at " + level_text(input.theta1_C) + " °C, " + resistance_text(input.rs1_m2K_per_W),
      "side 2, environment at " + level_text(input.theta2_C) + " °C, " + resistance_text(input.rs2_m2K_per_W)));
  document.add("</g>");
  return document.text();
}

}  // namespace heatcap::svg
