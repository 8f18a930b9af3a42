#include "report/asymmetry_line.h"
#include "report/capacity_row.h"
#include "report/equivalent_layer.h"
#include "report/matrix_blocks.h"
#include "report/steady_state_block.h"

#include <gtest/gtest.h>

#include "support/memory_channels.h"

#include <string>

#include "text/console.h"

namespace heatcap {
namespace {

using fakes::FileBytes;
using fakes::MemorySink;

/// The console of a run, with every byte it writes.
struct ConsoleBytes {
  MemorySink out;
  StringLineSource in{""};
  Console console{out, in, true};
};

// The brick layer of c = 900 J/(kg K): c is the single the iteration ends
// with (899.99976), kappa that of the layer (47341.465 J/(m2 K)).
const EquivalentLayer kBrick{0.3F, 0.2F, 800.0F, 899.999755859375F, 47341.46484375F};

// The rule record "*******************" has no leading blank: its first
// asterisk is the carriage control, so 18 show under the title.
TEST(ProductDeclaration, ConsoleAfterEarlierOutput) {
  ConsoleBytes console;
  write_fmt(console.console, "(1X,'vorher')");
  write_product_declaration(console.console, kBrick);
  EXPECT_EQ(
      "vorher\r\n"
      "\r\n"
      "Produktdeklaration\r\n"
      "******************\r\n"
      "\r\n"
      "                      Bauteildicke:   .300 [m]\r\n"
      "aequivalente Waermeleitfaehigkeit:  .2000 [W/m*K]\r\n"
      "                     Massendichte:  800.0 [kg/cbm]\r\n"
      "    aequivalente Waermekapazitaet:   .900 [kJ/kg*K]\r\n"
      "\r\n"
      "wirksame Waermespeicherkapazitaet:   47.341 [kJ/qm*K]",
      console.out.bytes);
}

// F6.3 leaves two digits before the point, F6.4 one, F6.1 four, F8.3 four.
TEST(ProductDeclaration, FieldsThatDoNotFit) {
  ConsoleBytes console;
  write_product_declaration(console.console, {100.0F, 10.0F, 10000.0F, 100000.0F, 1.0e7F});
  EXPECT_EQ(
      "\r\n"
      "Produktdeklaration\r\n"
      "******************\r\n"
      "\r\n"
      "                      Bauteildicke: ****** [m]\r\n"
      "aequivalente Waermeleitfaehigkeit: ****** [W/m*K]\r\n"
      "                     Massendichte: ****** [kg/cbm]\r\n"
      "    aequivalente Waermekapazitaet: ****** [kJ/kg*K]\r\n"
      "\r\n"
      "wirksame Waermespeicherkapazitaet: ******** [kJ/qm*K]",
      console.out.bytes);
}

TEST(ProductDeclaration, WidestValuesThatFit) {
  ConsoleBytes console;
  write_product_declaration(console.console, {10.0F, 9.9999F, 9999.9F, 99999.0F, 9999999.0F});
  EXPECT_EQ(
      "\r\n"
      "Produktdeklaration\r\n"
      "******************\r\n"
      "\r\n"
      "                      Bauteildicke: 10.000 [m]\r\n"
      "aequivalente Waermeleitfaehigkeit: 9.9999 [W/m*K]\r\n"
      "                     Massendichte: 9999.9 [kg/cbm]\r\n"
      "    aequivalente Waermekapazitaet: 99.999 [kJ/kg*K]\r\n"
      "\r\n"
      "wirksame Waermespeicherkapazitaet: 9999.999 [kJ/qm*K]",
      console.out.bytes);
}

// c * density / 1000 = 719.9998 prints with three decimals as 720.000.
TEST(EquivalentLayerBlock, BrickLayer) {
  FileBytes report;
  write_equivalent_layer(report, kBrick);
  EXPECT_EQ(
      "\r\n"
      "     Kennwerte der thermischen Ersatzkonstruktion\r\n"
      "     ============================================\r\n"
      "\r\n"
      "                              Schichtdicke:    .300 m\r\n"
      "         aequivalente Waermeleitfaehigkeit:    .200 W/m*K\r\n"
      "     aequivalente Waermespeicherkapazitaet:    .900 kJ/kg*K\r\n"
      "                              Massendichte:    800. kg/cbm\r\n"
      "\r\n"
      "     volumenbezogene aequiv. Waermespeicherkapazitaet:  720.000 kJ/cbm*K\r\n"
      "\r\n"
      "\r\n"
      "     flaechenbezogene wirksame Waermespeicherkapazitaet:   47.341 kJ/qm*K\r\n"
      "     **************************************************\r\n",
      report.bytes);
}

// Thickness 0.24, lambda 0.5, density 1400, c 850, kappa 103120.875: the
// volumetric capacity 1190 and kappa / 1000 = 103.120875, rounded half away.
TEST(EquivalentLayerBlock, LightweightConcreteLayer) {
  FileBytes report;
  write_equivalent_layer(report, {0.24F, 0.5F, 1400.0F, 850.0F, 103120.875F});
  EXPECT_EQ(
      "\r\n"
      "     Kennwerte der thermischen Ersatzkonstruktion\r\n"
      "     ============================================\r\n"
      "\r\n"
      "                              Schichtdicke:    .240 m\r\n"
      "         aequivalente Waermeleitfaehigkeit:    .500 W/m*K\r\n"
      "     aequivalente Waermespeicherkapazitaet:    .850 kJ/kg*K\r\n"
      "                              Massendichte:   1400. kg/cbm\r\n"
      "\r\n"
      "     volumenbezogene aequiv. Waermespeicherkapazitaet: 1190.000 kJ/cbm*K\r\n"
      "\r\n"
      "\r\n"
      "     flaechenbezogene wirksame Waermespeicherkapazitaet:  103.121 kJ/qm*K\r\n"
      "     **************************************************\r\n",
      report.bytes);
}

// c * density is exact in double and divided by 1000 once: 1759.396484375;
// with density / 1000 formed first the product would print 1759.397.
TEST(EquivalentLayerBlock, VolumetricCapacityRoundedOnce) {
  FileBytes report;
  write_equivalent_layer(report, {0.175F, 0.8F, 1118.0F, 1573.7F, 50000.0F});
  EXPECT_EQ(
      "\r\n"
      "     Kennwerte der thermischen Ersatzkonstruktion\r\n"
      "     ============================================\r\n"
      "\r\n"
      "                              Schichtdicke:    .175 m\r\n"
      "         aequivalente Waermeleitfaehigkeit:    .800 W/m*K\r\n"
      "     aequivalente Waermespeicherkapazitaet:   1.574 kJ/kg*K\r\n"
      "                              Massendichte:   1118. kg/cbm\r\n"
      "\r\n"
      "     volumenbezogene aequiv. Waermespeicherkapazitaet: 1759.396 kJ/cbm*K\r\n"
      "\r\n"
      "\r\n"
      "     flaechenbezogene wirksame Waermespeicherkapazitaet:   50.000 kJ/qm*K\r\n"
      "     **************************************************\r\n",
      report.bytes);
}

struct RowCase {
  float period;
  float kappa;
  const char* row;
};

// kappa in J; seven significant digits, the places beyond them print as 0.
const RowCase kRows[] = {
    {3600.0F, 691.62122F, "   3600.;   691.621"},      {86400.0F, 12299.255859375F, "  86400.; 12299.260"},
    {604800.0F, 131798.28125F, " 604800.;131798.300"},  // fills its field: no blank after the semicolon
    {9999999.0F, 999999.9375F, "9999999.;999999.900"},  // the widest that fit
    {10000000.0F, 1.0e6F, "********;**********"},      {0.0F, 0.0F, "      0.;      .000"},
};

TEST(CapacityRow, PeriodAndKappaInJoule) {
  for (const RowCase& c : kRows) {
    FileBytes table;
    write_capacity_row(table, c.period, c.kappa);
    EXPECT_EQ(std::string(c.row) + "\r\n", table.bytes) << c.period << " s";
  }
}

const char kUncorrectedHeading[] =
    "\r\n"
    "     Periodisch eingeschwungene Berechnung\r\n"
    "\r\n"
    "     Zweidimensional berechnete Matrix flaechenbezogener thermischer Leitwerte\r\n"
    "\r\n";

// Row 2 repeats L12 in its first place; a negative imaginary part shows its
// minus sign after the plus sign; the closing 5X writes nothing.
TEST(UncorrectedMatrixBlock, OneDay) {
  FileBytes report;
  write_uncorrected_matrix(report, 86400.0F, {0.72941, 0.51765}, {-0.32941, 0.28235}, {0.5, -0.25});
  EXPECT_EQ(std::string(kUncorrectedHeading) +
                "     Periodenlaenge:   24.0 h\r\n"
                "\r\n"
                "        .729 +   .518.j       -.329 +   .282.j\r\n"
                "       -.329 +   .282.j        .500 +  -.250.j\r\n",
            report.bytes);
}

TEST(UncorrectedMatrixBlock, HoursFromSecondsAndWideElements) {
  FileBytes report;
  write_uncorrected_matrix(report, 5400.0F, {1000.0, -999.9996}, {-99.999, 0.0004}, {-0.0004, -0.0006});
  EXPECT_EQ(std::string(kUncorrectedHeading) +
                "     Periodenlaenge:    1.5 h\r\n"
                "\r\n"
                "     ******* +*******.j     -99.999 +   .000.j\r\n"
                "     -99.999 +   .000.j        .000 +  -.001.j\r\n",
            report.bytes);
}

}  // namespace
}  // namespace heatcap
