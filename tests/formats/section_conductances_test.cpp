/*
 * Checks the way between admittances per m² and the conductances of a section of a given width, in
 * both directions and through the bytes of a matrix file. The two forms have opposite signs, so
 * each comparison carries a minus or a round trip that cancels it. One homogeneous wall serves
 * every test, with or without surface resistances added.
 */
#include "formats/section_conductances.h"

#include <gtest/gtest.h>

#include "formats/matrix_file.h"
#include "thermal/surface_correction.h"

namespace heatcap::dynamic {
namespace {

// The layer's resistance is 0.3 / 0.2 = 1.5 m²K/W, the middle term of `u` in the steady-state
// test. A period of 0 asks for the steady state.
AdmittanceMatrix layer(double period_s) { return admittance(homogeneous_layer_transfer(0.3, 0.2, 800, 900, period_s)); }

TEST(SectionConductances, SteadyStateHasANegativeDiagonal) {
  const CondMatrix l = section_conductances(with_surface_resistances(layer(0), 0.13, 0.13), 0.25);
  const double u = 1 / (0.13 + 1.5 + 0.13);
  EXPECT_NEAR(-u * 0.25, l.l11.re.value(), 1e-15);
  EXPECT_NEAR(u * 0.25, l.l12.re.value(), 1e-15);
  // Exact on purpose: the two off-diagonal elements must be the same number, not merely close.
  EXPECT_EQ(l.l12.re.value(), l.l21.re.value());
  EXPECT_NEAR(-u * 0.25, l.l22.re.value(), 1e-15);
}

TEST(SectionConductances, ThroughTheBytesOfAMatrixFileAndBack) {
  // Different resistances on the two sides make y11 and y22 differ, so that swapped sides would
  // show. The tolerance of 1e-15 needs full doubles in the file; single precision would miss it by
  // many orders of magnitude.
  const AdmittanceMatrix y = with_surface_resistances(layer(86400), 0.13, 0.04);
  const CondMatrix decoded = decode_matrix(encode_matrix(section_conductances(y, 0.25)));
  const AdmittanceMatrix back = admittance_per_area(decoded, 0.25);
  EXPECT_NEAR(0, std::abs(back.y11 - y.y11), 1e-15 * std::abs(y.y11));
  EXPECT_NEAR(0, std::abs(back.y12 - y.y12), 1e-15 * std::abs(y.y12));
  EXPECT_NEAR(0, std::abs(back.y22 - y.y22), 1e-15 * std::abs(y.y22));
}

TEST(SectionConductances, HeatcapsCorrectionTakesTheSurfaceResistancesOut) {
  // Environment to environment, flows counted out of the component: the
  // periodic correction with the same resistance gives the wall from
  // surface to surface.
  const AdmittanceMatrix wall = layer(86400);
  // A width of 1 leaves the values per m², so they compare with the wall's admittances directly,
  // apart from the sign.
  CondMatrix per_m2 = section_conductances(with_surface_resistances(wall, 0.13, 0.13), 1.0);
  const CorrectedMatrix corrected = correct_for_surface_resistances(per_m2, 0.13F, 0.13F);
  // The single-precision product of the resistances leaves a few ulps of a single.
  EXPECT_NEAR(-wall.y11.real(), corrected.l11.re.value(), 1e-6 * std::abs(wall.y11));
  EXPECT_NEAR(-wall.y11.imag(), corrected.l11.im.value(), 1e-6 * std::abs(wall.y11));
  EXPECT_NEAR(-wall.y12.real(), corrected.l12.re.value(), 1e-6 * std::abs(wall.y12));
  EXPECT_NEAR(-wall.y12.imag(), corrected.l12.im.value(), 1e-6 * std::abs(wall.y12));
}

TEST(SectionConductances, AsymmetricOffDiagonalTakenAsItsMean) {
  CondMatrix l = section_conductances(layer(3600), 1.0);
  // The mean of 1 and 0.998 is 0.999, and the sign turns on the way back to an admittance.
  l.l21 = {l.l12.re.value() * 0.998, l.l12.im.value() * 0.998};
  const AdmittanceMatrix y = admittance_per_area(l, 1.0);
  EXPECT_NEAR(-0.999 * l.l12.re.value(), y.y12.real(), 1e-15);
}

}  // namespace
}  // namespace heatcap::dynamic
