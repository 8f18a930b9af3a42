/*
 * Compares the table of characteristics, as CSV and as console text, with complete expected
 * strings, so that a changed digit, unit, space or line end shows up. A fixed set of two periods
 * feeds the tests, which then vary the decimal separator, the chosen columns, the number of
 * periods or the U-value. The stored values are in seconds and J/(m²·K) and the cells in hours and
 * kJ/(m²·K), so the conversions are covered too.
 */
#include "characteristics/characteristics_table.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>

namespace heatcap::characteristics {
namespace {

/// Two periods with values that show every rule of the cells: significant
/// digits, time shifts to 4 decimals, a lead that is negative.
SetCharacteristics two_periods() {
  // The leads and the delay do not match the phases given to std::polar: 0.3 rad of an hour would
  // be about 172 s, not 613.4 s. The expected cell 0.1704 h is 613.4 / 3600, so the table must
  // read the stored shift and not work it out from the phase. The transmittance of 3.2e-5 is small
  // enough to be written with an exponent.
  SetCharacteristics set;
  set.u_W_per_m2K = 0.2513165;
  dynamic::DynamicCharacteristics hour;
  hour.period_s = 3600;
  hour.admittance1 = std::polar(4.27, 0.3);
  hour.admittance2 = std::polar(12.5, 1.1);
  hour.transmittance = std::polar(3.2e-5, -2.0);
  hour.decrement_factor = 1.27330e-4;
  hour.kappa1 = 2446.123;
  hour.kappa2 = 7161.9;
  hour.effective_kappa = 4804.0116;
  hour.admittance1_lead_s = 613.4;
  hour.admittance2_lead_s = -25.2;
  hour.transmittance_delay_s = 3512.81;
  // The day starts as a copy of the hour, so fields not set again below, such as kappa2 and both
  // leads, show the same cells in both lines.
  dynamic::DynamicCharacteristics day = hour;
  day.period_s = 86400;
  day.admittance1 = std::polar(1.744, 0.7);
  day.transmittance = std::polar(0.0884, -2.38);
  day.decrement_factor = 0.3517;
  day.kappa1 = 25091.2;
  day.transmittance_delay_s = 32727.9;
  set.periods = {hour, day};
  return set;
}

TEST(CharacteristicsTable, CsvHeaderWithUnitsAndOneLinePerPeriod) {
  EXPECT_EQ(
      "T [s];T [h];U [W/(m2K)];|Y11| [W/(m2K)];Y11 lead [h];|Y22| [W/(m2K)];Y22 lead [h];|Y12| [W/(m2K)];"
      "Y12 delay [h];f [-];kappa1 [kJ/(m2K)];kappa2 [kJ/(m2K)];kappa eff [kJ/(m2K)]\r\n"
      "3600;1;0.2513165;4.270000;0.1704;12.50000;-0.0070;3.200000e-05;0.9758;0.0001273300;2.446123;7.161900;"
      "4.804012\r\n"
      "86400;24;0.2513165;1.744000;0.1704;12.50000;-0.0070;0.08840000;9.0911;0.3517000;25.09120;7.161900;"
      "4.804012\r\n",
      csv_text(two_periods(), false));
}

TEST(CharacteristicsTable, DecimalCommaInTheNumbersOnly) {
  const std::string text = csv_text(two_periods(), true);
  // Searching from the end finds the last line, and taking the text from there to its end also
  // shows that nothing follows that line.
  EXPECT_EQ(
      "86400;24;0,2513165;1,744000;0,1704;12,50000;-0,0070;0,08840000;9,0911;0,3517000;25,09120;7,161900;"
      "4,804012\r\n",
      text.substr(text.rfind("86400;")));
  // The heading must stay free of commas even when the numbers use them.
  EXPECT_EQ(std::string::npos, text.substr(0, text.find("\r\n")).find(','));
}

// A column is as wide as its widest entry among heading, unit and cells, with two spaces between
// columns. For |Y12| the widest is 3.200000e-05 with 12 characters.
TEST(CharacteristicsTable, ConsoleColumnsRightAligned) {
  EXPECT_EQ(
      "    T    T          U      |Y11|  Y11 lead      |Y22|  Y22 lead         |Y12|  Y12 delay             f  "
      "    kappa1      kappa2   kappa eff\n"
      "  [s]  [h]  [W/(m2K)]  [W/(m2K)]       [h]  [W/(m2K)]       [h]     [W/(m2K)]        [h]           [-]  "
      "[kJ/(m2K)]  [kJ/(m2K)]  [kJ/(m2K)]\n"
      " 3600    1  0.2513165   4.270000    0.1704   12.50000   -0.0070  3.200000e-05     0.9758  0.0001273300  "
      "  2.446123    7.161900    4.804012\n"
      "86400   24  0.2513165   1.744000    0.1704   12.50000   -0.0070    0.08840000     9.0911     0.3517000  "
      "  25.09120    7.161900    4.804012\n",
      console_text(two_periods()));
}

TEST(CharacteristicsTable, ChosenColumnsInTheirOrderWithTheSameCells) {
  // The effective capacity is last in the full table and first here, so the order asked for must
  // win over the table's own.
  const std::array columns = {Column::effective_kappa, Column::period_h, Column::transmittance};
  EXPECT_EQ(
      " kappa eff    T         |Y12|\n"
      "[kJ/(m2K)]  [h]     [W/(m2K)]\n"
      "  4.804012    1  3.200000e-05\n"
      "  4.804012   24    0.08840000\n",
      console_text(two_periods(), columns));
  // No periods: the heading alone.
  SetCharacteristics none = two_periods();
  // Without cells the |Y12| column shrinks from 12 characters to the 9 of its unit.
  none.periods.clear();
  EXPECT_EQ(" kappa eff    T      |Y12|\n[kJ/(m2K)]  [h]  [W/(m2K)]\n", console_text(none, columns));
}

TEST(CharacteristicsTable, ULineShowsTheCellOfTheUColumn) {
  SetCharacteristics set = two_periods();
  EXPECT_EQ("U = 0.2513165 W/(m2K)\n", u_line(set));
  // Seven significant digits, not seven decimals: 0.0041573176 becomes 0.004157318.
  set.u_W_per_m2K = 4.1573176e-3;
  EXPECT_EQ("U = 0.004157318 W/(m2K)\n", u_line(set));
}

}  // namespace
}  // namespace heatcap::characteristics
