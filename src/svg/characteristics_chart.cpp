/*
 * Draws a list of thermal characteristics per period as one SVG picture with two panels that share
 * a logarithmic period axis. The input is copied and sorted, and the delays in the copy are
 * replaced by their unwrapped values before the ranges, ticks and points are derived from it. A
 * Series ties an id, a legend text and a style to a function that reads its value in axis units,
 * and that same function serves both the search for the range and the plotting. The helpers return
 * markup as strings. The order in which these are added is the order of painting: grid, then
 * series, then legend.
 */
#include "svg/characteristics_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "svg/chart_axes.h"
#include "svg/svg_document.h"

namespace heatcap::svg {
namespace {

using dynamic::DynamicCharacteristics;

// Picture coordinates, with y growing downwards. The 110 units to the right of kPlotRight hold the
// tick labels of the second axis and its title, which stands at x = 902.
constexpr double kWidth = 960;
constexpr double kHeight = 800;
constexpr double kPlotLeft = 96;
constexpr double kPlotRight = 850;
constexpr double kSecondsPerHour = 3600;
/// How far inside the frame the data start: more than a marker's half size.
constexpr double kInset = 10;
constexpr const char* kFont = "DejaVu Sans, Arial, Helvetica, sans-serif";

struct Panel {
  double top, bottom;
};
constexpr Panel kUpper{110, 410};
// The gap of 90 below the upper panel takes its period labels (y = 432) and the heading of the
// lower panel (y = 488), so moving either panel means checking both.
constexpr Panel kLower{500, 720};

enum class Marker { filled_circle, open_square, filled_triangle, open_diamond };

/// How one series looks: side 1 solid with filled circles, side 2 dashed
/// with open squares, the flow through the component dotted with triangles.
struct Style {
  const char* colour;
  const char* dashes;  // "" for a solid line
  Marker marker;
};
constexpr Style kSide1{"#1f4e9a", "", Marker::filled_circle};
constexpr Style kSide2{"#b8321f", "9 5", Marker::open_square};
// Round line caps add half the stroke width of 2.2 at each end, so a dash of 1.5 is drawn 3.7 long
// and the gap of 4.5 shrinks to 2.3.
constexpr Style kThrough{"#111111", "1.5 4.5", Marker::filled_triangle};
/// κ eff, the mean of both sides from surface to surface: dash-dotted with open diamonds.
constexpr Style kEffective{"#2c7a3a", "10 4 2 4", Marker::open_diamond};

// The id and legend are bare pointers that the series does not own; they have to outlive it, as
// string literals do.
struct Series {
  const char* id;
  const char* legend;
  Style style;
  // Returns the value in the unit of the axis it is drawn on (kJ or hours, not J or seconds), so
  // that neither the range search nor the plotting converts anything.
  std::function<double(const DynamicCharacteristics&)> value;
};

// The shape is placed around (x, y). Open shapes are filled white instead of being left empty,
// since the series line is painted before them and would otherwise show through.
std::string marker(Marker kind, double x, double y, const char* colour) {
  switch (kind) {
    case Marker::filled_circle:
      return fmt::format(R"svg(<circle cx="{}" cy="{}" r="4.5" fill="{}" stroke="{}"/>)svg", number(x), number(y),
                         colour, colour);
    case Marker::open_square:
      return fmt::format(
          R"svg(<rect x="{}" y="{}" width="9" height="9" fill="#ffffff" stroke="{}" stroke-width="1.8"/>)svg",
          number(x - 4.5), number(y - 4.5), colour);
    case Marker::filled_triangle:
      return fmt::format(R"svg(<path d="M {} {} L {} {} L {} {} Z" fill="{}" stroke="{}"/>)svg", number(x),
                         number(y - 5.5), number(x + 5), number(y + 4), number(x - 5), number(y + 4), colour, colour);
    case Marker::open_diamond:
      return fmt::format(
          R"svg(<path d="M {} {} L {} {} L {} {} L {} {} Z" fill="#ffffff" stroke="{}" stroke-width="1.8"/>)svg",
          number(x), number(y - 6), number(x + 6), number(y), number(x), number(y + 6), number(x - 6), number(y),
          colour);
  }
  // Reached only when kind holds none of the enumerators. The switch has no default, so a compiler
  // that checks enum switches can report a marker added without a case.
  return {};
}

// Shared by the series line and its sample in the legend, so the two cannot drift apart. The fill
// has to be switched off here, because a polyline is filled by default and would inherit the dark
// fill of the surrounding group.
std::string line_attributes(const Style& style) {
  std::string attributes =
      fmt::format(R"svg(fill="none" stroke="{}" stroke-width="2.2" stroke-linejoin="round")svg", style.colour);
  if (*style.dashes != '\0')
    attributes += fmt::format(R"svg( stroke-dasharray="{}" stroke-linecap="round")svg", style.dashes);
  return attributes;
}

/// The characters of a UTF-8 text, for its width: bytes that do not
/// continue a character.
std::size_t characters(std::string_view text) {
  // Continuation bytes have the form 10xxxxxx, which the mask 0xC0 reduces to 0x80. For "κ₁", five
  // bytes long, two bytes pass the test and the count is 2.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Only the content is escaped. The attributes go into the tag as they are and must already be
// valid markup. y is the baseline of the text, which is why callers add about 4.5 to centre a
// label on a line.
std::string text(double x, double y, std::string_view content, std::string_view attributes = {}) {
  return fmt::format(R"svg(<text x="{}" y="{}" {}>{}</text>)svg", number(x), number(y), attributes, escaped(content));
}

/// A series' line and markers at the given picture coordinates.
std::string series_group(const Series& series, const std::vector<std::pair<double, double>>& points) {
  std::string coordinates;
  for (const auto& [x, y] : points)
    coordinates += fmt::format("{}{},{}", coordinates.empty() ? "" : " ", number(x), number(y));
  std::string markup = fmt::format(R"svg(<g id="{}" class="series">)svg", series.id);
  markup += fmt::format(R"svg(<polyline points="{}" {}/>)svg", coordinates, line_attributes(series.style));
  // The markers follow the polyline so that they are painted over it.
  markup += "<g class=\"markers\">";
  for (const auto& [x, y] : points) markup += marker(series.style.marker, x, y, series.style.colour);
  markup += "</g></g>";
  return markup;
}

/// The legend in the upper left corner of a panel, on a white ground.
std::string legend(const char* id, const std::vector<const Series*>& entries, const Panel& panel) {
  constexpr double kRow = 22;
  double longest = 0;
  for (const Series* series : entries) longest = std::max(longest, static_cast<double>(characters(series->legend)));
  // An estimate, as no font metrics are at hand: the text begins 62 from the left edge of the box,
  // 10 remain at the right, and each character is allowed 6.9. The longest text of the upper
  // legend has 38 characters, which gives 72 + 262.2 = 334.2.
  const double box_width = 72 + longest * 6.9;
  const double x = kPlotLeft + 12, y = panel.top + 12;
  std::string markup = fmt::format(R"svg(<g id="{}" class="legend">)svg", id);
  markup += fmt::format(
      R"svg(<rect x="{}" y="{}" width="{}" height="{}" fill="#ffffff" fill-opacity="0.92" stroke="#888888"/>)svg",
      number(x), number(y), number(box_width), number(10 + kRow * static_cast<double>(entries.size())));
  // The box is 10 higher than its rows, 5 above and 5 below, so the first row is centred at y +
  // 16.
  double row_y = y + 5 + kRow / 2;
  for (const Series* series : entries) {
    markup += fmt::format(R"svg(<line x1="{}" y1="{}" x2="{}" y2="{}" {}/>)svg", number(x + 10), number(row_y),
                          number(x + 52), number(row_y), line_attributes(series->style));
    // x + 31 is the middle of the line sample, which runs from x + 10 to x + 52.
    markup += marker(series->style.marker, x + 31, row_y, series->style.colour);
    markup += text(x + 62, row_y + 4.5, series->legend, R"svg(font-size="13")svg");
    row_y += kRow;
  }
  return markup + "</g>";
}

/// The frame of a panel, its horizontal grid and left tick labels, the
/// period grid and the period tick labels under it.
std::string panel_frame(const Panel& panel, const LinearTicks& ticks, const LinearAxis& y, const LogAxis& x,
                        std::string_view left_title) {
  std::string markup = R"svg(<g class="axes">)svg";
  // The ticks are asked for over the range of the axis itself, so each of them falls between the
  // inset ends and none lands outside the frame.
  for (const PeriodTick& tick : period_ticks(x.low(), x.high())) {
    const double px = x.position(tick.period_s);
    const bool major = !tick.label.empty();
    markup += fmt::format(R"svg(<line x1="{0}" y1="{1}" x2="{0}" y2="{2}" stroke="{3}" stroke-width="1"/>)svg",
                          number(px), number(panel.top), number(panel.bottom), major ? "#9a9a9a" : "#dddddd");
    markup += fmt::format(R"svg(<line x1="{0}" y1="{1}" x2="{0}" y2="{2}" stroke="#333333"/>)svg", number(px),
                          number(panel.bottom), number(panel.bottom + (major ? 7 : 4)));
    if (major) markup += text(px, panel.bottom + 22, tick.label, R"svg(font-size="13" text-anchor="middle")svg");
  }
  for (int i = 0; i <= ticks.intervals(); ++i) {
    const double py = y.position(ticks.at(i));
    // The line at zero is darker than the rest, so that positive and negative time shifts can be
    // told apart.
    markup += fmt::format(R"svg(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" stroke="{3}" stroke-width="1"/>)svg",
                          number(kPlotLeft), number(py), number(kPlotRight), ticks.at(i) == 0 ? "#777777" : "#dddddd");
    markup +=
        text(kPlotLeft - 8, py + 4.5, tick_label(ticks.at(i), ticks.step), R"svg(font-size="13" text-anchor="end")svg");
  }
  markup += fmt::format(R"svg(<rect x="{}" y="{}" width="{}" height="{}" fill="none" stroke="#333333"/>)svg",
                        number(kPlotLeft), number(panel.top), number(kPlotRight - kPlotLeft),
                        number(panel.bottom - panel.top));
  const double middle = (panel.top + panel.bottom) / 2;
  // The rotation is centred on the text's own anchor (30, middle), so the title turns in place and
  // stays centred on the panel. If the x of the text changes, the 30 in the transform must change
  // with it.
  markup +=
      text(30, middle, left_title,
           fmt::format(R"svg(font-size="14" text-anchor="middle" transform="rotate(-90 30 {})")svg", number(middle)));
  return markup + "</g>";
}

}  // namespace

// Needs periods in ascending order and greater than zero, since each delay is divided by its
// period. The result has one entry per input, in the same order, and is empty for an empty input.
std::vector<double> unwrapped_delays_s(std::span<const DynamicCharacteristics> sorted_periods) {
  constexpr double kTurn = 2 * std::numbers::pi;
  std::vector<double> delays(sorted_periods.size());
  double longer_phase = 0;
  // Runs from the longest period to the shortest. The test comes before the decrement, so the
  // unsigned index never wraps inside the body and an empty span skips the loop.
  for (std::size_t k = sorted_periods.size(); k-- > 0;) {
    const DynamicCharacteristics& c = sorted_periods[k];
    double phase = kTurn * c.transmittance_delay_s / c.period_s;
    // A phase within rounding of its neighbour's keeps its turn.
    constexpr double kRounding = 1e-9;
    // Say 24 h has a delay of 10 h (0.417 turns) and 6 h one of 1 h (0.167 turns). The difference
    // of 0.25 is rounded up to one turn, so the phase becomes 1.167 turns and the delay 7 h.
    // Without kRounding, a difference of 1e-12 turns would already add a whole turn.
    if (k + 1 < sorted_periods.size()) phase += kTurn * std::ceil((longer_phase - phase) / kTurn - kRounding);
    delays[k] = phase / kTurn * c.period_s;
    // Passes on the phase with its added turns, so that turns gained at one period carry over to
    // all shorter ones.
    longer_phase = phase;
  }
  return delays;
}

// Accepts the periods in any order and leaves the caller's data untouched. An empty list still
// gives a picture with both panels, over an axis from 1 h to 10 h and with series that hold no
// points.
std::string characteristics_chart(std::span<const DynamicCharacteristics> periods, const ChartCaption& caption) {
  std::vector<DynamicCharacteristics> sorted(periods.begin(), periods.end());
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.period_s < b.period_s; });
  // The chart's own copy draws the delay of Y12 continuous over the periods.
  const std::vector<double> delays_s = unwrapped_delays_s(sorted);
  // Must happen before the ranges are taken: delay12 reads this field, and the lower axis has to
  // cover the unwrapped delays, which can exceed a period.
  for (std::size_t k = 0; k < sorted.size(); ++k) sorted[k].transmittance_delay_s = delays_s[k];

  const Series kappa1{"kappa1", "κ₁, side 1 (left axis)", kSide1, [](const auto& c) { return c.kappa1 / 1000; }};
  const Series kappa2{"kappa2", "κ₂, side 2 (left axis)", kSide2, [](const auto& c) { return c.kappa2 / 1000; }};
  const Series kappa_eff{"kappa-eff", "κ eff, declared by heatcap (left axis)", kEffective,
                         [](const auto& c) { return c.effective_kappa / 1000; }};
  const Series decrement{"decrement-factor", "f, decrement factor (right axis)", kThrough,
                         [](const auto& c) { return c.decrement_factor; }};
  // The lower panel reuses the styles of the upper one, so a colour and marker stand for the same
  // side, or for the flow through, in both.
  const Series lead11{"lead-y11", "Y₁₁: lead of the flow into side 1", kSide1,
                      [](const auto& c) { return c.admittance1_lead_s / kSecondsPerHour; }};
  const Series lead22{"lead-y22", "Y₂₂: lead of the flow into side 2", kSide2,
                      [](const auto& c) { return c.admittance2_lead_s / kSecondsPerHour; }};
  const Series delay12{"delay-y12", "Y₁₂: delay of the flow through (unwrapped)", kThrough,
                       [](const auto& c) { return c.transmittance_delay_s / kSecondsPerHour; }};

  // Starting at 0 means the result is never negative, and is 0 without data. lowest mirrors this,
  // so the range of the time shifts includes 0 even if all values have the same sign.
  auto highest = [&sorted](const Series& series) {
    double value = 0;
    for (const auto& c : sorted) value = std::max(value, series.value(c));
    return value;
  };
  auto lowest = [&sorted](const Series& series) {
    double value = 0;
    for (const auto& c : sorted) value = std::min(value, series.value(c));
    return value;
  };

  const PeriodRange range = sorted.empty() ? period_range(kSecondsPerHour, kSecondsPerHour)
                                           : period_range(sorted.front().period_s, sorted.back().period_s);
  // The ends of the range are mapped 10 inside the frame, and the linear axes below do the same
  // vertically.
  const LogAxis x(range.low_s, range.high_s, kPlotLeft + kInset, kPlotRight - kInset);

  // The upper panel: capacities on the left, f on the right, both in five
  // steps so that one grid serves both.
  constexpr int kUpperIntervals = 5;
  // All three capacities share one scale. With a highest value of 63, 63 / 5 = 12.6 is rounded up
  // to a step of 20 and the axis ends at 100.
  const LinearTicks capacity_ticks =
      ticks_from_zero(std::max({highest(kappa1), highest(kappa2), highest(kappa_eff)}), kUpperIntervals);
  // The lower bound of 1 gives an axis from 0 to 1 in steps of 0.2 for as long as f does not
  // exceed 1.
  const LinearTicks factor_ticks = ticks_from_zero(std::max(1.0, highest(decrement)), kUpperIntervals);
  // The low end goes to the larger y, since y grows downwards. Both upper axes need the same two
  // end positions, or the shared grid would no longer fit the right-hand labels.
  const LinearAxis capacity_axis(capacity_ticks.low, capacity_ticks.high, kUpper.bottom - kInset, kUpper.top + kInset);
  const LinearAxis factor_axis(factor_ticks.low, factor_ticks.high, kUpper.bottom - kInset, kUpper.top + kInset);

  const LinearTicks shift_ticks = ticks_covering(std::min({lowest(lead11), lowest(lead22), lowest(delay12)}),
                                                 std::max({highest(lead11), highest(lead22), highest(delay12)}));
  const LinearAxis shift_axis(shift_ticks.low, shift_ticks.high, kLower.bottom - kInset, kLower.top + kInset);

  auto points = [&](const Series& series, const LinearAxis& y) {
    std::vector<std::pair<double, double>> at;
    at.reserve(sorted.size());
    for (const auto& c : sorted) at.emplace_back(x.position(c.period_s), y.position(series.value(c)));
    return at;
  };

  Document document(kWidth, kHeight, caption.title);
  document.add(fmt::format(R"svg(<rect x="0" y="0" width="{}" height="{}" fill="#ffffff"/>)svg", number(kWidth),
                           number(kHeight)));
  // This group stays open until the closing tag added at the end. It hands its font and text
  // colour down to everything in between.
  document.add(fmt::format(R"svg(<g font-family="{}" fill="#111111">)svg", kFont));
  document.add(text(kPlotLeft, 34, caption.title, R"svg(font-size="20" font-weight="bold")svg"));
  document.add(text(kPlotLeft, 58, caption.situation, R"svg(font-size="14")svg"));

  document.add(text(kPlotLeft, kUpper.top - 12, "Areal heat capacities and decrement factor",
                    R"svg(font-size="15" font-weight="bold")svg"));
  document.add(panel_frame(kUpper, capacity_ticks, capacity_axis, x, "areal heat capacity κ [kJ/(m²K)]"));
  // The right axis gets only tick marks and labels. Its ticks lie at the heights of the capacity
  // grid lines, because both scales have five intervals between the same end positions.
  std::string right_axis = R"svg(<g class="axes">)svg";
  for (int i = 0; i <= factor_ticks.intervals(); ++i) {
    const double py = factor_axis.position(factor_ticks.at(i));
    right_axis += fmt::format(R"svg(<line x1="{0}" y1="{1}" x2="{2}" y2="{1}" stroke="#333333"/>)svg",
                              number(kPlotRight), number(py), number(kPlotRight + 5));
    right_axis += text(kPlotRight + 9, py + 4.5, tick_label(factor_ticks.at(i), factor_ticks.step),
                       R"svg(font-size="13" text-anchor="start")svg");
  }
  const double upper_middle = (kUpper.top + kUpper.bottom) / 2;
  right_axis += text(kPlotRight + 52, upper_middle, "decrement factor f [–]",
                     fmt::format(R"svg(font-size="14" text-anchor="middle" transform="rotate(90 {} {})")svg",
                                 number(kPlotRight + 52), number(upper_middle)));
  document.add(right_axis + "</g>");
  document.add(series_group(kappa1, points(kappa1, capacity_axis)));
  document.add(series_group(kappa2, points(kappa2, capacity_axis)));
  document.add(series_group(kappa_eff, points(kappa_eff, capacity_axis)));
  document.add(series_group(decrement, points(decrement, factor_axis)));
  // Added after the series, so that its nearly opaque ground covers any line running beneath it.
  document.add(legend("legend-upper", {&kappa1, &kappa2, &kappa_eff, &decrement}, kUpper));

  document.add(text(kPlotLeft, kLower.top - 12, "Time shifts", R"svg(font-size="15" font-weight="bold")svg"));
  document.add(panel_frame(kLower, shift_ticks, shift_axis, x, "time shift [h]"));
  document.add(series_group(lead11, points(lead11, shift_axis)));
  document.add(series_group(lead22, points(lead22, shift_axis)));
  document.add(series_group(delay12, points(delay12, shift_axis)));
  document.add(legend("legend-lower", {&lead11, &lead22, &delay12}, kLower));

  document.add(text((kPlotLeft + kPlotRight) / 2, kLower.bottom + 50, "period T (logarithmic scale)",
                    R"svg(font-size="14" text-anchor="middle")svg"));
  document.add("</g>");
  return document.text();
}

}  // namespace heatcap::svg
