// F and I editing of arbitrary values, and every layout string of the
// program laid out with values of the right types.
//
// Input: 4 bytes, a single of any finite bit pattern; 4 bytes, an integer;
// 1 byte, the layout string; then the values of its data fields.
//
// Properties of Fw.d, for every width and decimals the reports use: the
// field has exactly w characters; it is asterisks exactly when the edited
// value is longer than w, decided here from the exact decimal value of the
// single; otherwise it shows at most 7 significant digits, no zero before
// the point unless the value has no digit at all, a minus sign only for a
// negative value that does not round to zero, and reads back within half a
// unit of its last place (or of its 7th significant digit, when that is
// coarser). Iw likewise, for I2 and wider. A layout string gives as many
// records as it has record ends plus one, and records whose lengths do not
// depend on the values. Beside the value itself, the singles around the
// rounding tie next to it are edited in each form.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "text/editing.h"
#include "text/fixed_text.h"
#include "text/layout.h"
#include "text/layout_string.h"

namespace heatcap::fuzz {
namespace {

struct FieldForm {
  int width;
  int decimals;
};

constexpr FieldForm kRealFields[] = {{5, 0}, {5, 3}, {6, 1}, {6, 2}, {6, 3}, {6, 4},
                                     {7, 0}, {7, 3}, {8, 0}, {8, 3}, {8, 4}, {10, 3}};

/// A decimal number 0.d1d2... x 10^exponent; no leading zero, no trailing
/// zeros; zero has no digits.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

/// The exact decimal value of the magnitude of a single.
Decimal exact_decimal(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  const int biased = static_cast<int>((bits >> 23) & 0xFFU);
  const std::uint32_t mantissa = biased == 0 ? fraction : (fraction | 0x800000U);
  const int binary_exponent = biased == 0 ? -149 : biased - 150;
  if (mantissa == 0) return {};

  // mantissa * 2^e, or mantissa * 5^-e / 10^-e, as base-10^9 limbs.
  std::vector<std::uint64_t> limbs{mantissa};
  const std::uint64_t factor = binary_exponent >= 0 ? 2 : 5;
  for (int i = 0; i < std::abs(binary_exponent); ++i) {
    std::uint64_t carry = 0;
    for (std::uint64_t& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % 1000000000U;
      carry = product / 1000000000U;
    }
    if (carry != 0) limbs.push_back(carry);
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string limb = std::to_string(limbs[i]);
    digits += std::string(9 - limb.size(), '0') + limb;
  }
  Decimal result;
  result.exponent = static_cast<int>(digits.size()) + std::min(binary_exponent, 0);
  digits.resize(digits.find_last_not_of('0') + 1);
  result.digits = std::move(digits);
  return result;
}

/// Rounds to `keep` significant digits (0: none kept; the value then
/// becomes 0 or one unit of the place above its first digit).
Decimal round_decimal(Decimal value, int keep, bool ties_to_even) {
  if (keep < 0 || static_cast<std::size_t>(keep) >= value.digits.size()) return value;
  const auto cut = static_cast<std::size_t>(keep);
  const char first_dropped = value.digits[cut];
  const bool exact_half = first_dropped == '5' && value.digits.find_first_not_of('0', cut + 1) == std::string::npos;
  bool up = first_dropped >= '5';
  if (exact_half && ties_to_even) up = cut > 0 && (value.digits[cut - 1] - '0') % 2 == 1;
  value.digits.resize(cut);
  if (up) {
    std::size_t place = cut;
    while (place > 0 && value.digits[place - 1] == '9') --place;
    if (place == 0) {
      value.digits = "1";
      ++value.exponent;
    } else {
      value.digits.resize(place);
      ++value.digits[place - 1];
    }
  }
  const std::size_t last = value.digits.find_last_not_of('0');
  value.digits.resize(last == std::string::npos ? 0 : last + 1);
  if (value.digits.empty()) value.exponent = 0;
  return value;
}

/// The length of the edited text of `value` under Fw.d, from the value
/// rounded as printed: the sign, the integer digits (a lone 0 when there are
/// neither integer digits nor decimals), the point and d decimals.
int edited_length(float value, int decimals) {
  const Decimal exact = exact_decimal(value);
  if (exact.digits.empty()) return (decimals == 0 ? 1 : 0) + 1 + decimals;
  // 17 significant digits first, then at most 7 of them shown, rounded half
  // away from zero at the last shown decimal.
  const Decimal expansion = round_decimal(exact, 17, true);
  if (expansion.exponent < -decimals) return (decimals == 0 ? 1 : 0) + 1 + decimals;
  const int shown = std::min(expansion.exponent + decimals, 7);
  const Decimal rounded = round_decimal(expansion, shown, false);
  const bool zero = rounded.digits.empty();
  const int integer_digits = zero ? 0 : std::max(rounded.exponent, 0);
  const bool minus = std::signbit(value) && !zero;
  return (minus ? 1 : 0) + (integer_digits > 0 ? integer_digits : (decimals == 0 ? 1 : 0)) + 1 + decimals;
}

std::string describe_f(float value, const FieldForm& form, const std::string& text) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "F%d.%d of %.9g (%a) gave [", form.width, form.decimals,
                static_cast<double>(value), static_cast<double>(value));
  return buffer + text + "]";
}

void check_real_field(float value, const FieldForm& form) {
  const std::string text = edit_f(value, form.width, form.decimals);
  const std::string what = describe_f(value, form, text);
  if (static_cast<int>(text.size()) != form.width) fail("an F field does not have its width", what);

  const bool overflow = edited_length(value, form.decimals) > form.width;
  const bool asterisks = text == std::string(static_cast<std::size_t>(form.width), '*');
  if (overflow != asterisks)
    fail(overflow ? "a value too long for its field is shown" : "a value that fits shows asterisks", what);
  if (asterisks) return;

  // Blanks, then [-][digits].digits.
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) fail("an F field is blank", what);
  std::string_view number(text);
  number.remove_prefix(start);
  const bool minus = number.front() == '-';
  if (minus) number.remove_prefix(1);
  const std::size_t point = number.find('.');
  if (point == std::string_view::npos || number.find('.', point + 1) != std::string_view::npos) {
    fail("an F field has not exactly one point", what);
  }
  if (static_cast<int>(number.size() - point - 1) != form.decimals) fail("an F field has other decimals", what);
  std::string digits(number.substr(0, point));
  digits += number.substr(point + 1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    fail("an F field holds other characters than digits", what);
  }
  const std::string_view integer_part = number.substr(0, point);
  if (!integer_part.empty() && integer_part.front() == '0' && !(integer_part == "0" && form.decimals == 0)) {
    fail("an F field shows a zero before the point", what);
  }
  const std::size_t first_significant = digits.find_first_not_of('0');
  if (first_significant != std::string::npos && digits.size() > first_significant + 7 &&
      digits.find_first_not_of('0', first_significant + 7) != std::string::npos) {
    fail("an F field shows more than 7 significant digits", what);
  }
  if (minus && (value >= 0 || first_significant == std::string::npos)) {
    fail("an F field shows a minus sign for a value that is not negative as printed", what);
  }

  const double printed = std::strtod(text.c_str() + start, nullptr);
  const double exact = value;
  const Decimal decimal = exact_decimal(value);
  const int exponent = decimal.digits.empty() ? 0 : decimal.exponent;
  const double unit = std::max(std::pow(10.0, -form.decimals), std::pow(10.0, exponent - 7));
  const double tolerance = unit / 2 + std::pow(10.0, exponent - 17) + 1e-15 * (std::fabs(exact) + std::fabs(printed));
  if (!(std::fabs(printed - exact) <= tolerance)) fail("an F field does not read back within half a unit", what);
}

/// The singles at and beside the point halfway between the two printed
/// values nearest to `value`, where the rounding half away from zero, the
/// 7-digit limit and a carry into a new digit show.
std::vector<float> near_rounding_tie(float value, const FieldForm& form) {
  const Decimal decimal = exact_decimal(value);
  const int exponent = decimal.digits.empty() ? 0 : decimal.exponent;
  const double unit = std::max(std::pow(10.0, -form.decimals), std::pow(10.0, exponent - 7));
  const double tie = (std::floor(std::fabs(static_cast<double>(value)) / unit) + 0.5) * unit;
  if (!(tie <= std::numeric_limits<float>::max())) return {};
  const float nearest = std::copysign(static_cast<float>(tie), value);
  return {nearest, std::nextafter(nearest, 0.0F), std::nextafter(nearest, std::copysign(HUGE_VALF, value))};
}

int decimal_length(std::int32_t value) {
  std::int64_t magnitude = value;
  int length = value < 0 ? 2 : 1;
  magnitude = magnitude < 0 ? -magnitude : magnitude;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++length;
  }
  return length;
}

void check_integer_field(std::int32_t value, int width) {
  const std::string text = edit_i(value, width);
  const std::string what = "I" + std::to_string(width) + " of " + std::to_string(value) + " gave [" + text + "]";
  if (static_cast<int>(text.size()) != width) fail("an I field does not have its width", what);
  const bool overflow = decimal_length(value) > width;
  const bool asterisks = text == std::string(static_cast<std::size_t>(width), '*');
  if (overflow != asterisks)
    fail(overflow ? "an integer too long for its field is shown" : "an integer that fits shows asterisks", what);
  if (asterisks) return;
  const std::size_t start = text.find_first_not_of(' ');
  char* end = nullptr;
  const long long printed = std::strtoll(text.c_str() + start, &end, 10);
  if (*end != '\0' || printed != value || text[start] == '+' || (text[start] == '0' && value != 0)) {
    fail("an I field does not show its integer", what);
  }
}

/// The data fields of a layout string, its records and its "$".
struct LayoutShape {
  std::string fields;  // 'F', 'I', 'A' in order
  std::size_t records = 1;
  bool keep_line = false;
};

/// Index after the parenthesis that closes the one at `open`, literals
/// skipped; the text's end when there is none.
std::size_t after_group(std::string_view text, std::size_t open) {
  int depth = 0;
  for (std::size_t i = open; i < text.size(); ++i) {
    if (text[i] == '\'') {
      i = text.find('\'', i + 1);
      if (i == std::string_view::npos) return text.size();
    } else if (text[i] == '(') {
      ++depth;
    } else if (text[i] == ')' && --depth == 0) {
      return i + 1;
    }
  }
  return text.size();
}

void scan_items(std::string_view items, LayoutShape& shape) {
  std::size_t i = 0;
  while (i < items.size()) {
    const char c = items[i];
    if (c == '\'') {
      // A doubled apostrophe inside a literal reopens it at once.
      const std::size_t close = items.find('\'', i + 1);
      i = close == std::string_view::npos ? items.size() : close + 1;
      continue;
    }
    if (c == '/') ++shape.records;
    if (c == '$') shape.keep_line = true;
    if (c >= '0' && c <= '9') {
      int count = 0;
      while (i < items.size() && items[i] >= '0' && items[i] <= '9') count = count * 10 + (items[i++] - '0');
      if (i < items.size() && items[i] == '(') {
        const std::size_t end = after_group(items, i);
        for (int r = 0; r < count; ++r) scan_items(items.substr(i + 1, end - i - 2), shape);
        i = end;
      }
      continue;
    }
    if (c == 'F' || c == 'I' || c == 'A') {
      shape.fields += c;
      ++i;
      while (i < items.size() && ((items[i] >= '0' && items[i] <= '9') || items[i] == '.')) ++i;
      continue;
    }
    ++i;
  }
}

LayoutShape layout_shape(std::string_view layout) {
  const std::size_t open = layout.find('(');
  const std::size_t end = after_group(layout, open);
  LayoutShape shape;
  scan_items(layout.substr(open + 1, end - open - 2), shape);
  return shape;
}

/// The entry laid out by its elements as the compiler parsed them, the way
/// the program lays it out.
Statement lay_out(std::size_t entry, const std::vector<FieldValue>& values) {
  Statement statement;
  try {
    heatcap::lay_out(parsed_catalogue_entry(entry), values, statement);
  } catch (const std::exception& error) {
    fail("a layout string of the reports cannot be laid out",
         std::string(kLayoutCatalogue[entry].where) + ": " + error.what());
  }
  return statement;
}

const Text60 kBlankText;

void check_layout(std::size_t index, ByteReader& input) {
  const CataloguedLayout& entry = kLayoutCatalogue[index];
  const LayoutShape shape = layout_shape(entry.text);
  std::vector<std::string> texts;
  texts.reserve(shape.fields.size());
  std::vector<FieldValue> values, zeros;
  for (const char field : shape.fields) {
    if (field == 'F') {
      values.emplace_back(input.finite_single());
      zeros.emplace_back(0.0F);
    } else if (field == 'I') {
      values.emplace_back(input.i32());
      zeros.emplace_back(std::int32_t{0});
    } else {
      texts.push_back(Text60(input.text(60)).str());
      values.emplace_back(std::string_view(texts.back()));
      zeros.emplace_back(kBlankText.view());
    }
  }
  const Statement statement = lay_out(index, values);
  const Statement reference = lay_out(index, zeros);
  const std::string where = std::string(entry.where) + " " + entry.text;
  if (statement.record_count() != shape.records) fail("a layout string gives another number of records", where);
  if (statement.keeps_line() != shape.keep_line)
    fail("a layout string keeps its line otherwise than its $ says", where);
  for (std::size_t i = 0; i < shape.records; ++i) {
    if (statement.record(i).size() != reference.record(i).size()) {
      fail("a record's length depends on its values",
           where + "\n  [" + visible(statement.record(i)) + "]\n  [" + visible(reference.record(i)) + "]");
    }
  }
}

}  // namespace
}  // namespace heatcap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace heatcap::fuzz;
  using heatcap::kLayoutCatalogue;
  ByteReader input(data, size);
  const float value = input.finite_single();
  for (const FieldForm& form : kRealFields) {
    check_real_field(value, form);
    for (const float probe : near_rounding_tie(value, form)) check_real_field(probe, form);
  }
  const std::int32_t integer = input.i32();
  for (int width = 2; width <= 12; ++width) check_integer_field(integer, width);
  // Every layout string once with zeros and blank texts, then the one the
  // input picks with its values.
  static const bool catalogue_laid_out = [] {
    for (std::size_t entry = 0; entry < heatcap::kCatalogueSize; ++entry) {
      ByteReader nothing(nullptr, 0);
      check_layout(entry, nothing);
    }
    return true;
  }();
  if (!catalogue_laid_out || input.empty()) return 0;
  check_layout(input.byte() % heatcap::kCatalogueSize, input);
  return 0;
}
