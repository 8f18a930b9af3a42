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
// with (899.99976), kappa that of the layer (47341.465 J/(m2 K)), both in kJ.
const LayerDeclaration kBrick{0.3F, 0.2F, 800.0F, 0.89999973773956298828125F, 719.99981689453125F, 47.34146499633789F};

struct DeclarationCase {
  const char* what;
  bool after_other_output;
  LayerDeclaration layer;
  const char* fields[5];  // thickness, lambda, density, c, kappa
};

// The rule record "*******************" has no leading blank: its first
// asterisk is the carriage control, so 18 show under the title. F6.3 leaves
// two digits before the point, F6.4 one, F6.1 four, F8.3 four.
const DeclarationCase kDeclarations[] = {
    {"brick layer, after other output", true, kBrick, {"  .300", " .2000", " 800.0", "  .900", "  47.341"}},
    {"fields that do not fit",
     false,
     {100.0F, 10.0F, 10000.0F, 100.0F, 0, 10000.0F},
     {"******", "******", "******", "******", "********"}},
    {"widest values that fit",
     false,
     {10.0F, 9.9999F, 9999.9F, 99.999F, 0, 9999.999F},
     {"10.000", "9.9999", "9999.9", "99.999", "9999.999"}},
};

TEST(ProductDeclaration, ConsoleRecords) {
  for (const DeclarationCase& c : kDeclarations) {
    SCOPED_TRACE(c.what);
    ConsoleBytes console;
    if (c.after_other_output) console.console.put(format_statement("(1X,'vorher')"));
    write_product_declaration(console.console, c.layer);
    EXPECT_EQ(std::string(c.after_other_output ? "vorher\r\n" : "") +
                  "\r\n"
                  "Produktdeklaration\r\n"
                  "******************\r\n"
                  "\r\n"
                  "                      Bauteildicke: " +
                  c.fields[0] +
                  " [m]\r\n"
                  "aequivalente Waermeleitfaehigkeit: " +
                  c.fields[1] +
                  " [W/m*K]\r\n"
                  "                     Massendichte: " +
                  c.fields[2] +
                  " [kg/cbm]\r\n"
                  "    aequivalente Waermekapazitaet: " +
                  c.fields[3] +
                  " [kJ/kg*K]\r\n"
                  "\r\n"
                  "wirksame Waermespeicherkapazitaet: " +
                  c.fields[4] + " [kJ/qm*K]",
              console.out.bytes);
  }
}

struct LayerBlockCase {
  const char* what;
  LayerDeclaration layer;
  const char* fields[6];  // thickness, lambda, c, density, volumetric, kappa
};

// c * density / 1000 = 719.9998 prints with three decimals as 720.000;
// kappa / 1000 = 103.120872 rounds half away to 103.121.
const LayerBlockCase kLayerBlocks[] = {
    {"brick layer", kBrick, {"   .300", "   .200", "   .900", "   800.", " 720.000", "  47.341"}},
    {"lightweight concrete",
     {0.24F, 0.5F, 1400.0F, 0.85000002384185791015625F, 1190.0F, 103.12087249755859375F},
     {"   .240", "   .500", "   .850", "  1400.", "1190.000", " 103.121"}},
    {"seven significant digits",
     {0.175F, 0.8F, 1118.0F, 1.57369995117187500F, 1759.396484375F, 50.0F},
     {"   .175", "   .800", "  1.574", "  1118.", "1759.396", "  50.000"}},
};

TEST(EquivalentLayerBlock, ReportRecords) {
  for (const LayerBlockCase& c : kLayerBlocks) {
    SCOPED_TRACE(c.what);
    FileBytes report;
    write_equivalent_layer(report, c.layer);
    EXPECT_EQ(std::string("\r\n"
                          "     Kennwerte der thermischen Ersatzkonstruktion\r\n"
                          "     ============================================\r\n"
                          "\r\n"
                          "                              Schichtdicke: ") +
                  c.fields[0] +
                  " m\r\n"
                  "         aequivalente Waermeleitfaehigkeit: " +
                  c.fields[1] +
                  " W/m*K\r\n"
                  "     aequivalente Waermespeicherkapazitaet: " +
                  c.fields[2] +
                  " kJ/kg*K\r\n"
                  "                              Massendichte: " +
                  c.fields[3] +
                  " kg/cbm\r\n"
                  "\r\n"
                  "     volumenbezogene aequiv. Waermespeicherkapazitaet: " +
                  c.fields[4] +
                  " kJ/cbm*K\r\n"
                  "\r\n"
                  "\r\n"
                  "     flaechenbezogene wirksame Waermespeicherkapazitaet: " +
                  c.fields[5] +
                  " kJ/qm*K\r\n"
                  "     **************************************************\r\n",
              report.bytes);
  }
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
  write_uncorrected_matrix(report, 24.0F, {0.72941, 0.51765}, {-0.32941, 0.28235}, {0.5, -0.25});
  EXPECT_EQ(std::string(kUncorrectedHeading) +
                "     Periodenlaenge:   24.0 h\r\n"
                "\r\n"
                "        .729 +   .518.j       -.329 +   .282.j\r\n"
                "       -.329 +   .282.j        .500 +  -.250.j\r\n",
            report.bytes);
}

TEST(UncorrectedMatrixBlock, WideElements) {
  FileBytes report;
  write_uncorrected_matrix(report, 1.5F, {1000.0, -999.9996}, {-99.999, 0.0004}, {-0.0004, -0.0006});
  EXPECT_EQ(std::string(kUncorrectedHeading) +
                "     Periodenlaenge:    1.5 h\r\n"
                "\r\n"
                "     ******* +*******.j     -99.999 +   .000.j\r\n"
                "     -99.999 +   .000.j        .000 +  -.001.j\r\n",
            report.bytes);
}

}  // namespace
}  // namespace heatcap
