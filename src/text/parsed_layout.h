#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace heatcap {

/// One element of a layout string in the form the output statement runs:
/// what it is and up to two numbers, whose meaning depends on the kind.
struct LayoutElement {
  enum class Kind : std::uint8_t {
    literal,        // characters of the layout text: first = their offset, second = their count
    blanks,         // nX: first = n
    real_field,     // Fw.d: first = w, second = d
    integer_field,  // Iw: first = w
    text_field,     // Aw: first = w, or kOwnWidth
    record_end,     // "/"
    keep_line,      // "$"
    group,          // n( ... ): first = n, second = the index of the element after its group_end
    group_end,      // the group's ")"
  };
  /// The width of an A field without one: the length of its text.
  static constexpr std::uint32_t kOwnWidth = UINT32_MAX;

  Kind kind = Kind::literal;
  std::uint32_t first = 0;
  std::uint32_t second = 0;
};

/// A layout string parsed into its elements. The literals are pieces of the
/// layout text: a doubled apostrophe inside a literal ends one piece with
/// the first of its two apostrophes.
struct ParsedLayout {
  std::string_view text;
  std::span<const LayoutElement> elements;
};

/// Groups inside the layout string's own parentheses, at most this deep.
inline constexpr int kMaxLayoutGroupDepth = 16;

/// Parses a layout string: literals, nX, Fw.d, Iw, Aw, "/", "$" and
/// n( ... ) groups, blanks and commas between them. Only the text up to the
/// parenthesis that closes the first one counts. A malformed layout throws
/// std::logic_error; at compile time that stops the build.
class LayoutParser {
 public:
  /// `out` receives the elements; nullptr only counts them.
  constexpr LayoutParser(std::string_view layout, LayoutElement* out) : layout_(layout), out_(out) {}

  /// The number of elements.
  constexpr std::size_t parse() {
    const std::size_t open = layout_.find('(');
    const std::size_t close = open == std::string_view::npos ? open : closing_parenthesis(layout_.size(), open);
    if (close == std::string_view::npos) throw std::logic_error("layout string without its parentheses");
    items(open + 1, close, 0);
    return count_;
  }

 private:
  using Kind = LayoutElement::Kind;

  // Layout strings are ASCII: their letters and digits are tested as such,
  // not through the C locale's tables.
  static constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  /// Index of the parenthesis before `end` that closes the one at `open`,
  /// skipping apostrophe literals; npos when there is none.
  constexpr std::size_t closing_parenthesis(std::size_t end, std::size_t open) const {
    const std::string_view text = layout_.substr(0, end);
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\'') {
        // Over the literal at once; a doubled '' reopens it at once.
        i = text.find('\'', i + 1);
        if (i == std::string_view::npos) return i;
      } else if (c == '(') {
        ++depth;
      } else if (c == ')' && --depth == 0) {
        return i;
      }
    }
    return std::string_view::npos;
  }

  constexpr std::size_t add(LayoutElement element) {
    if (out_ != nullptr) out_[count_] = element;
    return count_++;
  }

  /// The elements of the text from `begin` to `end`, inside `depth` groups.
  constexpr void items(std::size_t begin, std::size_t end, int depth) {
    if (depth > kMaxLayoutGroupDepth) throw std::logic_error("layout groups nested too deeply");
    std::size_t i = begin;
    while (i < end) {
      const char c = layout_[i];
      if (c == ' ' || c == ',') {
        ++i;
      } else if (c == '\'') {
        i = literal(i, end);
      } else if (c == '/') {
        add({Kind::record_end});
        ++i;
      } else if (c == '$') {
        add({Kind::keep_line});
        ++i;
      } else {
        i = counted_element(i, end, depth);
      }
    }
  }

  /// The literal whose apostrophe is at `quote`, as one piece or, split at
  /// its doubled apostrophes, several; a piece after the first one only when
  /// it has characters. Returns the index after its closing apostrophe.
  constexpr std::size_t literal(std::size_t quote, std::size_t end) {
    std::size_t piece = quote + 1;
    for (bool first = true;; first = false) {
      std::size_t next = layout_.substr(0, end).find('\'', piece);
      if (next == std::string_view::npos) next = end;
      const bool doubled = next + 1 < end && layout_[next + 1] == '\'';
      const std::size_t length = next - piece + (doubled ? 1 : 0);
      if (first || length > 0) add({Kind::literal, offset(piece), offset(length)});
      if (!doubled) return next + 1;
      piece = next + 2;
    }
  }

  constexpr int number(std::size_t& i, std::size_t end, int absent) const {
    if (i >= end || !is_digit(layout_[i])) return absent;
    int value = 0;
    while (i < end && is_digit(layout_[i])) {
      value = value * 10 + (layout_[i] - '0');
      if (value > 1'000'000) throw std::logic_error("layout number too large");
      ++i;
    }
    return value;
  }

  static constexpr std::uint32_t offset(std::size_t value) { return static_cast<std::uint32_t>(value); }

  /// A group, a blank skip or a data field, with its repeat count in front;
  /// the count counts only for groups and blank skips.
  constexpr std::size_t counted_element(std::size_t i, std::size_t end, int depth) {
    const int count = number(i, end, 1);
    while (i < end && layout_[i] == ' ') ++i;
    if (i >= end) throw std::logic_error("layout string ends inside an element");
    const char code = ascii_upper(layout_[i]);
    ++i;
    switch (code) {
      case '(': {
        const std::size_t close = closing_parenthesis(end, i - 1);
        if (close == std::string_view::npos) throw std::logic_error("unclosed layout group");
        const std::size_t group = add({Kind::group, offset(static_cast<std::size_t>(count))});
        items(i, close, depth + 1);
        add({Kind::group_end});
        if (out_ != nullptr) out_[group].second = offset(count_);
        return close + 1;
      }
      case 'X':
        add({Kind::blanks, offset(static_cast<std::size_t>(count))});
        return i;
      case 'F': {
        const int width = number(i, end, -1);
        if (i >= end || layout_[i] != '.') throw std::logic_error("F field without decimals");
        ++i;
        const int decimals = number(i, end, -1);
        if (width < 1 || decimals < 0) throw std::logic_error("malformed F field");
        add({Kind::real_field, offset(static_cast<std::size_t>(width)), offset(static_cast<std::size_t>(decimals))});
        return i;
      }
      case 'I': {
        const int width = number(i, end, -1);
        if (width < 1) throw std::logic_error("malformed I field");
        add({Kind::integer_field, offset(static_cast<std::size_t>(width))});
        return i;
      }
      case 'A': {
        const int width = number(i, end, -1);
        add({Kind::text_field, width < 0 ? LayoutElement::kOwnWidth : offset(static_cast<std::size_t>(width))});
        return i;
      }
      default:
        throw std::logic_error(std::string("layout element not supported: ") + code);
    }
  }

  std::string_view layout_;
  LayoutElement* out_;
  std::size_t count_ = 0;
};

/// The number of elements of a layout string; with `out`, they are written there.
constexpr std::size_t parse_layout(std::string_view layout, LayoutElement* out = nullptr) {
  return LayoutParser(layout, out).parse();
}

}  // namespace heatcap
