/*
 * Finds one value in a line source and converts it to the kind asked for. A scanner skips to the
 * first non-blank character, fetching lines as needed, then takes a null value, a quoted or
 * parenthesised text, or a token that may carry a repeat count. Tokens go to the integer or real
 * conversion, or are kept as text. Failures are not thrown: they travel back as a result holding
 * an error number, so the caller must look at the outcome before using a value.
 */
#include "text/free_read.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace heatcap {
namespace {

using Outcome = FreeRead::Outcome;

FreeRead failure(int number) {
  FreeRead read;
  read.outcome = Outcome::error;
  read.error = number;
  return read;
}

// A default-constructed result already has the outcome keeps_value.
FreeRead keeps_value() { return FreeRead{}; }

FreeRead text_value(std::string text) {
  FreeRead read;
  read.outcome = Outcome::value;
  read.text = std::move(text);
  return read;
}

FreeRead from_line_status(LineStatus status) {
  switch (status) {
    case LineStatus::end: {
      FreeRead read;
      read.outcome = Outcome::end_of_input;
      return read;
    }
    case LineStatus::too_long:
      return failure(6407);
    case LineStatus::record_too_long:
      return failure(6408);
    // LineStatus::line does not get here, since both callers test for it first.
    default:
      return failure(6500);
  }
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool ends_value(char c) { return is_blank(c) || c == ',' || c == '/'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_quote(char c) { return c == '\'' || c == '"'; }

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

/// Digit value in bases up to 36, or 99 for a character that is no digit.
int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

/// Reads a line-spanning value: a quoted text or a parenthesised one.
class Scanner {
 public:
  Scanner(LineSource& source, ValueKind kind) : source_(source), kind_(kind) {}

  FreeRead run() {
    // Pass over blanks, tabs and line ends to the first value.
    for (;;) {
      // The line starts out empty, so the first pass fetches one; empty and all-blank lines are
      // passed over the same way.
      if (position_ >= line_.size()) {
        if (const LineStatus status = source_.next_line(line_); status != LineStatus::line) {
          return from_line_status(status);
        }
        position_ = 0;
        continue;
      }
      if (!is_blank(line_[position_])) break;
      ++position_;
    }
    const char first = line_[position_];
    if (first == ',' || first == '/') return keeps_value();
    FreeRead read = value_at(position_);
    if (kind_ != ValueKind::text && read.outcome == Outcome::value) {
      // position_ still marks the start of the field, because value_at works on its own index and
      // numeric kinds never fetch another line. A repeated value such as "2*0,13" therefore leaves
      // comma_field empty: the digits "2" are followed by "*", not a comma.
      const std::string_view rest = std::string_view(line_).substr(position_);
      read.comma_field.assign(rest.substr(0, decimal_comma_length(rest)));
    }
    return read;
  }

 private:
  FreeRead value_at(std::size_t start) {
    const char first = line_[start];
    if (is_quote(first) || first == '(') {
      if (kind_ != ValueKind::text) return failure(6504);
      return is_quote(first) ? quoted(start) : parenthesised(start);
    }
    std::size_t end = start;
    while (end < line_.size() && !ends_value(line_[end])) ++end;
    const std::string_view token(line_.data() + start, end - start);
    const std::size_t star = token.find('*');
    if (star == std::string_view::npos) return convert(token);

    // r*v: r copies of v, one of which this statement takes.
    const std::string_view count = token.substr(0, star);
    // The count must be digits with at least one nonzero, so "*5", "0*5" and "x*5" all fail here.
    if (!all_digits(count) || count.find_first_not_of('0') == std::string_view::npos) return failure(6502);
    const std::size_t value_start = start + star + 1;
    // Looked up in the line and not in the token, which stops at the first blank, comma or slash:
    // for 2*'a b' the token is only "2*'a". The nested call starts on a quote or "(", so it goes
    // no deeper.
    if (value_start < line_.size() && (is_quote(line_[value_start]) || line_[value_start] == '(')) {
      return value_at(value_start);
    }
    const std::string_view repeated = token.substr(star + 1);
    if (repeated.find('*') != std::string_view::npos) return failure(6503);
    if (repeated.empty()) return keeps_value();  // r* alone: r null values
    return convert(repeated);
  }

  FreeRead convert(std::string_view token) const {
    switch (kind_) {
      case ValueKind::integer:
        return convert_integer(token);
      case ValueKind::real:
        return convert_real(token);
      case ValueKind::text:
        break;
    }
    return text_value(std::string(token));
  }

  static void keep(std::string& text, char c) {
    // Characters past the limit are dropped while the scan goes on, so the closing mark is still
    // found.
    if (text.size() < kMaxQuotedText) text += c;
  }

  /// A text between apostrophes or quotation marks, over line ends; a
  /// doubled mark stands for one.
  FreeRead quoted(std::size_t start) {
    const char mark = line_[start];
    std::string text;
    std::size_t i = start + 1;
    for (;;) {
      // Nothing is added at a line end: 'ab continued by cd' gives "abcd". With no further line,
      // the text collected so far is discarded and the line status is returned.
      if (i >= line_.size()) {
        if (const LineStatus status = source_.next_line(line_); status != LineStatus::line) {
          return from_line_status(status);
        }
        i = 0;
        continue;
      }
      if (line_[i] == mark) {
        // Both marks of a pair must be on the same line; a mark that is the last character of its
        // line closes the text.
        if (i + 1 < line_.size() && line_[i + 1] == mark) {
          keep(text, mark);
          i += 2;
          continue;
        }
        return text_value(std::move(text));
      }
      keep(text, line_[i++]);
    }
  }

  /// A parenthesised text: what stands between "(" and ")" on the line.
  FreeRead parenthesised(std::size_t start) const {
    const std::size_t close = line_.find(')', start + 1);
    // Without a ")" the text runs to the end of the line, so "(abc" gives "abc".
    const std::size_t end = close == std::string::npos ? line_.size() : close;
    return text_value(line_.substr(start + 1, end - start - 1));
  }

  LineSource& source_;
  ValueKind kind_;
  std::string line_;
  std::size_t position_ = 0;
};

}  // namespace

// For "-1,5" the index passes the sign, "1", the comma and "5", and 4 is returned.
std::size_t decimal_comma_length(std::string_view rest) {
  std::size_t i = 0;
  if (i < rest.size() && (rest[i] == '+' || rest[i] == '-')) ++i;
  const auto digits = [&rest, &i] {
    const std::size_t start = i;
    while (i < rest.size() && is_digit(rest[i])) ++i;
    return i > start;
  };
  if (!digits() || i == rest.size() || rest[i] != ',') return 0;
  ++i;
  if (!digits()) return 0;
  return i == rest.size() || is_blank(rest[i]) ? i : 0;
}

// The sign comes before any base: "-16#FF" is split into minus, base 16 and "FF", giving -255.
FreeRead convert_integer(std::string_view value) {
  bool negative = false;
  if (!value.empty() && (value[0] == '+' || value[0] == '-')) {
    negative = value[0] == '-';
    value.remove_prefix(1);
  }
  int base = 10;
  const std::size_t hash = value.find('#');
  if (hash != std::string_view::npos) {
    if (value.find('#', hash + 1) != std::string_view::npos) return failure(6302);
    const std::string_view base_text = value.substr(0, hash);
    // A "#" with nothing before it selects base 16, so "#1F" is 31.
    if (base_text.empty()) {
      base = 16;
    } else {
      if (!all_digits(base_text)) return failure(6101);
      long long parsed = 0;
      // Capped at 1000, which is already out of range, so a long run of digits cannot overflow
      // while leading zeros still count for nothing.
      for (char c : base_text) parsed = std::min(parsed * 10 + (c - '0'), 1000LL);
      if (parsed < 2 || parsed > 36) return failure(6303);
      base = static_cast<int>(parsed);
    }
    value.remove_prefix(hash + 1);
  }
  if (value.empty()) return failure(6101);
  constexpr long long kLimit = 2147483648LL;  // the magnitude of the most negative value
  long long magnitude = 0;
  bool too_large = false;
  for (char c : value) {
    const int digit = digit_value(c);
    // The 99 given for a character that is no digit exceeds every base, so this one test also
    // rejects stray characters.
    if (digit >= base) return failure(6101);
    magnitude = magnitude * base + digit;
    // Holding the magnitude just above the limit keeps the next multiplication, by at most 36, far
    // inside long long. The loop goes on so that a bad digit later on wins: "99999999999x" is
    // error 6101, not 6100.
    if (magnitude > kLimit) {
      too_large = true;
      magnitude = kLimit + 1;
    }
  }
  // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not. The
  // negation below is done in long long, where that magnitude fits.
  if (too_large || magnitude > (negative ? kLimit : kLimit - 1)) return failure(6100);
  FreeRead read;
  read.outcome = Outcome::value;
  read.integer = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return read;
}

FreeRead convert_real(std::string_view value) {
  // [sign] digits [. digits] [exponent], at least one digit; the exponent is
  // E, e, D or d with an optional sign, or a sign alone.
  std::size_t i = 0;
  // The sign is kept out of the normalised text and applied to the result at the end, so "-0"
  // gives a negative zero.
  const bool negative = i < value.size() && value[i] == '-';
  if (i < value.size() && (value[i] == '+' || value[i] == '-')) ++i;
  std::string number;  // normalised for the conversion: digits.digits e sign digits
  std::size_t digits = 0;
  while (i < value.size() && is_digit(value[i])) {
    number += value[i++];
    ++digits;
  }
  // Zeros supplied here and after a bare point are not counted in digits: ".5" becomes "0.5" and
  // "5." becomes "5.0", but "." alone still fails.
  if (number.empty()) number.push_back('0');
  if (i < value.size() && value[i] == '.') {
    number += value[i++];
    while (i < value.size() && is_digit(value[i])) {
      number += value[i++];
      ++digits;
    }
    if (number.back() == '.') number += '0';
  }
  if (digits == 0) return failure(6103);
  if (i < value.size()) {
    const char marker = value[i];
    // All exponent forms are rewritten with "e": "1.5D3" becomes "1.5e3" and "1+5" becomes "1e+5".
    if (marker == 'E' || marker == 'e' || marker == 'D' || marker == 'd') {
      ++i;
    } else if (marker != '+' && marker != '-') {
      return failure(6103);
    }
    number += 'e';
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) number += value[i++];
    const std::size_t exponent_start = i;
    while (i < value.size() && is_digit(value[i])) number += value[i++];
    // An exponent needs at least one digit and must end the value, so "1E" and "1E5x" are errors.
    if (i == exponent_start || i != value.size()) return failure(6103);
  }

  errno = 0;
  const double wide = std::strtod(number.c_str(), nullptr);
  // ERANGE can also be set for a value too small for a double; the infinity test leaves only
  // overflow, such as "1e400".
  if (errno == ERANGE && std::isinf(wide)) return failure(6102);
  float single = 0;
  // Converted from the text and not from the double, which would round twice. The double serves
  // only to tell the range errors apart.
  const auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), single);
  if (status == std::errc::result_out_of_range) {
    // Out of range for a single can mean too large or too small: "1e39" is error 6104, while
    // "1e-50" becomes 0.
    if (wide > 1) return failure(6104);
    single = 0;  // below half the smallest subnormal single
  } else if (status != std::errc() || end != number.data() + number.size()) {
    return failure(6103);
  }
  FreeRead read;
  read.outcome = Outcome::value;
  read.real = negative ? -single : single;
  return read;
}

// Each call has its own scanner and line buffer, which is how the unread rest of a line is
// dropped: the next call begins with a new line.
FreeRead read_free(LineSource& source, ValueKind kind) { return Scanner(source, kind).run(); }

}  // namespace heatcap
