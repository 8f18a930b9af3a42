// The output statement as the program first had it: a walk over the
// layout text that builds each record as a text of its own. The program now
// parses each layout once and runs its elements; this walk is what its
// records are compared with.

#include "support/layout_reference.h"

#include <algorithm>
#include <stdexcept>

#include "text/editing.h"

namespace heatcap::reference {
namespace {

// Groups inside the layout string's own parentheses, at most this deep.
constexpr int kMaxGroupDepth = 16;

// Layout strings are ASCII: their letters and digits are tested as such,
// not through the C locale's tables.
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

/// Index of the parenthesis that closes the one at `open`, skipping
/// apostrophe literals; npos when there is none.
std::size_t closing_parenthesis(std::string_view text, std::size_t open) {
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

class Interpreter {
 public:
  explicit Interpreter(std::span<const FieldValue> values) : values_(values) {}

  ReferenceStatement run(std::string_view layout) {
    const std::size_t open = layout.find('(');
    const std::size_t close = open == std::string_view::npos ? open : closing_parenthesis(layout, open);
    if (close == std::string_view::npos) throw std::logic_error("layout string without its parentheses");
    walk(layout.substr(open + 1, close - open - 1), 0);
    statement_.records.push_back(std::move(record_));  // pending blanks dropped
    return std::move(statement_);
  }

 private:
  void walk(std::string_view items, int depth) {
    if (depth > kMaxGroupDepth) throw std::logic_error("layout groups nested too deeply");
    std::size_t i = 0;
    while (i < items.size() && !values_exhausted_) {
      const char c = items[i];
      if (c == ' ' || c == ',') {
        ++i;
      } else if (c == '\'') {
        i = literal(items, i);
      } else if (c == '/') {
        end_record();
        ++i;
      } else if (c == '$') {
        statement_.keep_line = true;
        ++i;
      } else {
        i = counted_element(items, i, depth);
      }
    }
  }

  std::size_t literal(std::string_view items, std::size_t i) {
    put({});
    for (++i; i < items.size(); ++i) {
      if (items[i] != '\'') {
        // The run of characters up to the next apostrophe at once.
        const std::size_t end = std::min(items.find('\'', i), items.size());
        record_.append(items.substr(i, end - i));
        i = end - 1;
      } else if (i + 1 < items.size() && items[i + 1] == '\'') {
        record_ += '\'';
        ++i;
      } else {
        break;
      }
    }
    return i + 1;
  }

  static int number(std::string_view items, std::size_t& i, int absent) {
    if (i >= items.size() || !is_digit(items[i])) return absent;
    int value = 0;
    while (i < items.size() && is_digit(items[i])) {
      value = value * 10 + (items[i] - '0');
      if (value > 1'000'000) throw std::logic_error("layout number too large");
      ++i;
    }
    return value;
  }

  std::size_t counted_element(std::string_view items, std::size_t i, int depth) {
    const int count = number(items, i, 1);
    while (i < items.size() && items[i] == ' ') ++i;
    if (i >= items.size()) throw std::logic_error("layout string ends inside an element");
    const char code = ascii_upper(items[i]);
    ++i;
    switch (code) {
      case '(': {
        const std::size_t close = closing_parenthesis(items, i - 1);
        if (close == std::string_view::npos) throw std::logic_error("unclosed layout group");
        for (int r = 0; r < count && !values_exhausted_; ++r) walk(items.substr(i, close - i), depth + 1);
        return close + 1;
      }
      case 'X':
        pending_blanks_ += static_cast<std::size_t>(count);
        return i;
      case 'F': {
        const int width = number(items, i, -1);
        if (i >= items.size() || items[i] != '.') throw std::logic_error("F field without decimals");
        ++i;
        const int decimals = number(items, i, -1);
        if (width < 1 || decimals < 0) throw std::logic_error("malformed F field");
        if (const FieldValue* value = next_value()) put(edit_f(as<float>(*value), width, decimals));
        return i;
      }
      case 'I': {
        const int width = number(items, i, -1);
        if (width < 1) throw std::logic_error("malformed I field");
        if (const FieldValue* value = next_value()) put(edit_i(as<std::int32_t>(*value), width));
        return i;
      }
      case 'A': {
        const int width = number(items, i, -1);
        if (const FieldValue* value = next_value()) {
          const auto text = as<std::string_view>(*value);
          put(edit_a(text, width < 0 ? static_cast<int>(text.size()) : width));
        }
        return i;
      }
      default:
        throw std::logic_error(std::string("layout element not supported: ") + code);
    }
  }

  template <typename T>
  static T as(const FieldValue& value) {
    if (const T* typed = std::get_if<T>(&value)) return *typed;
    throw std::logic_error("value does not suit its layout field");
  }

  const FieldValue* next_value() {
    if (next_ >= values_.size()) {
      values_exhausted_ = true;
      return nullptr;
    }
    return &values_[next_++];
  }

  void put(std::string_view text) {
    record_.append(pending_blanks_, ' ');
    pending_blanks_ = 0;
    record_ += text;
  }

  void end_record() {
    pending_blanks_ = 0;
    statement_.records.push_back(std::move(record_));
    record_.clear();
  }

  std::span<const FieldValue> values_;
  std::size_t next_ = 0;
  bool values_exhausted_ = false;
  ReferenceStatement statement_;
  std::string record_;
  std::size_t pending_blanks_ = 0;
};

}  // namespace

ReferenceStatement format_statement(std::string_view layout, std::span<const FieldValue> values) {
  return Interpreter(values).run(layout);
}

}  // namespace heatcap::reference
