// Free-form reads of INTEGER, REAL and text values, and the whole-line
// "(A60)" read, on arbitrary bytes.
//
// Input: one control byte, then the text read.
//   bits 0-1  0 INTEGER, 1 REAL, 2 text: the kind of the first statement;
//             3: whole-line reads through the console
//   bit 2     the console limit of 130 characters per line
//   bit 3     a line ending in Ctrl-Z ends the input
//   bits 4-5  the step from one statement's kind to the next (mod 3)
//   bit 6     free-form statements through the console, which turns a
//             failure into a run-time error report
//   bit 7     instead: the text up to its first separator converted as an
//             INTEGER and as a REAL value and compared with a conversion
//             written here from the notation's rules
//
// Properties: no crash; a failure reports only a number that the kind can
// give; a REAL value is finite; a text value holds no line end; every
// statement takes at least one line; the end of the input stays the end;
// a whole-line read gives the next line cut or padded to 60 characters;
// a conversion agrees with the notation: the REAL value is the single
// nearest to the decimal value, the INTEGER value is the number in its base,
// and a value that breaks a rule fails with a number of a broken rule.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "text/console.h"
#include "text/free_read.h"
#include "text/line_source.h"
#include "text/run_end.h"

namespace heatcap::fuzz {
namespace {

constexpr std::size_t kConsoleLineLimit = 130;
constexpr int kMaxStatements = 200;

/// The failures that a statement of `kind` may report.
bool allowed_failure(ValueKind kind, int number, bool limited) {
  if (number == 6407) return limited;
  switch (kind) {
    case ValueKind::integer:
      return one_of(number, {6100, 6101, 6302, 6303, 6502, 6503, 6504});
    case ValueKind::real:
      return one_of(number, {6102, 6103, 6104, 6502, 6503, 6504});
    case ValueKind::text:
      return one_of(number, {6502, 6503});
  }
  return false;
}

const char* kind_name(ValueKind kind) {
  switch (kind) {
    case ValueKind::integer:
      return "INTEGER";
    case ValueKind::real:
      return "REAL";
    case ValueKind::text:
      return "text";
  }
  return "?";
}

void check_value(ValueKind kind, const FreeRead& read) {
  if (kind == ValueKind::real && !std::isfinite(read.real)) {
    fail("a REAL value that was read is not finite", std::to_string(read.real));
  }
  if (kind == ValueKind::text && read.text.find('\n') != std::string::npos) {
    fail("a text value holds a line end", visible(read.text));
  }
}

std::size_t line_count_bound(std::string_view text) {
  std::size_t count = 1;
  for (const char c : text) count += c == '\n' ? 1 : 0;
  return count;
}

void free_form_statements(std::uint8_t control, std::string_view text) {
  const bool limited = (control & 4) != 0;
  const LineSplitter::Limits limits{limited ? kConsoleLineLimit : 0, (control & 8) != 0};
  const int step = (control >> 4) % 3;
  const bool through_console = (control & 64) != 0;
  StringLineSource source{std::string(text), limits};
  MemorySink out;
  Console console(out, source, true);

  int kind_code = (control & 3) % 3;
  std::size_t statements = 0;
  bool ended = false;
  for (int i = 0; i < kMaxStatements; ++i, kind_code = (kind_code + step) % 3) {
    const auto kind = static_cast<ValueKind>(kind_code);
    if (through_console) {
      try {
        const FreeRead read = console.read(kind);
        if (ended) fail("a console read found a value after the end of the input");
        check_value(kind, read);
        ++statements;
      } catch (const RunError& error) {
        if (error.letter != 'F' || error.source != "READ(CON)" || error.message.empty()) {
          fail("a console read failure is not an input error of CON", describe(error));
        }
        if (error.number == 6501) {
          if (ended) return;
          ended = true;  // the next statement must meet the end as well
          continue;
        }
        if (ended) fail("after the end of the input a console read reports", describe(error));
        if (!allowed_failure(kind, error.number, limited)) {
          fail("a console read reports a number its kind cannot give",
               std::string(kind_name(kind)) + " " + describe(error));
        }
        return;
      }
    } else {
      const FreeRead read = read_free(source, kind);
      switch (read.outcome) {
        case FreeRead::Outcome::value:
          if (ended) fail("a value was found after the end of the input");
          check_value(kind, read);
          ++statements;
          break;
        case FreeRead::Outcome::keeps_value:
          if (ended) fail("a null value was found after the end of the input");
          ++statements;
          break;
        case FreeRead::Outcome::end_of_input:
          if (ended) return;
          ended = true;
          break;
        case FreeRead::Outcome::error:
          if (ended) fail("after the end of the input a read reports", std::to_string(read.error));
          if (!allowed_failure(kind, read.error, limited)) {
            fail("a read reports a number its kind cannot give",
                 std::string(kind_name(kind)) + " F" + std::to_string(read.error));
          }
          return;
      }
    }
    if (statements > line_count_bound(text)) fail("more statements were served than the input has lines");
  }
}

/// The lines of `text` as a console takes them: split at LF, a CR before the
/// LF dropped, a last line without LF kept when it is not empty.
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t newline = text.find('\n', position);
    if (newline == std::string_view::npos) {
      lines.emplace_back(text.substr(position));
      break;
    }
    std::string line(text.substr(position, newline - position));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    position = newline + 1;
  }
  return lines;
}

void whole_line_reads(std::uint8_t control, std::string_view text) {
  const bool limited = (control & 4) != 0;
  const bool ctrl_z_ends = (control & 8) != 0;
  StringLineSource source{std::string(text), {limited ? kConsoleLineLimit : 0, ctrl_z_ends}};
  MemorySink out;
  Console console(out, source, (control & 16) != 0);
  const std::vector<std::string> lines = split_lines(text);

  for (std::size_t i = 0; i <= lines.size(); ++i) {
    int expected_error = 0;
    if (i == lines.size()) {
      expected_error = 6501;
    } else if (limited && lines[i].size() > kConsoleLineLimit) {
      expected_error = 6407;
    } else if (ctrl_z_ends && !lines[i].empty() && lines[i].back() == '\x1a') {
      expected_error = 6501;
    }
    try {
      const Text60 line = console.read_line();
      if (expected_error != 0) {
        fail("a whole-line read took a line where it should report", "F" + std::to_string(expected_error));
      }
      if (line != Text60(lines[i])) {
        fail("a whole-line read gave another text", visible(line.view()) + " for the line " + visible(lines[i]));
      }
    } catch (const RunError& error) {
      if (error.letter != 'F' || error.number != expected_error || error.source != "READ(CON)") {
        fail("a whole-line read failed otherwise than expected",
             describe(error) + ", expected F" + std::to_string(expected_error) + " at line " + std::to_string(i));
      }
      return;
    }
  }
  if (!out.bytes.empty()) fail("whole-line reads wrote to the console", visible(out.bytes));
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

/// The REAL notation: [sign] digits [. digits] [exponent], at least one
/// digit, the exponent E, e, D or d with an optional sign, or a sign alone,
/// and its digits. Gives the text for strtod, or nothing when it breaks a rule.
bool real_notation(std::string_view token, std::string& number) {
  std::size_t i = 0;
  number.clear();
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) number += token[i++];
  const auto take_digits = [&] {
    const std::size_t first = i;
    while (i < token.size() && is_digit(token[i])) number += token[i++];
    return i - first;
  };
  std::size_t digits = take_digits();
  if (i < token.size() && token[i] == '.') {
    number += token[i++];
    digits += take_digits();
  }
  if (digits == 0) return false;
  if (i == token.size()) return true;
  if (std::string_view("EeDd").find(token[i]) != std::string_view::npos) {
    ++i;
    number += 'e';
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) number += token[i++];
  } else if (token[i] == '+' || token[i] == '-') {
    number += 'e';
    number += token[i++];
  } else {
    return false;
  }
  return take_digits() > 0 && i == token.size();
}

void check_real_conversion(std::string_view token) {
  const FreeRead read = convert_real(token);
  std::string number;
  if (!real_notation(token, number)) {
    if (read.outcome != FreeRead::Outcome::error || read.error != 6103) {
      fail("a REAL value that breaks the notation is not F6103", visible(token));
    }
    return;
  }
  errno = 0;
  const double wide = std::strtod(number.c_str(), nullptr);
  if (std::isinf(wide)) {
    if (read.outcome != FreeRead::Outcome::error || read.error != 6102) {
      fail("a REAL value beyond the double range is not F6102", visible(token));
    }
    return;
  }
  const float nearest = std::strtof(number.c_str(), nullptr);
  if (std::isinf(nearest)) {
    if (read.outcome != FreeRead::Outcome::error || read.error != 6104) {
      fail("a REAL value beyond the single range is not F6104", visible(token));
    }
    return;
  }
  // Above 3.4028235E38 but rounding to the largest single: either outcome.
  if (std::fabs(wide) > 3.4028235e38 && read.outcome == FreeRead::Outcome::error && read.error == 6104) return;
  if (read.outcome != FreeRead::Outcome::value || std::memcmp(&read.real, &nearest, sizeof nearest) != 0) {
    char expected[48];
    std::snprintf(expected, sizeof expected, "%a", static_cast<double>(nearest));
    fail("a REAL value is not the single nearest to it",
         visible(token) + " gave " +
             (read.outcome == FreeRead::Outcome::value ? std::to_string(read.real) : "an error") + ", nearest " +
             expected);
  }
}

int digit_in_base(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

void check_integer_conversion(std::string_view token) {
  const FreeRead read = convert_integer(token);
  // The rules the token breaks, by the number each one reports.
  std::vector<int> broken;
  std::string_view rest = token;
  const bool negative = !rest.empty() && rest[0] == '-';
  if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) rest.remove_prefix(1);
  int base = 10;
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    if (rest.find('#', hash + 1) != std::string_view::npos) broken.push_back(6302);
    const std::string_view base_text = rest.substr(0, hash);
    if (base_text.empty()) {
      base = 16;
    } else if (base_text.find_first_not_of("0123456789") != std::string_view::npos) {
      broken.push_back(6101);
      base = 36;
    } else {
      const std::size_t significant = base_text.find_first_not_of('0');
      const std::string_view digits = significant == std::string_view::npos ? "0" : base_text.substr(significant);
      base = digits.size() > 2 ? 99 : std::atoi(std::string(digits).c_str());
      if (base < 2 || base > 36) broken.push_back(6303);
    }
    rest.remove_prefix(hash + 1);
  }
  if (rest.empty()) broken.push_back(6101);
  unsigned long long magnitude = 0;
  bool digits_valid = true;
  for (const char c : rest) {
    const int digit = digit_in_base(c);
    if (digit >= std::min(base, 36) || c == '#') {
      digits_valid = false;
      continue;
    }
    magnitude =
        std::min(magnitude * static_cast<unsigned>(std::min(base, 36)) + static_cast<unsigned>(digit), 1ULL << 40);
  }
  if (!digits_valid) broken.push_back(6101);
  if (digits_valid && base <= 36 && magnitude > (negative ? 2147483648ULL : 2147483647ULL)) broken.push_back(6100);

  if (broken.empty()) {
    const auto expected = static_cast<std::int64_t>(magnitude) * (negative ? -1 : 1);
    if (read.outcome != FreeRead::Outcome::value || read.integer != expected) {
      fail("an INTEGER value is not the number it denotes", visible(token) + ", expected " + std::to_string(expected));
    }
  } else if (read.outcome != FreeRead::Outcome::error ||
             !one_of(read.error, std::span<const int>(broken.data(), broken.size()))) {
    fail("an INTEGER value that breaks a rule fails otherwise",
         visible(token) + (read.outcome == FreeRead::Outcome::error ? " gave F" + std::to_string(read.error)
                                                                    : " gave " + std::to_string(read.integer)));
  }
}

/// The conversions of the text up to its first separator.
void conversions(std::string_view text) {
  const std::size_t end = text.find_first_of(" \t,/\r\n");
  const std::string_view token = text.substr(0, end);
  check_real_conversion(token);
  check_integer_conversion(token);
}

}  // namespace
}  // namespace heatcap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace heatcap::fuzz;
  if (size == 0) return 0;
  const std::uint8_t control = data[0];
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((control & 128) != 0) {
    conversions(text);
  } else if ((control & 3) == 3) {
    whole_line_reads(control, text);
  } else {
    free_form_statements(control, text);
  }
  return 0;
}
