/*
 * Checks the steady-state evaluation in two ways: through the printed block, compared byte for
 * byte, and through the single-precision values behind it. print_steady_state builds a matrix and
 * a component and lets evaluate_steady_state write into an in-memory channel, while small text
 * helpers rebuild the expected block record by record. The last test takes the same path to show
 * which records are already out when the division for the conductivity ends the run.
 */
#include "thermal/steady_state.h"

#include <gtest/gtest.h>

#include "support/memory_channels.h"

#include <string>

#include "programs/heatcap/evaluation.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

using fakes::FileBytes;

/// The steady-state block as the period loop writes it for entry 1.
void print_steady_state(RecordChannel& report, Complex l12, float width, float length, float thickness, float rs) {
  const CondMatrix steady{{7, 7}, l12, l12, {7, 7}};  // the diagonal plays no part
  Component component;
  component.width = width;
  component.length = length;
  component.thickness = thickness;
  evaluate_steady_state(report, steady, component, {rs, rs});
}

const std::string kHeading =
    "\r\n"
    "     Ergebnisse\r\n"
    "     ==========\r\n"
    "\r\n"
    "     Stationaere Berechnung: \r\n"
    "\r\n";

// The field arrives padded to its seven characters, as F7.3 prints it, with no zero before the
// decimal point: 0.14 is three blanks and .140.
std::string conductance(const char* field) {
  return std::string("     Laengenbezogener thermischer Leitwert: ") + field + " W/m*K\r\n";
}
std::string transmittance(const char* field) {
  return std::string("               Waermedurchgangskoeffizient: ") + field + " W/qm*K\r\n";
}
std::string resistance(const char* field) {
  return std::string("                 Waermedurchlasswiderstand: ") + field + " qm*K/W\r\n";
}
// Closes the block, hence the second line end, which leaves a blank line after it.
std::string conductivity(const char* field) {
  return std::string("         aequivalente Waermeleitfaehigkeit: ") + field + " W/m*K\r\n\r\n";
}

// The modulus of L12 gives U, and the conductance is U * width * length. For the three-dimensional
// section that is 2.5 * 0.25 * 3 = 1.875; R is 0.4 - 0.17 - 0.17 = 0.06 and lambda 0.365 / 0.06 =
// 6.083. A negative R, as with Rs 0.3, is printed and raises no error.
struct SteadyCase {
  const char* what;
  Complex l12;
  float width;
  float length;
  float thickness;
  float rs;
  const char* fields[4];  // conductance, U, resistance, lambda
};

// R_T = 1/|L12| as a single (0.4000000059604645 for 2.5); R and lambda are
// formed in double from the singles R_T, Rs1 and Rs2.
const SteadyCase kCases[] = {
    {"2.5 with Rs 0.13", {-2.5, 0}, 1.0F, 1.0F, 0.3F, 0.13F, {"  2.500", "  2.500", "   .140", "  2.143"}},
    {"width 0.8, no Rs", {-2.5, 0}, 0.8F, 1.0F, 0.3F, 0.0F, {"  2.000", "  2.500", "   .400", "   .750"}},
    {"sign does not matter", {2.5, 0}, 1.0F, 1.0F, 0.3F, 0.13F, {"  2.500", "  2.500", "   .140", "  2.143"}},
    {"imaginary part enters U", {1.5, -2}, 1.0F, 1.0F, 0.3F, 0.13F, {"  2.500", "  2.500", "   .140", "  2.143"}},
    {"three-dimensional section", {-2.5, 0}, 0.25F, 3.0F, 0.365F, 0.17F, {"  1.875", "  2.500", "   .060", "  6.083"}},
    {"Rs larger than R_T", {-2.5, 0}, 1.0F, 1.0F, 0.3F, 0.3F, {"  2.500", "  2.500", "  -.200", " -1.500"}},
    {"small U", {0.05, 0}, 1.0F, 1.0F, 0.3F, 0.13F, {"   .050", "   .050", " 19.740", "   .015"}},
    {"U too wide for F7.3", {-1000, 0}, 1.0F, 1.0F, 0.3F, 0.0F, {"*******", "*******", "   .001", "300.000"}},
};

TEST(SteadyState, PrintedBlock) {
  for (const SteadyCase& c : kCases) {
    FileBytes report;
    print_steady_state(report, c.l12, c.width, c.length, c.thickness, c.rs);
    EXPECT_EQ(kHeading + conductance(c.fields[0]) + transmittance(c.fields[1]) + resistance(c.fields[2]) +
                  conductivity(c.fields[3]),
              report.bytes)
        << c.what;
  }
}

struct SinglesCase {
  double l12;
  float thickness;
  float rs;
  float u;
  float total_resistance;
  float resistance;
  float lambda;
};

// In the second case lambda from the single R would be 0.65264863 instead:
// the denominator is formed again from R_T, Rs1 and Rs2.
const SinglesCase kSingles[] = {
    {-2.5, 0.3F, 0.13F, 2.5F, 0.4F, 0.14000001549720764F, 2.142857074737549F},
    {-1.853, 0.3F, 0.04F, 1.8530000448226929F, 0.5396654009819031F, 0.4596654176712036F, 0.6526486873626709F},
};

TEST(SteadyState, StoredSingles) {
  for (const SinglesCase& c : kSingles) {
    const Transmittance t = steady_transmittance({{1, 0}, {c.l12, 0}, {c.l12, 0}, {1, 0}});
    EXPECT_EQ(c.u, t.u) << c.l12;
    EXPECT_EQ(c.total_resistance, t.total_resistance) << c.l12;
    EXPECT_EQ(c.resistance, component_resistance(t.total_resistance, c.rs, c.rs)) << c.l12;
    // Takes R_T and both Rs, not the R checked above; in the second case 0.3 / (0.5396654 - 0.04 -
    // 0.04) = 0.6526487.
    EXPECT_EQ(c.lambda, equivalent_conductivity(c.thickness, t.total_resistance, c.rs, c.rs)) << c.l12;
  }
}

// R_T = 0.4f and Rs = 0.2f (exactly half of it): (R_T - Rs1) - Rs2 is 0.
TEST(SteadyState, ZeroComponentResistanceEndsTheRunAfterTheResistanceRecord) {
  struct FaultCase {
    float thickness;
    int number;
  };
  // The thickness decides which error the zero denominator gives: 0.3 / 0 is a division by zero,
  // 6103, while 0 / 0 is invalid, 6101.
  for (const FaultCase c : {FaultCase{0.3F, 6103}, FaultCase{0.0F, 6101}}) {
    FileBytes report;
    try {
      print_steady_state(report, {-2.5, 0}, 1.0F, 1.0F, c.thickness, 0.2F);
      ADD_FAILURE() << "no run-time error for thickness " << c.thickness;
    } catch (const RunError& error) {
      EXPECT_EQ('M', error.letter);
      EXPECT_EQ(c.number, error.number);
    }
    // The resistance record is written before the conductivity is computed, so the report ends
    // with it; computing all values before the first write would lose these records.
    EXPECT_EQ(kHeading + conductance("  2.500") + transmittance("  2.500") + resistance("   .000"), report.bytes);
  }
}

}  // namespace
}  // namespace heatcap
