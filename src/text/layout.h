#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace heatcap {

/// One value of an output statement: INTEGER, REAL or text.
using FieldValue = std::variant<std::int32_t, float, std::string_view>;

/// The records that one output statement makes, before any line control.
struct Statement {
  std::vector<std::string> records;
  bool keep_line = false;  // "$": the last record gets no line end
};

/// Lays out `values` by a layout string: literals, nX, Fw.d, Iw, Aw, "/",
/// "$" and n( ... ) groups. Only the text up to the parenthesis that closes
/// the first one counts. Formatting ends at the first data field for which
/// no value is left.
Statement format_statement(std::string_view layout, std::span<const FieldValue> values);

inline Statement format_statement(std::string_view layout, std::initializer_list<FieldValue> values = {}) {
  return format_statement(layout, std::span<const FieldValue>(values.begin(), values.size()));
}

}  // namespace heatcap
