#pragma once

#include <cstdint>
#include <string>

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
};

/// A quoted text may go on over any number of lines; only its first 1 MiB
/// of characters is kept (the variables take at most 60), so that a text
/// that is never closed cannot fill the memory.
inline constexpr std::size_t kMaxQuotedText = std::size_t{1} << 20;

/// One free-form read statement: takes lines from `source` until a value,
/// a null value or a slash is found; the rest of that line is discarded.
FreeRead read_free(LineSource& source, ValueKind kind);

/// The conversions of an unquoted value, for the numeric kinds.
FreeRead convert_integer(std::string_view value);
FreeRead convert_real(std::string_view value);

}  // namespace heatcap
