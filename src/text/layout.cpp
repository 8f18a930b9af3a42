#include "text/layout.h"

#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

#include "text/editing.h"

namespace heatcap {
namespace {

template <typename T>
T as(const FieldValue& value) {
  if (const T* typed = std::get_if<T>(&value)) return *typed;
  throw std::logic_error("value does not suit its layout field");
}

/// The output statement over the elements of one layout string. Blanks of
/// nX wait until characters follow them in the same record; "/" and the
/// end of the layout drop them.
class Interpreter {
 public:
  Interpreter(const ParsedLayout& layout, std::span<const FieldValue> values, Statement& statement)
      : layout_(layout), values_(values), statement_(statement) {}

  /// Runs the elements, up to the first data field without a value.
  void run() {
    using Kind = LayoutElement::Kind;
    const std::span<const LayoutElement> elements = layout_.elements;
    // The groups being repeated, innermost last; set before they are read.
    std::array<Repeat, kMaxLayoutGroupDepth> repeats;
    std::size_t depth = 0;
    for (std::size_t at = 0; at < elements.size();) {
      const LayoutElement& element = elements[at];
      switch (element.kind) {
        case Kind::literal:
          if (pending_blanks_ > 0) statement_.append_blanks(take_blanks());
          statement_.append(layout_.text.substr(element.first, element.second));
          break;
        case Kind::blanks:
          pending_blanks_ += element.first;
          break;
        case Kind::real_field:
          if (!has_value()) return;
          edit_f(as<float>(next_value()), static_cast<int>(element.second), field(element.first));
          break;
        case Kind::integer_field:
          if (!has_value()) return;
          edit_i(as<std::int32_t>(next_value()), field(element.first));
          break;
        case Kind::text_field: {
          if (!has_value()) return;
          const auto text = as<std::string_view>(next_value());
          edit_a(text, field(element.first == LayoutElement::kOwnWidth ? text.size() : element.first));
          break;
        }
        case Kind::record_end:
          pending_blanks_ = 0;
          statement_.end_record();
          break;
        case Kind::keep_line:
          statement_.mark_keep_line();
          break;
        case Kind::group:
          if (element.first == 0) {
            at = element.second;
            continue;
          }
          repeats[depth++] = {at + 1, element.first};
          break;
        case Kind::group_end:
          if (--repeats[depth - 1].left > 0) {
            at = repeats[depth - 1].first;
            continue;
          }
          --depth;
          break;
      }
      ++at;
    }
  }

 private:
  /// A group being repeated: its first element and the passes still to go.
  struct Repeat {
    std::size_t first;
    std::uint32_t left;
  };

  bool has_value() const { return next_ < values_.size(); }
  const FieldValue& next_value() { return values_[next_++]; }

  std::size_t take_blanks() { return std::exchange(pending_blanks_, 0); }

  /// The pending blanks, then a field of `width` characters to edit in.
  std::span<char> field(std::size_t width) {
    const std::size_t blanks = take_blanks();
    return {statement_.append_blanks(blanks + width) + blanks, width};
  }

  ParsedLayout layout_;
  std::span<const FieldValue> values_;
  Statement& statement_;
  std::size_t next_ = 0;
  std::size_t pending_blanks_ = 0;
};

}  // namespace

void lay_out(const ParsedLayout& layout, std::span<const FieldValue> values, Statement& statement) {
  statement.clear();
  Interpreter(layout, values, statement).run();
  statement.end_record();  // blanks still pending are dropped
}

Statement format_statement(std::string_view layout, std::span<const FieldValue> values) {
  std::vector<LayoutElement> elements(parse_layout(layout));
  parse_layout(layout, elements.data());
  Statement statement;
  lay_out({layout, elements}, values, statement);
  return statement;
}

}  // namespace heatcap
