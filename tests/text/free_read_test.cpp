#include "text/free_read.h"

#include <gtest/gtest.h>

#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "text/fixed_text.h"
#include "text/line_source.h"

namespace heatcap {
namespace {

using Outcome = FreeRead::Outcome;

std::uint32_t bits(float value) { return std::bit_cast<std::uint32_t>(value); }

FreeRead read_one(const std::string& input, ValueKind kind, LineSplitter::Limits limits = {}) {
  StringLineSource source(input, limits);
  return read_free(source, kind);
}

const char* outcome_name(Outcome outcome) {
  switch (outcome) {
    case Outcome::value:
      return "value";
    case Outcome::keeps_value:
      return "keeps_value";
    case Outcome::end_of_input:
      return "end_of_input";
    case Outcome::error:
      return "error";
  }
  return "?";
}

/// A line source that hands out its lines and then fails to read.
class FailingSource : public LineSource {
 public:
  explicit FailingSource(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  LineStatus next_line(std::string& line) override {
    if (next_ == lines_.size()) return LineStatus::error;
    line = lines_[next_++];
    return LineStatus::line;
  }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// ---------------------------------------------------------------------------
// Values

struct IntegerCase {
  const char* input;
  std::int32_t value;
};

const IntegerCase kIntegerCases[] = {
    {"42", 42},
    {"   42   \n", 42},
    {"\t42\t\n", 42},
    {"\n\n   \n\t\n  42\n", 42},  // empty and blank lines do not count
    {"\r\n  \r\n42\r\n", 42},
    {"42", 42},  // a last line without line end
    {"-17", -17},
    {"+17", 17},
    {"007", 7},
    {"42,99", 42},
    {"42/99", 42},
    {"42 99", 42},
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    {"3*7", 7},
    {"1*7", 7},
    {"2#101", 5},
    {"16#ff", 255},
    {"16#FF", 255},
    {"36#z", 35},
    {"36#Z", 35},
    {"8#777", 511},
    {"#ff", 255},  // no base: base 16
    {"16#7fffffff", 2147483647},
    {"3*16#a", 10},
};

TEST(FreeReadInteger, Values) {
  for (const IntegerCase& c : kIntegerCases) {
    const FreeRead read = read_one(c.input, ValueKind::integer);
    EXPECT_EQ(Outcome::value, read.outcome)
        << '"' << c.input << "\" gave " << outcome_name(read.outcome) << ' ' << read.error;
    EXPECT_EQ(c.value, read.integer) << '"' << c.input << '"';
  }
}

struct RealCase {
  const char* input;
  float value;
};

const RealCase kRealCases[] = {
    {"0.35", 0.35F},
    {"  0.35  \n", 0.35F},
    {"\n \t\n0.35", 0.35F},
    {"3.5E-1", 0.35F},
    {"3.5e-1", 0.35F},
    {"3.5D-1", 0.35F},
    {"3.5d-1", 0.35F},
    {".35", 0.35F},
    {"35e-2", 0.35F},
    {"0.035E+1", 0.35F},
    {"0,365", 0.0F},  // the comma ends the value; 365 goes with the rest of the line
    {"1.5-3", 0.0015F},
    {"1.5+3", 1500.0F},
    {"1.5E3", 1500.0F},
    {"-2.5", -2.5F},
    {"+2.5", 2.5F},
    {"-.5", -0.5F},
    {"7", 7.0F},
    {"3.", 3.0F},
    {"-0", -0.0F},
    {"0.0", 0.0F},
    {"1e-50", 0.0F},  // below the smallest single: zero, no fault
    {"-1e-50", -0.0F},
    {"3*7", 7.0F},
    {"2*1.5", 1.5F},
    {"3.4028235E38", std::numeric_limits<float>::max()},
    {"-3.4028235E38", -std::numeric_limits<float>::max()},
    {"1.17549435E-38", std::numeric_limits<float>::min()},
    {"1.4E-45", std::numeric_limits<float>::denorm_min()},
    {"86400.", 86400.0F},
    {"0.0015 0.35", 0.0015F},
};

TEST(FreeReadReal, Values) {
  for (const RealCase& c : kRealCases) {
    const FreeRead read = read_one(c.input, ValueKind::real);
    EXPECT_EQ(Outcome::value, read.outcome)
        << '"' << c.input << "\" gave " << outcome_name(read.outcome) << ' ' << read.error;
    EXPECT_EQ(bits(c.value), bits(read.real)) << '"' << c.input << "\" gave " << read.real;
  }
}

struct TextCase {
  const char* input;
  std::string text;
};

const std::string kLongValue(600, 'w');

const TextCase kTextCases[] = {
    {"wand", "wand"},
    {"  wand  \n", "wand"},
    {"\n\t\nwand\n", "wand"},
    {"wand,haus", "wand"},
    {"wand/haus", "wand"},
    {"wand\thaus", "wand"},
    {"3.5", "3.5"},
    {"'mein Bauteil'", "mein Bauteil"},
    {"\"mein Bauteil\"", "mein Bauteil"},
    {"'a, b/c*d'", "a, b/c*d"},
    {"'it''s'", "it's"},
    {"\"say \"\"hi\"\"\"", "say \"hi\""},
    {"\"it's\"", "it's"},
    {"'say \"hi\"'", "say \"hi\""},
    {"''", ""},
    {"''''", "'"},
    {"'ab'cd", "ab"},      // the character after the closing mark is the separator
    {"'ab\ncd'", "abcd"},  // the line end is not part of the text
    {"'ab\r\ncd'", "abcd"},
    {"'ab \n\n cd'", "ab  cd"},
    {"(abc)", "abc"},  // the parentheses are not kept
    {"2*ab", "ab"},
    {"2*'ab'", "ab"},
    {"2*'a b'", "a b"},
    {kLongValue.c_str(), kLongValue},  // an unquoted value is read whole
};

TEST(FreeReadText, Values) {
  for (const TextCase& c : kTextCases) {
    const FreeRead read = read_one(c.input, ValueKind::text);
    EXPECT_EQ(Outcome::value, read.outcome)
        << '"' << c.input << "\" gave " << outcome_name(read.outcome) << ' ' << read.error;
    EXPECT_EQ(c.text, read.text) << '"' << c.input << '"';
  }
}

// A quoted text over many lines keeps its first 1 MiB of characters and is
// still read to its closing mark: the next read starts after it.
TEST(FreeReadText, QuotedTextThatNeverSeemsToEndKeepsItsFirstMebibyte) {
  const std::string line(1000, 'q');
  std::string input = "'";
  for (int i = 0; i < 1100; ++i) input += line + "\n";
  input += "''end' rest\n42\n";
  StringLineSource source(input);
  const FreeRead text = read_free(source, ValueKind::text);
  ASSERT_EQ(Outcome::value, text.outcome);
  EXPECT_EQ(std::string(kMaxQuotedText, 'q'), text.text);
  EXPECT_EQ(42, read_free(source, ValueKind::integer).integer);
}

TEST(FreeReadText, AnEightCharacterVariableKeepsTheFirstEight) {
  EXPECT_EQ("mein Bau", Text8(read_one("'mein Bauteil'", ValueKind::text).text).view());
  EXPECT_EQ("wand    ", Text8(read_one("wand", ValueKind::text).text).view());
}

struct KeepsCase {
  const char* input;
};

const KeepsCase kKeepsCases[] = {
    {"/"}, {","}, {"   ,  42"}, {"\n\n  /\n"}, {"/ 42"}, {"3*"}, {"3*,42"}, {"3*/"}, {"3* 42"},
};

TEST(FreeRead, NullValuesAndSlashesKeepTheValue) {
  for (const ValueKind kind : {ValueKind::integer, ValueKind::real, ValueKind::text}) {
    for (const KeepsCase& c : kKeepsCases) {
      const FreeRead read = read_one(c.input, kind);
      EXPECT_EQ(Outcome::keeps_value, read.outcome)
          << '"' << c.input << "\" (kind " << static_cast<int>(kind) << ") gave " << outcome_name(read.outcome);
    }
  }
}

// Each read takes at most one value from a line: what follows the value on
// its line is gone, and the next read starts on the next line.
TEST(FreeRead, TheRestOfTheLineIsDiscarded) {
  StringLineSource source("1 2\n\n3,4\n/ 5\n6\n'ab\ncd' 7\n8\n9*'x'\n  10");
  EXPECT_EQ(1, read_free(source, ValueKind::integer).integer);
  EXPECT_EQ(3, read_free(source, ValueKind::integer).integer);
  EXPECT_EQ(Outcome::keeps_value, read_free(source, ValueKind::integer).outcome);
  EXPECT_EQ(6, read_free(source, ValueKind::integer).integer);
  EXPECT_EQ("abcd", read_free(source, ValueKind::text).text);  // the rest of the line where it ended
  EXPECT_EQ(8, read_free(source, ValueKind::integer).integer);
  EXPECT_EQ("x", read_free(source, ValueKind::text).text);  // one read takes one of the nine copies
  EXPECT_EQ(10, read_free(source, ValueKind::integer).integer);
  EXPECT_EQ(Outcome::end_of_input, read_free(source, ValueKind::integer).outcome);
}

// ---------------------------------------------------------------------------
// Numbers typed with a decimal comma: the comma ends the value, and the read
// keeps the field as typed when it has the shape [+-]digits,digits followed
// by a blank or the line end.

struct CommaCase {
  const char* input;
  const char* field;  // "": no number with a decimal comma
  float real;         // the value read
};

const CommaCase kCommaCases[] = {
    {"0,13", "0,13", 0},
    {"1254,9", "1254,9", 1254},
    {"-1,5", "-1,5", -1},
    {"+007,25", "+007,25", 7},
    {"   0,13  Rs", "0,13", 0},
    {"0,13\t", "0,13", 0},
    {"\n\n  0,13\n", "0,13", 0},  // the first value after empty lines
    {"0,13,5", "", 0},            // a comma after the decimals: a list
    {"0,13/", "", 0},
    {"1,", "", 1},  // no digits after the comma
    {"1, 5", "", 1},
    {"1,x", "", 1},
    {"0.13", "", 0.13F},
    {"1.5,3", "", 1.5F},
    {"3 0,13", "", 3},  // not the first value of the line
};

TEST(FreeRead, NumberWithADecimalCommaIsReadUpToTheComma) {
  for (const CommaCase& c : kCommaCases) {
    SCOPED_TRACE(c.input);
    const FreeRead read = read_one(c.input, ValueKind::real);
    ASSERT_EQ(Outcome::value, read.outcome) << outcome_name(read.outcome);
    EXPECT_EQ(c.real, read.real);
    EXPECT_EQ(c.field, read.comma_field);
  }
}

// The same shape answers an integer question; a text keeps no field, and
// neither does a value that is no number or that holds no value at all.
TEST(FreeRead, DecimalCommaFieldOnlyForNumbers) {
  const FreeRead integer = read_one("2,5", ValueKind::integer);
  EXPECT_EQ(2, integer.integer);
  EXPECT_EQ("2,5", integer.comma_field);
  EXPECT_EQ("", read_one("0,13", ValueKind::text).comma_field);
  EXPECT_EQ("0", read_one("0,13", ValueKind::text).text);
  EXPECT_EQ("", read_one("'0,13'", ValueKind::real).comma_field);  // a quoted value: an error
  EXPECT_EQ("", read_one(",5", ValueKind::real).comma_field);      // a null value
  EXPECT_EQ("", read_one("-,5", ValueKind::real).comma_field);     // "-" alone is no number: an error
  EXPECT_EQ("", read_one("2*0,13", ValueKind::real).comma_field);  // a repeat count
}

// ---------------------------------------------------------------------------
// Failures

struct ErrorCase {
  const char* input;
  ValueKind kind;
  int error;
};

const ErrorCase kErrorCases[] = {
    {"2.0", ValueKind::integer, 6101},
    {"x", ValueKind::integer, 6101},
    {"12abc", ValueKind::integer, 6101},
    {"+", ValueKind::integer, 6101},
    {"2#2", ValueKind::integer, 6101},
    {"16#", ValueKind::integer, 6101},
    {"1e3", ValueKind::integer, 6101},
    {"2147483648", ValueKind::integer, 6100},
    {"-2147483649", ValueKind::integer, 6100},
    {"99999999999999999999", ValueKind::integer, 6100},
    {"16#100000000", ValueKind::integer, 6100},
    {"1#1", ValueKind::integer, 6303},
    {"37#1", ValueKind::integer, 6303},
    {"0#1", ValueKind::integer, 6303},
    {"16#f#f", ValueKind::integer, 6302},
    {"'5'", ValueKind::integer, 6504},
    {"\"5\"", ValueKind::integer, 6504},
    {"(5)", ValueKind::integer, 6504},
    {"2*'5'", ValueKind::integer, 6504},
    {"0*5", ValueKind::integer, 6502},
    {"00*5", ValueKind::integer, 6502},
    {"*5", ValueKind::integer, 6502},
    {"a*5", ValueKind::integer, 6502},
    {"-1*5", ValueKind::integer, 6502},
    {"2*3*4", ValueKind::integer, 6503},
    {"x", ValueKind::real, 6103},
    {"1.5e", ValueKind::real, 6103},
    {"1.5e+", ValueKind::real, 6103},
    {"1..5", ValueKind::real, 6103},
    {".", ValueKind::real, 6103},
    {"-", ValueKind::real, 6103},
    {"1.5x", ValueKind::real, 6103},
    {"e5", ValueKind::real, 6103},
    {"1.5e3.0", ValueKind::real, 6103},
    {"inf", ValueKind::real, 6103},
    {"nan", ValueKind::real, 6103},
    {"0x10", ValueKind::real, 6103},
    {"3.5e38", ValueKind::real, 6104},
    {"-1e39", ValueKind::real, 6104},
    {"1e300", ValueKind::real, 6104},
    {"1e309", ValueKind::real, 6102},
    {"-1e309", ValueKind::real, 6102},
    {"'0.35'", ValueKind::real, 6504},
    {"(0.35)", ValueKind::real, 6504},
    {"0*0.35", ValueKind::real, 6502},
    {"2*3*4", ValueKind::real, 6503},
    {"0*ab", ValueKind::text, 6502},
    {"2*a*b", ValueKind::text, 6503},
};

TEST(FreeRead, ValuesThatDoNotConvert) {
  for (const ErrorCase& c : kErrorCases) {
    const FreeRead read = read_one(c.input, c.kind);
    EXPECT_EQ(Outcome::error, read.outcome) << '"' << c.input << "\" gave " << outcome_name(read.outcome);
    EXPECT_EQ(c.error, read.error) << '"' << c.input << '"';
  }
}

struct EndCase {
  const char* input;
  LineSplitter::Limits limits;
};

const EndCase kEndCases[] = {
    {"", {}},
    {"\n", {}},
    {"  \n\t\n\r\n\n", {}},
    {"\x1a\n", {130, true}},  // a console line of Ctrl-Z ends the input
    {"  \n\x1a\n42\n", {130, true}},
};

// A quoted text that the input ends inside.
const EndCase kUnfinishedTextCases[] = {
    {"'abc", {}}, {"'abc\n def\n", {}}, {"\"abc''\n", {}}, {"2*'abc\n", {}}, {"'abc\n\x1a\n'\n", {130, true}},
};

TEST(FreeRead, EndOfInputBeforeAValue) {
  for (const ValueKind kind : {ValueKind::integer, ValueKind::real, ValueKind::text}) {
    for (const EndCase& c : kEndCases) {
      const FreeRead read = read_one(c.input, kind, c.limits);
      EXPECT_EQ(Outcome::end_of_input, read.outcome) << '"' << c.input << "\" gave " << outcome_name(read.outcome);
    }
  }
  for (const EndCase& c : kUnfinishedTextCases) {
    const FreeRead read = read_one(c.input, ValueKind::text, c.limits);
    EXPECT_EQ(Outcome::end_of_input, read.outcome) << '"' << c.input << "\" gave " << outcome_name(read.outcome);
  }
}

TEST(FreeRead, ConsoleLinesLongerThan130Characters) {
  const LineSplitter::Limits console{130, true};
  const std::string digits130(130, '7');
  const std::string digits131(131, '7');
  const std::string text130(130, 'a');

  EXPECT_EQ(text130, read_one(text130 + "\n", ValueKind::text, console).text);
  EXPECT_EQ(text130, read_one(text130 + "\r\n", ValueKind::text, console).text);
  EXPECT_EQ(text130, read_one(text130, ValueKind::text, console).text);

  const FreeRead too_long = read_one(digits131 + "\n", ValueKind::integer, console);
  EXPECT_EQ(Outcome::error, too_long.outcome);
  EXPECT_EQ(6407, too_long.error);
  const FreeRead too_long_blank = read_one("\n" + std::string(131, ' ') + "\n", ValueKind::text, console);
  EXPECT_EQ(Outcome::error, too_long_blank.outcome);
  EXPECT_EQ(6407, too_long_blank.error);

  // A long line after the value's line is never taken.
  const FreeRead first = read_one("5\n" + digits131 + "\n", ValueKind::integer, console);
  EXPECT_EQ(Outcome::value, first.outcome);
  EXPECT_EQ(5, first.integer);
  // Without a limit (a file) the length is no fault; the value is merely too large.
  EXPECT_EQ(6100, read_one(digits130 + "\n", ValueKind::integer).error);
}

TEST(FreeRead, ASourceThatCannotBeRead) {
  struct Case {
    std::vector<std::string> lines;
    ValueKind kind;
  };
  const Case cases[] = {
      {{}, ValueKind::integer},
      {{"", "   "}, ValueKind::real},
      {{"'unfinished"}, ValueKind::text},
  };
  for (const Case& c : cases) {
    FailingSource source(c.lines);
    const FreeRead read = read_free(source, c.kind);
    EXPECT_EQ(Outcome::error, read.outcome);
    EXPECT_EQ(6500, read.error);
  }
  FailingSource good_line({"12 x"});
  EXPECT_EQ(12, read_free(good_line, ValueKind::integer).integer);  // no further line is asked for
}

// ---------------------------------------------------------------------------
// The REAL value is the single nearest to the decimal value. glibc's strtof
// rounds correctly and serves as the reference.

struct Reference {
  bool finite;
  float value;
};

Reference reference_single(const std::string& decimal) {
  errno = 0;
  const float value = std::strtof(decimal.c_str(), nullptr);
  return {std::isfinite(value), value};
}

void expect_nearest_single(const std::string& decimal) {
  const Reference expected = reference_single(decimal);
  const FreeRead read = convert_real(decimal);
  if (expected.finite) {
    ASSERT_EQ(Outcome::value, read.outcome) << decimal << " gave error " << read.error;
    ASSERT_EQ(bits(expected.value), bits(read.real))
        << decimal << ": expected " << expected.value << ", got " << read.real;
  } else {
    ASSERT_EQ(Outcome::error, read.outcome) << decimal;
    const double wide = std::strtod(decimal.c_str(), nullptr);
    ASSERT_EQ(std::isinf(wide) ? 6102 : 6104, read.error) << decimal;
  }
}

/// The exact decimal expansion of a double, in scientific notation without
/// trailing zeros in the significand.
struct ExactDecimal {
  std::string significand;  // d.ddd…d, or d. when it has one digit
  std::string exponent;     // e±xx
};

ExactDecimal exact_decimal(double value) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.150e", value);  // glibc prints exact digits
  std::string text(buffer);
  const std::size_t e = text.find('e');
  std::string significand = text.substr(0, e);
  const std::size_t last = significand.find_last_not_of('0');
  significand.erase(significand[last] == '.' ? last : last + 1);
  if (significand.find('.') == std::string::npos) significand += '.';
  return {significand, text.substr(e)};
}

std::vector<std::string> named_cases() {
  return {
      "16777216",
      "16777217",
      "16777218",
      "16777219",
      "16777217.000000001",
      "16777216.999999999",
      "8388608.5",
      "8388609.5",
      "0.1",
      "0.2",
      "0.3",
      "0.35",
      "1e-45",
      "1.4e-45",
      "7.006e-46",
      "7.01e-46",
      "7e-46",
      "2.1e-45",
      "1e-46",
      "1e-40",
      "1.1754942e-38",
      "1.17549435e-38",
      "1.1754943508222875e-38",
      "3.4028235e38",
      "3.40282346e38",
      "3.4028236e38",
      "3.40282357e38",
      "-3.4028235e38",
      "1.000000059604644775390625",
      "1.00000005960464477539062500001",
      "1.000000059604644775390624999",
      "1.000000178813934326171875",
      "1.000000178813934326171874999",
      "0.000000000000000000000000000001",
      "123456789",
      "123456789012345678901234567890",
      "4.9406564584124654e-324",
      "1.7976931348623157e308",
      "0.999999970197677612304687",
      "0.99999997019767761230468750001",
      "33554431",
      "33554433",
  };
}

TEST(ConvertReal, NamedCasesNearTiesAndLimits) {
  for (const std::string& decimal : named_cases()) expect_nearest_single(decimal);
}

TEST(ConvertReal, RandomDecimals) {
  std::mt19937_64 random(20240601);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> length(1, 30);
  std::uniform_int_distribution<int> exponent(-70, 45);
  for (int n = 0; n < 200000; ++n) {
    std::string digits;
    const int count = length(random);
    for (int i = 0; i < count; ++i) digits += static_cast<char>('0' + digit(random));
    std::string decimal = (random() % 4 == 0) ? "-" : "";
    const std::size_t point = random() % (digits.size() + 1);
    decimal += digits.substr(0, point);
    if (point == 0 || random() % 2 == 0)
      decimal += "." + digits.substr(point);
    else
      decimal += digits.substr(point);
    if (random() % 8 != 0) decimal += "e" + std::to_string(exponent(random));
    expect_nearest_single(decimal);
  }
}

// Midpoints between neighbouring singles, exactly and just above and below,
// and rounded to 9 and 17 digits: the decimals where a conversion that is
// not correctly rounded goes wrong.
TEST(ConvertReal, DecimalsAroundMidpointsOfSingles) {
  std::mt19937 random(77);
  const std::uint32_t largest = bits(std::numeric_limits<float>::max());
  for (int n = 0; n < 40000; ++n) {
    const std::uint32_t pattern = random() % largest;
    const float low = std::bit_cast<float>(pattern);
    const float high = std::bit_cast<float>(pattern + 1);
    const double midpoint = (static_cast<double>(low) + static_cast<double>(high)) / 2;  // exact
    const ExactDecimal exact = exact_decimal(midpoint);

    std::string below = exact.significand;
    char& last_digit = below[below.find_last_not_of('.')];
    last_digit = static_cast<char>(last_digit - 1);  // never 0: trailing zeros are gone
    below += "9999";

    char rounded9[64];
    char rounded17[64];
    std::snprintf(rounded9, sizeof rounded9, "%.8e", midpoint);
    std::snprintf(rounded17, sizeof rounded17, "%.16e", midpoint);

    expect_nearest_single(exact.significand + exact.exponent);
    expect_nearest_single(exact.significand + "000001" + exact.exponent);
    expect_nearest_single(below + exact.exponent);
    expect_nearest_single(rounded9);
    expect_nearest_single(rounded17);
    expect_nearest_single("-" + exact.significand + "1" + exact.exponent);
  }
}

// Rounding the decimal to a double first and the double to a single then
// can land on the wrong single: the double lands on a midpoint between two
// singles that the decimal lies beside.
TEST(ConvertReal, NoDoubleRounding) {
  const char* const cases[] = {
      "1.00000005960464477539062500001",  // just above 1 + 2^-24
      "1.000000178813934326171874999",    // just below 1 + 3 * 2^-24
      "16777217.000000001",               // just above 2^24 + 1
      "16777218.999999999",               // just below 2^24 + 3
  };
  for (const char* decimal : cases) {
    const float nearest = std::strtof(decimal, nullptr);
    const float via_double = static_cast<float>(std::strtod(decimal, nullptr));
    ASSERT_NE(bits(nearest), bits(via_double)) << decimal << " is no double-rounding case";
    const FreeRead read = convert_real(decimal);
    ASSERT_EQ(Outcome::value, read.outcome) << decimal;
    EXPECT_EQ(bits(nearest), bits(read.real)) << decimal << " gave " << read.real;
  }
  EXPECT_EQ(bits(std::nextafter(1.0F, 2.0F)), bits(convert_real("1.00000005960464477539062500001").real));
  EXPECT_EQ(bits(16777218.0F), bits(convert_real("16777217.000000001").real));
}

}  // namespace
}  // namespace heatcap
