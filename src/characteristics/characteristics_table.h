#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "characteristics/set_characteristics.h"

namespace heatcap::characteristics {

/// A column of the characteristics table. Names and units are plain ASCII,
/// so that any console and spreadsheet shows them.
enum class Column {
  period_s,             // T [s]
  period_h,             // T [h]
  u,                    // U [W/(m2K)]
  admittance1,          // |Y11| [W/(m2K)]
  admittance1_lead,     // Y11 lead [h]
  admittance2,          // |Y22| [W/(m2K)]
  admittance2_lead,     // Y22 lead [h]
  transmittance,        // |Y12| [W/(m2K)]
  transmittance_delay,  // Y12 delay [h]
  decrement_factor,     // f [-]
  kappa1,               // kappa1 [kJ/(m2K)]
  kappa2,               // kappa2 [kJ/(m2K)]
  effective_kappa,      // kappa eff [kJ/(m2K)], from surface to surface
};

/// Every column in order: the period in s and in h, U, then for Y11, Y22
/// and Y12 the modulus and time shift, the decrement factor, κ1, κ2 and the
/// effective κ. Moduli, f, U and capacities are shown to 7 significant
/// digits, time shifts in h to 4 decimals.
inline constexpr std::array<Column, 13> kEveryColumn = {
    Column::period_s,         Column::period_h,         Column::u,
    Column::admittance1,      Column::admittance1_lead, Column::admittance2,
    Column::admittance2_lead, Column::transmittance,    Column::transmittance_delay,
    Column::decrement_factor, Column::kappa1,           Column::kappa2,
    Column::effective_kappa,
};

/// The table as a CSV file, every column: the header "name [unit]" per
/// column, then one line per period; fields separated by ';', lines ended
/// by CR LF. With `decimal_comma` the numbers carry a comma, as spreadsheets
/// set to German read them.
std::string csv_text(const SetCharacteristics& set, bool decimal_comma);

/// The table for the console with the given columns: names on the first
/// line, units on the second, one line per period, every column
/// right-aligned, lines ended by LF.
std::string console_text(const SetCharacteristics& set, std::span<const Column> columns = kEveryColumn);

/// A column's name ("kappa eff") and unit ("kJ/(m2K)"), as the tables head it.
std::string_view column_name(Column column);
std::string_view column_unit(Column column);

/// One cell of a period's row as the console table shows it (a decimal
/// point), for tables laid out elsewhere.
std::string cell_text(Column column, const dynamic::DynamicCharacteristics& period, double u_W_per_m2K);

/// "U = <the U column's cell> W/(m2K)" and LF: U of the set, which a table
/// without the U column, or without periods, does not show.
std::string u_line(const SetCharacteristics& set);

/// "building situation: Rs1 = 0.13 m²K/W (side 1), Rs2 = 0.04 m²K/W (side 2)"
/// and LF: the line that stands above every table of the characteristics.
std::string situation_line(const SurfaceResistances& building);

}  // namespace heatcap::characteristics
