/*
 * Compares, byte for byte, the records at the head of a report: the component's description and
 * the echo of the input data. The writers put their records into a FileBytes in memory, which
 * keeps the bytes and counts the output statements, so no file is needed. Numbers stand
 * right-aligned in fields of fixed width, lose the zero before the point when decimals follow, and
 * turn into asterisks when they do not fit. Each record ends with a carriage return and a line
 * feed.
 */
#include "report/report_head.h"

#include <gtest/gtest.h>

#include "support/memory_channels.h"

#include <string>

namespace heatcap {
namespace {

using fakes::FileBytes;

TEST(ReportHead, DescriptionWithAllSixtyCharacters) {
  const std::string kDescriptions[] = {
      "Aussenwand aus Hochlochziegeln",
      "  Innenwand, 24 cm, verputzt",  // leading blanks are kept
      "123456789012345678901234567890123456789012345678901234567890",
      "",
  };
  for (const std::string& description : kDescriptions) {
    FileBytes report;
    write_report_head(report, Text60(description));
    // The record is always filled up to 60 characters: a description of 30 gets 30 blanks, an
    // empty one 60. A longer one must not join the table, as the unsigned difference would wrap
    // around.
    EXPECT_EQ("     Bauteil " + description + std::string(60 - description.size(), ' ') + "\r\n\r\n", report.bytes);
  }
}

// The thickness label is one character longer than the other three.
TEST(InputEcho, TwoDimensionalBrickWallForOneDay) {
  // One report takes all three calls, which shows that the records follow each other without a
  // blank line between them.
  FileBytes report;
  write_input_echo_dimensions(report, 0.365F, 1.0F, 0.25F, 800.0F);
  write_input_echo_surface_resistance(report, 0.17F);
  write_input_echo_period(report, 24.0F);
  EXPECT_EQ(
      "\r\n"
      "     Eingabedaten\r\n"
      "     ============\r\n"
      "\r\n"
      "                        Dicke des Bauteils:  .365 m\r\n"
      "        Laenge des Berechnungsausschnitts: 1.000 m\r\n"
      "        Breite des Berechnungsausschnitts:  .250 m\r\n"
      "      Massendichte der Ersatzkonstruktion:  800. kg/cbm\r\n"
      "       Uebergangswiderstaende (beidseits):  .170 qm*K/W\r\n"
      "                           Periodenlaenge:   24.0 h\r\n",
      report.bytes);
}

// The texts in fields follow the order of the numbers, each exactly five characters wide.
struct DimensionCase {
  float thickness, length, width, density;
  const char* fields[4];
};

// F5.3 leaves room for one digit before the point, F5.0 for four.
const DimensionCase kDimensions[] = {
    {10.0F, 1.0F, 0.25F, 10000.0F, {"*****", "1.000", " .250", "*****"}},
    {9.9995F, 3.0F, 0.999F, 9999.0F, {"*****", "3.000", " .999", "9999."}},  // 9.9995 rounds up to 10.000
    {9.999F, 0.0F, -0.5F, 0.4F, {"9.999", " .000", "-.500", "   0."}},
};

TEST(InputEcho, FieldsThatDoNotFit) {
  for (const DimensionCase& c : kDimensions) {
    FileBytes report;
    write_input_echo_dimensions(report, c.thickness, c.length, c.width, c.density);
    EXPECT_EQ(std::string("\r\n     Eingabedaten\r\n     ============\r\n\r\n") +
                  "                        Dicke des Bauteils: " + c.fields[0] + " m\r\n" +
                  "        Laenge des Berechnungsausschnitts: " + c.fields[1] + " m\r\n" +
                  "        Breite des Berechnungsausschnitts: " + c.fields[2] + " m\r\n" +
                  "      Massendichte der Ersatzkonstruktion: " + c.fields[3] + " kg/cbm\r\n",
              report.bytes)
        << "thickness " << c.thickness;
  }
}

struct PeriodCase {
  float hours;
  const char* bytes;
};

// The sign of the value chooses the record, not its printed form: 0.0005 is above zero and prints
// as .0, while 0 gives the sentence and a negative number nothing. 10000.0 needs seven characters
// and the field has six.
const PeriodCase kPeriods[] = {
    {24.0F, "                           Periodenlaenge:   24.0 h\r\n"},
    {0.0F, "     Es sind alle berechneten Periodenlaengen abzuarbeiten.\r\n"},
    {-1.0F, ""},
    {-0.0F, "     Es sind alle berechneten Periodenlaengen abzuarbeiten.\r\n"},  // -0 equals 0
    {168.0F, "                           Periodenlaenge:  168.0 h\r\n"},
    {0.0005F, "                           Periodenlaenge:     .0 h\r\n"},
    {9999.9F, "                           Periodenlaenge: 9999.9 h\r\n"},
    {10000.0F, "                           Periodenlaenge: ****** h\r\n"},
};

TEST(InputEcho, PeriodRecordByTheSignOfTheHours) {
  for (const PeriodCase& c : kPeriods) {
    FileBytes report;
    write_input_echo_period(report, c.hours);
    EXPECT_EQ(c.bytes, report.bytes) << c.hours << " h";
    // The bytes alone cannot tell an empty statement from none, so the count is checked too.
    EXPECT_EQ(c.bytes[0] == '\0' ? 0 : 1, report.statements) << c.hours << " h";
  }
}

TEST(InputEcho, SurfaceResistanceThatDoesNotFit) {
  FileBytes report;
  write_input_echo_surface_resistance(report, 10.0F);
  write_input_echo_surface_resistance(report, 0.0F);
  EXPECT_EQ(
      "       Uebergangswiderstaende (beidseits): ***** qm*K/W\r\n"
      "       Uebergangswiderstaende (beidseits):  .000 qm*K/W\r\n",
      report.bytes);
}

}  // namespace
}  // namespace heatcap
