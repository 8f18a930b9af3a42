#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace heatcap {

/// Fw.d editing of a single into its field of w characters: at most 7
/// significant digits, rounded half away from zero, no zero before the
/// point, right-justified, w asterisks when the text is longer than w.
void edit_f(float value, int decimals, std::span<char> field);

/// Iw editing into its field: the decimal digits right-justified, w
/// asterisks on overflow.
void edit_i(std::int32_t value, std::span<char> field);

/// Aw editing of a text on output into its field: right-justified when the
/// field is wider, cut to its first w characters when it is narrower.
void edit_a(std::string_view text, std::span<char> field);

/// The same editings, as texts of `width` characters.
std::string edit_f(float value, int width, int decimals);
std::string edit_i(std::int32_t value, int width);
std::string edit_a(std::string_view text, int width);

}  // namespace heatcap
