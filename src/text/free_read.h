#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text/line_source.h"

namespace heatcap {

enum class ValueKind { integer, real, text };

/// What one free-form read statement of one variable found.
struct FreeRead {
  enum class Outcome {
    value,         // the variable receives the value below
    keeps_value,   // a null value or a slash: the variable keeps its value
    end_of_input,  // no line left before a value was found
    error,         // `error` holds the F number of the run-time error
  };
  Outcome outcome = Outcome::keeps_value;
  int error = 0;
  std::int32_t integer = 0;
  float real = 0;
  std::string text;  // a text value whole, up to kMaxQuotedText; the variable keeps its first L
  /// A numeric value typed as a number with a decimal comma ("0,13", "-1,5",
  /// then a blank or the line end): the field as typed. The value read is
  /// the part before the comma, which ends a free-form value. Empty for
  /// every other value and for text.
  std::string comma_field;
};

/// A quoted text may go on over any number of lines; only its first 1 MiB
/// of characters is kept (the variables take at most 60), so that a text
/// that is never closed cannot fill the memory.
inline constexpr std::size_t kMaxQuotedText = std::size_t{1} << 20;

/// One free-form read statement: takes lines from `source` until a value,
/// a null value or a slash is found; the rest of that line is discarded.
FreeRead read_free(LineSource& source, ValueKind kind);

/// The length of the number with a decimal comma that `rest` begins with,
/// [+-]digits,digits followed by a blank or the end of `rest`; 0 when
/// `rest` begins otherwise ("0,13,5", "1,", ",5", "0,13/").
std::size_t decimal_comma_length(std::string_view rest);

/// The conversions of an unquoted value, for the numeric kinds.
FreeRead convert_integer(std::string_view value);
FreeRead convert_real(std::string_view value);

}  // namespace heatcap
