#include "characteristics/characteristics_table.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "characteristics/decimal_text.h"

namespace heatcap::characteristics {
namespace {

constexpr int kSignificantDigits = 7;
constexpr int kShiftDecimals = 4;  // time shifts in h: 0.36 s
constexpr double kSecondsPerHour = 3600;

constexpr std::array<Column, 13> kColumns = {{
    {"T", "s"},
    {"T", "h"},
    {"U", "W/(m2K)"},
    {"|Y11|", "W/(m2K)"},
    {"Y11 lead", "h"},
    {"|Y22|", "W/(m2K)"},
    {"Y22 lead", "h"},
    {"|Y12|", "W/(m2K)"},
    {"Y12 delay", "h"},
    {"f", "-"},
    {"kappa1", "kJ/(m2K)"},
    {"kappa2", "kJ/(m2K)"},
    {"kappa eff", "kJ/(m2K)"},
}};

std::string joined(const std::vector<std::string>& fields, std::string_view separator) {
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += separator;
    line += fields[i];
  }
  return line;
}

}  // namespace

std::vector<std::string> row_cells(const dynamic::DynamicCharacteristics& period, double u_W_per_m2K,
                                   char decimal_separator) {
  auto significant = [decimal_separator](double value) {
    return significant_digits(value, kSignificantDigits, decimal_separator);
  };
  auto hours = [decimal_separator](double seconds) {
    return fixed_decimals(seconds / kSecondsPerHour, kShiftDecimals, decimal_separator);
  };
  return {
      fmt::format("{}", std::llround(period.period_s)),
      trimmed_decimals(period.period_s / kSecondsPerHour, 4, decimal_separator),
      significant(u_W_per_m2K),
      significant(std::abs(period.admittance1)),
      hours(period.admittance1_lead_s),
      significant(std::abs(period.admittance2)),
      hours(period.admittance2_lead_s),
      significant(std::abs(period.transmittance)),
      hours(period.transmittance_delay_s),
      significant(period.decrement_factor),
      significant(period.kappa1 / 1000),
      significant(period.kappa2 / 1000),
      significant(period.effective_kappa / 1000),
  };
}

std::string csv_text(const SetCharacteristics& set, bool decimal_comma) {
  std::vector<std::string> header;
  header.reserve(kColumns.size());
  for (const Column& column : kColumns) header.push_back(fmt::format("{} [{}]", column.name, column.unit));
  std::string text = joined(header, ";") + "\r\n";
  for (const dynamic::DynamicCharacteristics& period : set.periods) {
    text += joined(row_cells(period, set.u_W_per_m2K, decimal_comma ? ',' : '.'), ";") + "\r\n";
  }
  return text;
}

std::string console_text(const SetCharacteristics& set) {
  std::vector<std::vector<std::string>> lines(2);
  for (const Column& column : kColumns) {
    lines[0].emplace_back(column.name);
    lines[1].push_back(fmt::format("[{}]", column.unit));
  }
  for (const dynamic::DynamicCharacteristics& period : set.periods) {
    lines.push_back(row_cells(period, set.u_W_per_m2K, '.'));
  }
  std::vector<std::size_t> widths(kColumns.size(), 0);
  for (const auto& line : lines) {
    for (std::size_t i = 0; i < line.size(); ++i) widths[i] = std::max(widths[i], line[i].size());
  }
  std::string text;
  for (const auto& line : lines) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < line.size(); ++i) cells.push_back(fmt::format("{:>{}}", line[i], widths[i]));
    text += joined(cells, "  ") + "\n";
  }
  return text;
}

}  // namespace heatcap::characteristics
