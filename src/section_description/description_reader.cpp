#include "section_description/description_reader.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace heatcap::section {
namespace {

struct Word {
  std::string_view text;
  int column = 0;
};

/// A word as it may be shown in a message: control and non-ASCII bytes as
/// \xNN, long words cut.
std::string shown(std::string_view word) {
  constexpr std::size_t kLongest = 40;
  std::string text;
  for (std::size_t i = 0; i < word.size() && i < kLongest; ++i) {
    const auto byte = static_cast<unsigned char>(word[i]);
    if (byte < 32 || byte >= 127) {
      static constexpr char kHex[] = "0123456789ABCDEF";
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    } else {
      text += word[i];
    }
  }
  if (word.size() > kLongest) text += "...";
  return "'" + text + "'";
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// The words of one line, up to a comment.
std::vector<Word> words_of(std::string_view line) {
  std::vector<Word> words;
  const std::size_t comment = line.find('#');
  if (comment != std::string_view::npos) line = line.substr(0, comment);
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    words.push_back({line.substr(start, i - start), static_cast<int>(start) + 1});
  }
  return words;
}

/// A decimal number: optional sign, digits with an optional decimal point
/// (at least one digit), optional exponent.
bool decimal_syntax(std::string_view word) {
  std::size_t i = 0;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < word.size() && is_digit(word[i])) ++i, ++digits;
  if (i < word.size() && word[i] == '.') {
    ++i;
    while (i < word.size() && is_digit(word[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < word.size() && (word[i] == 'e' || word[i] == 'E')) {
    ++i;
    if (i < word.size() && (word[i] == '+' || word[i] == '-')) ++i;
    std::size_t exponent_digits = 0;
    while (i < word.size() && is_digit(word[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == word.size();
}

bool names_infinity_or_nan(std::string_view word) {
  if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.remove_prefix(1);
  std::string lower;
  for (const char c : word) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return lower == "inf" || lower == "infinity" || lower == "nan";
}

bool valid_name(std::string_view word) {
  if (word.empty() || !is_letter(word[0])) return false;
  return std::all_of(word.begin(), word.end(),
                     [](char c) { return is_letter(c) || is_digit(c) || c == '_' || c == '-' || c == '.'; });
}

/// A quantity that a statement takes: what it is, for messages, and its unit.
struct Quantity {
  const char* what;
  const char* unit;
  bool positive;  // must be greater than 0
};

constexpr Quantity kWidth{"the width", "m", true};
constexpr Quantity kThickness{"the thickness", "m", true};
constexpr Quantity kConductivity{"the conductivity", "W/(m·K)", true};
constexpr Quantity kDensity{"the density", "kg/m³", true};
constexpr Quantity kSpecificHeat{"the specific heat capacity", "J/(kg·K)", true};
constexpr Quantity kLayerThickness{"the layer thickness", "m", true};
constexpr Quantity kCell{"the cell size", "m", true};
constexpr Quantity kX0{"x0", "m", false};
constexpr Quantity kX1{"x1", "m", false};
constexpr Quantity kY0{"y0", "m", false};
constexpr Quantity kY1{"y1", "m", false};

/// Thrown inside the reader at the first fault.
struct Fault {
  DescriptionError error;
};

[[noreturn]] void fault(SourcePosition position, std::string message) { throw Fault{{position, std::move(message)}}; }

class Reader {
 public:
  SectionDescription read(std::string_view text) {
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      const bool last = end == std::string_view::npos;
      if (last) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_number;
      statement(line_number, words_of(line));
      start = last ? text.size() : end + 1;
      end_of_file_ =
          last ? SourcePosition{line_number, static_cast<int>(line.size()) + 1} : SourcePosition{line_number + 1, 1};
    }
    if (line_number == 0) end_of_file_ = {1, 1};
    finish();
    return std::move(description_);
  }

 private:
  void statement(int line, const std::vector<Word>& words) {
    if (words.empty()) return;
    line_ = line;
    words_ = &words;
    const std::string_view keyword = words[0].text;
    if (keyword == "width") {
      once(width_at_, "width");
      description_.width_m = number(1, kWidth);
      width_at_ = here(1);
      no_more(2);
    } else if (keyword == "thickness") {
      once(thickness_at_, "thickness");
      description_.thickness_m = number(1, kThickness);
      thickness_at_ = here(0);
      no_more(2);
    } else if (keyword == "material") {
      material();
    } else if (keyword == "layer") {
      if (!first_layer_at_.line) first_layer_at_ = here(0);
      description_.layers.push_back({});
      const std::size_t index = description_.layers.size() - 1;
      const SourcePosition name_at = material_reference(1);
      description_.layers[index].thickness_m = number(2, kLayerThickness);
      layer_references_.push_back({std::string(word(1)), name_at, index});
      no_more(3);
    } else if (keyword == "fill") {
      once(fill_at_, "fill");
      fill_at_ = here(0);
      fill_name_at_ = material_reference(1);
      fill_name_ = std::string(word(1));
      no_more(2);
    } else if (keyword == "rect") {
      rectangle();
    } else if (keyword == "cell") {
      once(description_.cell_position, "cell");
      description_.cell_m = number(1, kCell);
      description_.cell_position = here(1);
      no_more(2);
    } else {
      fault(here(0),
            "unknown statement " + shown(keyword) + ": expected width, thickness, material, layer, fill, rect or cell");
    }
  }

  void material() {
    if (words_->size() < 2) fault(after_last(), "expected a material name after 'material'");
    const std::string_view name = word(1);
    if (!valid_name(name)) {
      fault(here(1), shown(name) +
                         " is not a material name: it begins with a letter and holds letters, digits, '_', '-' "
                         "and '.'");
    }
    if (const auto known = material_lines_.find(std::string(name)); known != material_lines_.end()) {
      fault(here(1), "material " + shown(name) + " is already defined on line " + std::to_string(known->second));
    }
    Material material{std::string(name), number(2, kConductivity), number(3, kDensity), number(4, kSpecificHeat)};
    fits_a_single(material.density_kg_per_m3, here(3), kDensity);
    no_more(5);
    material_lines_[material.name] = line_;
    material_index_[material.name] = static_cast<int>(description_.materials.size());
    description_.materials.push_back(std::move(material));
  }

  void rectangle() {
    Rectangle rectangle;
    const SourcePosition name_at = material_reference(1);
    rectangle.x0_m = number(2, kX0);
    rectangle.x1_m = number(3, kX1);
    rectangle.y0_m = number(4, kY0);
    rectangle.y1_m = number(5, kY1);
    no_more(6);
    if (!(rectangle.x1_m > rectangle.x0_m)) {
      fault(here(3), "the rectangle is empty: x1 " + std::string(word(3)) + " m is not greater than x0 " +
                         std::string(word(2)) + " m");
    }
    if (!(rectangle.y1_m > rectangle.y0_m)) {
      fault(here(5), "the rectangle is empty: y1 " + std::string(word(5)) + " m is not greater than y0 " +
                         std::string(word(4)) + " m");
    }
    description_.rectangles.push_back(rectangle);
    rectangle_words_.push_back({std::string(word(2)), std::string(word(3)), std::string(word(4)), std::string(word(5)),
                                here(2), here(3), here(4), here(5)});
    rectangle_references_.push_back({std::string(word(1)), name_at, description_.rectangles.size() - 1});
  }

  /// The whole file is read: materials are resolved, the geometry is
  /// checked against the width and the thickness.
  void finish() {
    if (!width_at_.line) fault(end_of_file_, "missing 'width W': the extent of the section along its surfaces, in m");
    if (!description_.layers.empty() && thickness_at_.line) {
      fault(thickness_at_, "'thickness' cannot be combined with 'layer' statements: the layers make the thickness");
    }
    if (!description_.layers.empty() && fill_at_.line) {
      fault(fill_at_, "'fill' cannot be combined with 'layer' statements: the layers fill the section");
    }
    if (description_.layers.empty() && !thickness_at_.line) {
      if (fill_at_.line) fault(fill_at_, "'fill' needs a 'thickness D' statement: the section's thickness, in m");
      fault(end_of_file_, "missing the thickness: give 'layer' statements, or 'thickness' and 'fill'");
    }
    if (thickness_at_.line && !fill_at_.line) {
      fault(thickness_at_, "a section of 'thickness' needs 'fill MATERIAL' for its background");
    }

    for (const Reference& layer : layer_references_) {
      description_.layers[layer.index].material = resolved(layer.name, layer.position);
    }
    if (fill_at_.line) description_.fill = resolved(fill_name_, fill_name_at_);
    for (const Reference& rectangle : rectangle_references_) {
      description_.rectangles[rectangle.index].material = resolved(rectangle.name, rectangle.position);
    }

    fits_a_single(description_.width_m, width_at_, kWidth);
    if (!description_.layers.empty()) {
      double sum = 0;
      for (const Layer& layer : description_.layers) sum += layer.thickness_m;
      description_.thickness_m = sum;
      fits_a_single(sum, first_layer_at_, kThickness);
    } else {
      fits_a_single(description_.thickness_m, thickness_at_, kThickness);
    }

    // Coordinates within a billionth of the width (the thickness) of an
    // edge lie on it.
    const double x_tolerance = 1e-9 * description_.width_m, y_tolerance = 1e-9 * description_.thickness_m;
    for (std::size_t i = 0; i < description_.rectangles.size(); ++i) {
      Rectangle& r = description_.rectangles[i];
      const RectangleWords& w = rectangle_words_[i];
      inside(r.x0_m, w.x0, w.x0_at, "x0", description_.width_m, "the width", x_tolerance);
      inside(r.x1_m, w.x1, w.x1_at, "x1", description_.width_m, "the width", x_tolerance);
      inside(r.y0_m, w.y0, w.y0_at, "y0", description_.thickness_m, "the thickness", y_tolerance);
      inside(r.y1_m, w.y1, w.y1_at, "y1", description_.thickness_m, "the thickness", y_tolerance);
    }
  }

  /// A coordinate of a rectangle within 0 … limit, moved onto an edge that
  /// it lies on within the tolerance.
  static void inside(double& value, const std::string& written, SourcePosition at, const char* name, double limit,
                     const char* limit_name, double tolerance) {
    if (value < -tolerance) {
      fault(at, std::string("the rectangle reaches beyond the section: ") + name + " " + written + " m is less than 0");
    }
    if (value > limit + tolerance) {
      fault(at, std::string("the rectangle reaches beyond the section: ") + name + " " + written +
                    " m is greater than " + limit_name + " " + number_text(limit) + " m");
    }
    if (std::abs(value) <= tolerance) value = 0;
    if (std::abs(value - limit) <= tolerance) value = limit;
  }

  /// The shortest text that reads back as the value.
  static std::string number_text(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
  }

  static void fits_a_single(double value, SourcePosition at, const Quantity& quantity) {
    // heatcap takes the width, the thickness and the density as
    // single-precision numbers.
    if (value > FLT_MAX) {
      fault(at, std::string(quantity.what) + " " + number_text(value) + " " + quantity.unit +
                    " is too large for heatcap's single-precision answers");
    }
    if (value < FLT_MIN) {
      fault(at, std::string(quantity.what) + " " + number_text(value) + " " + quantity.unit +
                    " is too small for heatcap's single-precision answers");
    }
  }

  int resolved(const std::string& name, SourcePosition at) const {
    const auto found = material_index_.find(name);
    if (found != material_index_.end()) return found->second;
    std::string known;
    for (const Material& material : description_.materials) known += (known.empty() ? "" : ", ") + material.name;
    fault(at, "unknown material " + shown(name) +
                  (known.empty() ? std::string(" (no material is defined)") : " (defined: " + known + ")"));
  }

  /// Checks the word at `index` as a material name; the name is resolved at the end.
  SourcePosition material_reference(std::size_t index) {
    if (words_->size() <= index) {
      fault(after_last(), "expected a material name after " + shown((*words_)[0].text));
    }
    if (!valid_name(word(index))) {
      fault(here(index), "expected a material name after " + shown((*words_)[0].text) + ", got " + shown(word(index)));
    }
    return here(index);
  }

  double number(std::size_t index, const Quantity& quantity) {
    const std::string expected = std::string("expected ") + quantity.what + " in " + quantity.unit;
    if (words_->size() <= index) fault(after_last(), expected);
    const std::string_view text = word(index);
    if (names_infinity_or_nan(text)) fault(here(index), shown(text) + " is not a finite number");
    if (!decimal_syntax(text)) {
      const bool comma = text.find(',') != std::string_view::npos && std::all_of(text.begin(), text.end(), [](char c) {
                           return is_digit(c) || c == ',' || c == '.' || c == '+' || c == '-';
                         });
      fault(here(index), expected + ", got " + shown(text) + (comma ? " (the decimal separator is a point)" : ""));
    }
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Out of range is an overflow unless the exponent is negative: a
      // number too small for a double is taken as 0.
      const std::size_t exponent = text.find_first_of("eE");
      const bool underflow = exponent != std::string_view::npos && text[exponent + 1] == '-';
      if (!underflow) fault(here(index), shown(text) + " is not a finite number");
      value = text[0] == '-' ? -0.0 : 0.0;
    }
    if (quantity.positive && !(value > 0)) {
      fault(here(index),
            std::string(quantity.what) + " must be greater than 0 " + quantity.unit + ", got " + std::string(text));
    }
    return value;
  }

  void no_more(std::size_t count) {
    if (words_->size() > count) {
      fault(here(count), "unexpected " + shown(word(count)) + " after the " + shown((*words_)[0].text) + " statement");
    }
  }

  void once(SourcePosition first, const char* keyword) {
    if (first.line) {
      fault(here(0), std::string("a second '") + keyword + "' statement (the first is on line " +
                         std::to_string(first.line) + ")");
    }
  }

  std::string_view word(std::size_t index) const { return (*words_)[index].text; }
  SourcePosition here(std::size_t index) const { return {line_, (*words_)[index].column}; }
  SourcePosition after_last() const {
    const Word& last = words_->back();
    return {line_, last.column + static_cast<int>(last.text.size())};
  }

  /// A material named by a layer or a rectangle, resolved when the whole
  /// file is read.
  struct Reference {
    std::string name;
    SourcePosition position;
    std::size_t index;
  };
  struct RectangleWords {
    std::string x0, x1, y0, y1;
    SourcePosition x0_at, x1_at, y0_at, y1_at;
  };

  SectionDescription description_;
  int line_ = 0;
  const std::vector<Word>* words_ = nullptr;
  SourcePosition end_of_file_;
  SourcePosition width_at_, thickness_at_, fill_at_, first_layer_at_;
  std::map<std::string, int> material_lines_;
  std::map<std::string, int> material_index_;
  std::vector<Reference> layer_references_;
  std::vector<Reference> rectangle_references_;
  std::vector<RectangleWords> rectangle_words_;
  std::string fill_name_;
  SourcePosition fill_name_at_;
};

}  // namespace

DescriptionRead read_description(std::string_view text) {
  DescriptionRead result;
  try {
    result.description = Reader().read(text);
  } catch (const Fault& failure) {
    result.error = failure.error;
  }
  return result;
}

std::string located(std::string_view file_name, const DescriptionError& error) {
  return std::string(file_name) + ":" + std::to_string(error.position.line) + ":" +
         std::to_string(error.position.column) + ": " + error.message;
}

}  // namespace heatcap::section
