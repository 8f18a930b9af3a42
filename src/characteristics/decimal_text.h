#pragma once

#include <string>

namespace heatcap::characteristics {

/// `value` with `digits` significant digits, trailing zeros kept so that a
/// column of them reads evenly: in fixed notation from 10^-4 to below
/// 10^digits, in scientific notation (4.157318e-13) outside, 0 as "0".
/// `decimal_separator` is '.' or ','.
std::string significant_digits(double value, int digits, char decimal_separator);

/// `value` with `decimals` decimals; "-0.000" is written "0.000".
std::string fixed_decimals(double value, int decimals, char decimal_separator);

/// As fixed_decimals, with trailing zeros and a bare separator dropped:
/// 24 h as "24", a sixth of an hour as "0.1667".
std::string trimmed_decimals(double value, int decimals, char decimal_separator);

}  // namespace heatcap::characteristics
