#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace heatcap {

/// Fw.d editing of a single: at most 7 significant digits, rounded half away
/// from zero, no zero before the point, w asterisks when the text is longer
/// than w.
std::string edit_f(float value, int width, int decimals);

/// Iw editing: the decimal digits right-justified, w asterisks on overflow.
std::string edit_i(std::int32_t value, int width);

/// Aw editing of a text on output.
std::string edit_a(std::string_view text, int width);

}  // namespace heatcap
