#pragma once

// What the description fuzz targets ask of every refusal: a message, and a
// position that lies in the text, on a line it has and at most one column
// past that line's end.

#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "fuzz_support.h"

namespace heatcap::fuzz {

inline bool positive_finite(double value) { return std::isfinite(value) && value > 0; }

/// The lengths of the lines of the text, as the readers count them (LF ends
/// a line, a CR before it is not part of it).
inline std::vector<int> line_lengths(std::string_view text) {
  std::vector<int> lengths;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::size_t length = end - start;
    if (length > 0 && text[end - 1] == '\r') --length;
    lengths.push_back(static_cast<int>(length));
    start = end + 1;
  }
  return lengths;
}

/// `file` names the text in the messages of a violated property.
inline void check_refusal(std::string_view text, const Problem& refusal, std::string_view file) {
  if (refusal.message.empty()) fail("a refusal without a message");
  if (!refusal.position) fail("a refusal without its position", refusal.message);
  const std::vector<int> lengths = line_lengths(text);
  const SourcePosition& at = *refusal.position;
  const int lines = static_cast<int>(lengths.size());
  if (at.line < 1 || at.line > lines + 1) fail("the line of a refusal is outside the text", located(file, refusal));
  const int length = at.line <= lines ? lengths[static_cast<std::size_t>(at.line - 1)] : 0;
  if (at.column < 1 || at.column > length + 1) {
    fail("the column of a refusal is outside its line", located(file, refusal));
  }
}

}  // namespace heatcap::fuzz
