#include "thermal/symmetrise.h"

#include <gtest/gtest.h>

#include "support/memory_channels.h"

#include <string>

#include "report/asymmetry_line.h"
#include "text/console.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

using fakes::MemorySink;

struct SymmetryCase {
  const char* what;
  Complex l12;
  Complex l21;
  Complex mean;    // the value both off-diagonal places hold afterwards
  double percent;  // compared with the threshold
  float printed;
  bool warns;
};

// 0.1 % as a single is 0.100000001490116...; the two cases around it differ
// by 2^-52 in the off-diagonal elements: 1 +- e with M = 1 exactly and
// p = 200 e rounded.
const SymmetryCase kCases[] = {
    {"equal elements", {0.7, -0.3}, {0.7, -0.3}, {0.7, -0.3}, 0.0, 0.0F, false},
    {"1.0 against 0.998", {1.0, 0}, {0.998, 0}, {0.999, 0}, 0.2002002002002004, 0.20020020008087158F, true},
    // p lies between the double 0.1 and the single 0.1 and rounds to that
    // single: no warning although the printed value would read .1000.
    {"just below the single threshold",
     {0x1.0020c49baa3b5p+0, 0},
     {0x1.ffbe76c8ab896p-1, 0},
     {1, 0},
     0.10000000079011251,
     0.1F,
     false},
    {"just above the single threshold",
     {0x1.0020c49bae148p+0, 0},
     {0x1.ffbe76c8a3d70p-1, 0},
     {1, 0},
     0.10000000149013033,
     0.1F,
     true},
    {"complex elements",
     {-0.52, 0.31},
     {-0.519, 0.3105},
     {-0x1.09fbe76c8b43ap-1, 0x1.3db22d0e56042p-2},
     0x1.7a694e03df878p-3,
     0.18477116525173187F,
     true},
    {"1.0 against -0.9", {1.0, 0}, {-0.9, 0}, {0x1.9999999999998p-5, 0}, 0x1.db00000000002p+11, 3800.0F, true},
};

TEST(Symmetrise, MeanOffDiagonalAndAsymmetry) {
  for (const SymmetryCase& c : kCases) {
    CondMatrix m{{2.5, -1.25}, c.l21, c.l12, {3.75, 0.125}};
    const Asymmetry asymmetry = symmetrise(m);
    EXPECT_EQ(c.mean.re.value(), m.l12.re.value()) << c.what;
    EXPECT_EQ(c.mean.im.value(), m.l12.im.value()) << c.what;
    EXPECT_EQ(c.mean.re.value(), m.l21.re.value()) << c.what;
    EXPECT_EQ(c.mean.im.value(), m.l21.im.value()) << c.what;
    EXPECT_EQ(2.5, m.l11.re.value()) << c.what;
    EXPECT_EQ(-1.25, m.l11.im.value()) << c.what;
    EXPECT_EQ(3.75, m.l22.re.value()) << c.what;
    EXPECT_EQ(0.125, m.l22.im.value()) << c.what;
    EXPECT_EQ(c.percent, asymmetry.percent) << c.what;
    EXPECT_EQ(c.printed, asymmetry.printed) << c.what;
    EXPECT_EQ(c.warns, asymmetry.needs_warning()) << c.what;
  }
}

TEST(Symmetrise, OppositeOffDiagonalElementsAreAnInvalidOperation) {
  const Complex kPairs[][2] = {{{1, 2}, {-1, -2}}, {{0, 0}, {0, 0}}, {{-0.5, 0}, {0.5, 0}}};
  for (const auto& pair : kPairs) {
    CondMatrix m{{1, 0}, pair[1], pair[0], {1, 0}};
    try {
      symmetrise(m);
      ADD_FAILURE() << "no run-time error for L12 = " << pair[0].re.value() << " + " << pair[0].im.value() << "i";
    } catch (const RunError& error) {
      EXPECT_EQ("\r\nrun-time error M6101: MATH\r\n- floating-point error: invalid\r\n", run_error_text(error));
    }
  }
}

struct LineCase {
  std::int32_t position;
  Complex l12;
  Complex l21;
  const char* shown;  // the console bytes after an earlier record
};

// The carriage-control blank of 1X is not shown: positions 1 to 9 show a
// blank and a digit, positions from 10 on two digits.
const LineCase kLines[] = {
    {1, {1.0, 0}, {0.998, 0}, "\r\n 1te Harmonische: Asymmetrie    .2002 %"},
    {2, {1.0, 0}, {0.998, 0}, "\r\n 2te Harmonische: Asymmetrie    .2002 %"},
    {10, {1.0, 0}, {0.998, 0}, "\r\n10te Harmonische: Asymmetrie    .2002 %"},
    {20, {-0.52, 0.31}, {-0.519, 0.3105}, "\r\n20te Harmonische: Asymmetrie    .1848 %"},
    {3, {1.0, 0}, {-0.9, 0}, "\r\n 3te Harmonische: Asymmetrie ******** %"},  // 3800 % overflows F8.4
};

TEST(AsymmetryLine, ConsoleBytesAfterEarlierOutput) {
  for (const LineCase& c : kLines) {
    MemorySink out;
    StringLineSource in("");
    Console console(out, in, true);
    console.put(format_statement("(1X,'vorher')"));
    CondMatrix m{{1, 0}, c.l21, c.l12, {1, 0}};
    write_asymmetry_line(console, c.position, symmetrise(m).printed);
    EXPECT_EQ(std::string("vorher") + c.shown, out.bytes) << "position " << c.position;
  }
}

TEST(AsymmetryLine, FirstConsoleOutputOfTheRunHasNoLineEndBefore) {
  MemorySink out;
  StringLineSource in("");
  Console console(out, in, false);
  write_asymmetry_line(console, 2, 0.20020020008087158F);
  EXPECT_EQ(" 2te Harmonische: Asymmetrie    .2002 %", out.bytes);
}

}  // namespace
}  // namespace heatcap
