#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <variant>

#include "text/parsed_layout.h"
#include "text/statement.h"

namespace heatcap {

/// One value of an output statement: INTEGER, REAL or text.
using FieldValue = std::variant<std::int32_t, float, std::string_view>;

/// Lays out `values` by a parsed layout string into `statement`, which is
/// cleared first: literals, nX, Fw.d, Iw, Aw, "/", "$" and n( ... ) groups.
/// Formatting ends at the first data field for which no value is left.
void lay_out(const ParsedLayout& layout, std::span<const FieldValue> values, Statement& statement);

/// The same for a layout string that is parsed here, at run time.
Statement format_statement(std::string_view layout, std::span<const FieldValue> values);

inline Statement format_statement(std::string_view layout, std::initializer_list<FieldValue> values = {}) {
  return format_statement(layout, std::span<const FieldValue>(values.begin(), values.size()));
}

}  // namespace heatcap
