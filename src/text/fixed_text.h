#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace heatcap {

/// A text of exactly N characters, padded on the right with blanks, the way
/// names and descriptions are held in the program's fixed-size records.
template <std::size_t N>
class FixedText {
 public:
  FixedText() { chars_.fill(' '); }

  /// Keeps the first N characters of `text`; a shorter text is padded.
  explicit FixedText(std::string_view text) : FixedText() {
    text.copy(chars_.data(), N);  // at most N characters
  }

  static constexpr std::size_t size() { return N; }
  std::string_view view() const { return {chars_.data(), N}; }
  std::string str() const { return std::string(view()); }

  /// Trailing blanks moved to the front, the other characters in order.
  FixedText right_adjusted() const {
    const std::size_t last = view().find_last_not_of(' ');
    const std::size_t used = last == std::string_view::npos ? 0 : last + 1;
    FixedText result;
    std::copy_n(chars_.begin(), used, result.chars_.begin() + (N - used));
    return result;
  }

  friend bool operator==(const FixedText&, const FixedText&) = default;

 private:
  std::array<char, N> chars_;
};

using Text8 = FixedText<8>;
using Text12 = FixedText<12>;
using Text60 = FixedText<60>;

/// The text without its leading and trailing blanks; blanks inside are kept.
inline std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace heatcap
