#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "characteristics/set_characteristics.h"
#include "dynamic/characteristics.h"

namespace heatcap::characteristics {

/// A column of the characteristics table: its name and unit, plain ASCII
/// so that any console and spreadsheet shows them.
struct Column {
  std::string_view name;
  std::string_view unit;
};

/// The cells of one period's row, in the order of the columns: the period
/// in s and in h, U, then for Y11, Y22 and Y12 the modulus and time shift,
/// the decrement factor, κ1, κ2 and the effective κ from surface to
/// surface. Moduli, f, U and capacities to 7 significant digits, time
/// shifts in h to 4 decimals.
std::vector<std::string> row_cells(const dynamic::DynamicCharacteristics& period, double u_W_per_m2K,
                                   char decimal_separator);

/// The table as a CSV file: the header "name [unit]" per column, then one
/// line per period; fields separated by ';', lines ended by CR LF. With
/// `decimal_comma` the numbers carry a comma, as spreadsheets set to German
/// read them.
std::string csv_text(const SetCharacteristics& set, bool decimal_comma);

/// The table for the console: names on the first line, units on the second,
/// one line per period, every column right-aligned, lines ended by LF.
std::string console_text(const SetCharacteristics& set);

}  // namespace heatcap::characteristics
