/*
 * Writes the dynamic characteristics of a set as text, either as semicolon-separated lines for a
 * spreadsheet or as an aligned table for the console. Both outputs go through the same two
 * switches: one gives a column's name and unit, the other the text of its value for one period,
 * scaled to that unit. Rows are built by walking the same list of columns as the headings, which
 * keeps values under their names. The remaining functions hand out single names, units, cells and
 * summary lines from the same source.
 */
#include "characteristics/characteristics_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "characteristics/decimal_text.h"

namespace heatcap::characteristics {
namespace {

constexpr int kSignificantDigits = 7;
// Also the rounding step of the leads and delays: a shift of less than 0.18 s is shown as zero.
constexpr int kShiftDecimals = 4;  // time shifts in h: 0.36 s
constexpr int kPeriodDecimals = 4;
constexpr double kSecondsPerHour = 3600;

// Both views point at string literals, so a name or unit handed out from here stays valid for the
// whole run.
struct Heading {
  std::string_view name;
  std::string_view unit;
};

// Each unit must match the scaling that `cell` applies to the same column, so a new column needs a
// case in both switches. The two period columns share the name T and differ only in their unit.
Heading heading(Column column) {
  switch (column) {
    case Column::period_s:
      return {"T", "s"};
    case Column::period_h:
      return {"T", "h"};
    case Column::u:
      return {"U", "W/(m2K)"};
    case Column::admittance1:
      return {"|Y11|", "W/(m2K)"};
    case Column::admittance1_lead:
      return {"Y11 lead", "h"};
    case Column::admittance2:
      return {"|Y22|", "W/(m2K)"};
    case Column::admittance2_lead:
      return {"Y22 lead", "h"};
    case Column::transmittance:
      return {"|Y12|", "W/(m2K)"};
    case Column::transmittance_delay:
      return {"Y12 delay", "h"};
    case Column::decrement_factor:
      return {"f", "-"};
    case Column::kappa1:
      return {"kappa1", "kJ/(m2K)"};
    case Column::kappa2:
      return {"kappa2", "kJ/(m2K)"};
    case Column::effective_kappa:
      return {"kappa eff", "kJ/(m2K)"};
  }
  return {};
}

std::string significant(double value, char decimal_separator) {
  return significant_digits(value, kSignificantDigits, decimal_separator);
}

std::string hours(double seconds, char decimal_separator) {
  return fixed_decimals(seconds / kSecondsPerHour, kShiftDecimals, decimal_separator);
}

// U belongs to the whole set and not to a period, so it comes in separately and repeats in each
// row that shows it.
std::string cell(Column column, const dynamic::DynamicCharacteristics& period, double u_W_per_m2K,
                 char decimal_separator) {
  switch (column) {
    case Column::period_s:
      // Rounded to whole seconds, halves away from zero, so the decimal separator plays no part.
      return fmt::format("{}", std::llround(period.period_s));
    case Column::period_h:
      return trimmed_decimals(period.period_s / kSecondsPerHour, kPeriodDecimals, decimal_separator);
    case Column::u:
      return significant(u_W_per_m2K, decimal_separator);
    case Column::admittance1:
      return significant(std::abs(period.admittance1), decimal_separator);
    case Column::admittance1_lead:
      return hours(period.admittance1_lead_s, decimal_separator);
    case Column::admittance2:
      return significant(std::abs(period.admittance2), decimal_separator);
    case Column::admittance2_lead:
      return hours(period.admittance2_lead_s, decimal_separator);
    case Column::transmittance:
      return significant(std::abs(period.transmittance), decimal_separator);
    case Column::transmittance_delay:
      return hours(period.transmittance_delay_s, decimal_separator);
    case Column::decrement_factor:
      return significant(period.decrement_factor, decimal_separator);
    case Column::kappa1:
      // The division gives the kJ of the heading: 50000 J/(m²K) becomes 50.
      return significant(period.kappa1 / 1000, decimal_separator);
    case Column::kappa2:
      return significant(period.kappa2 / 1000, decimal_separator);
    case Column::effective_kappa:
      return significant(period.effective_kappa / 1000, decimal_separator);
  }
  return {};
}

std::vector<std::string> row_cells(std::span<const Column> columns, const dynamic::DynamicCharacteristics& period,
                                   double u_W_per_m2K, char decimal_separator) {
  std::vector<std::string> cells;
  cells.reserve(columns.size());
  for (const Column column : columns) cells.push_back(cell(column, period, u_W_per_m2K, decimal_separator));
  return cells;
}

std::string joined(const std::vector<std::string>& fields, std::string_view separator) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += fields[i];
  }
  return line;
}

}  // namespace

// The semicolon between fields leaves the comma free as the decimal mark. A set without periods
// gives the header line alone.
std::string csv_text(const SetCharacteristics& set, bool decimal_comma) {
  std::vector<std::string> header;
  header.reserve(kEveryColumn.size());
  for (const Column column : kEveryColumn) {
    const Heading h = heading(column);
    header.push_back(fmt::format("{} [{}]", h.name, h.unit));
  }
  std::string text = joined(header, ";") + "\r\n";
  for (const dynamic::DynamicCharacteristics& period : set.periods) {
    text += joined(row_cells(kEveryColumn, period, set.u_W_per_m2K, decimal_comma ? ',' : '.'), ";") + "\r\n";
  }
  return text;
}

std::string console_text(const SetCharacteristics& set, std::span<const Column> columns) {
  std::vector<std::vector<std::string>> lines(2);
  for (const Column column : columns) {
    const Heading h = heading(column);
    lines[0].emplace_back(h.name);
    lines[1].push_back(fmt::format("[{}]", h.unit));
  }
  for (const dynamic::DynamicCharacteristics& period : set.periods) {
    lines.push_back(row_cells(columns, period, set.u_W_per_m2K, '.'));
  }
  // Widths cover headings as well as values, so they can be fixed only after all rows are made,
  // and the text is put together in a second pass. Each line holds one cell per column, which
  // keeps the index into `widths` in range.
  std::vector<std::size_t> widths(columns.size(), 0);
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  std::string text;
  for (const auto& line : lines) {
    std::vector<std::string> cells;
    cells.reserve(line.size());
    // Pads on the left, so values line up at their right edge: T, [s] and 86400 share a width of
    // 5, so T gets four spaces and [s] two.
    for (std::size_t i = 0; i < line.size(); ++i) cells.push_back(fmt::format("{:>{}}", line[i], widths[i]));
    text += joined(cells, "  ") + "\n";
  }
  return text;
}

std::string_view column_name(Column column) { return heading(column).name; }
std::string_view column_unit(Column column) { return heading(column).unit; }

// Uses the point as decimal mark, so the text equals the console table's cell before padding.
std::string cell_text(Column column, const dynamic::DynamicCharacteristics& period, double u_W_per_m2K) {
  return cell(column, period, u_W_per_m2K, '.');
}

std::string u_line(const SetCharacteristics& set) {
  // The U case reads nothing from the period, so an empty one will do.
  return fmt::format("U = {} {}\n", cell(Column::u, {}, set.u_W_per_m2K, '.'), heading(Column::u).unit);
}

std::string situation_line(const SurfaceResistances& building) {
  // The resistances appear in fmt's default form, the shortest that reads back as the same number,
  // and not in the seven digits of the table.
  return fmt::format("building situation: Rs1 = {} m²K/W (side 1), Rs2 = {} m²K/W (side 2)\n", building.side1_m2K_per_W,
                     building.side2_m2K_per_W);
}

}  // namespace heatcap::characteristics
