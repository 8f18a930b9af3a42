/*
 * Checks the transfer and admittance matrices of layered walls against closed-form limits and
 * against each other. A helper multiplies the layer matrices into one wall matrix, admittance()
 * turns that into surface admittances, and the tests compare the result with resistance sums,
 * thin-layer storage and semi-infinite solids. Period 0 stands for the steady state. The scaled
 * variant takes the same path and must match the plain one for ordinary walls, then stay finite
 * where the plain one overflows.
 */
#include "dynamic/two_port.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/wall_matrices.h"

namespace heatcap::dynamic {
namespace {

using walls::Layer;

const std::vector<Layer> kWall = walls::published_external_wall();

// Each new layer multiplies from the left, so the first layer in the list ends up as the rightmost
// factor and belongs to side 1 (y11). A zero resistance is the neutral start of the product.
TransferMatrix wall_transfer(const std::vector<Layer>& layers, double period_s) {
  TransferMatrix z = resistance_transfer(0);
  for (const Layer& layer : layers)
    z = homogeneous_layer_transfer(layer.d, layer.lambda, layer.rho, layer.c, period_s) * z;
  return z;
}

// The tolerance scales with the modulus of the expected value, so a tiny imaginary part is judged
// against the whole number. An expected zero gives zero tolerance and demands exact equality, as
// for z21 in the steady state.
void expect_near(Complexd expected, Complexd actual, double relative) {
  EXPECT_NEAR(expected.real(), actual.real(), relative * std::abs(expected));
  EXPECT_NEAR(expected.imag(), actual.imag(), relative * std::abs(expected));
}

void expect_near(const AdmittanceMatrix& expected, const AdmittanceMatrix& actual, double relative) {
  expect_near(expected.y11, actual.y11, relative);
  expect_near(expected.y12, actual.y12, relative);
  expect_near(expected.y22, actual.y22, relative);
}

TEST(TransferMatrix, SteadyStateOfALayeredWallIsTheSumOfResistances) {
  const TransferMatrix z = wall_transfer(kWall, 0);
  // d/λ per layer: 0.025 + 3.4286 + 0.3774 + 0.0167 ≈ 3.8476. The figures repeat those of kWall
  // and must change with it.
  const double r = 0.015 / 0.6 + 0.12 / 0.035 + 0.2 / 0.53 + 0.015 / 0.9;
  expect_near(1.0, z.z11, 1e-15);
  expect_near(-r, z.z12, 1e-15);
  expect_near(0.0, z.z21, 1e-15);
  const AdmittanceMatrix y = admittance(z);
  expect_near(1 / r, y.y11, 1e-14);
  expect_near(-1 / r, y.y12, 1e-14);
}

TEST(TransferMatrix, EveryLayerAndProductHasDeterminantOne) {
  for (const double period : {3600.0, 86400.0, 604800.0}) {
    SCOPED_TRACE(period);
    const TransferMatrix z = wall_transfer(kWall, period);
    // The products grow like e^(2ξ); their difference keeps its rounding.
    const double scale = std::abs(z.z11 * z.z22);
    EXPECT_NEAR(0, std::abs(z.z11 * z.z22 - z.z12 * z.z21 - 1.0), 1e-14 * scale);
  }
}

TEST(TransferMatrix, ThinLayerStoresItsHeatCapacity) {
  // A layer much thinner than its penetration depth: z21 ≈ −iωρcd.
  const double d = 1e-4, rho = 2000, c = 900, period = 86400;
  const TransferMatrix z = homogeneous_layer_transfer(d, 1.0, rho, c, period);
  const double omega = 2 * M_PI / period;
  // The depth here is about 0.124 m, so the first neglected term is about 2.2e-7 of the value,
  // inside the 1e-6 bound. A tenfold thicker layer would fail.
  expect_near(Complexd(0, -omega * rho * c * d), z.z21, 1e-6);
  expect_near(-d / 1.0, z.z12, 1e-6);
}

TEST(AdmittanceMatrix, TransferAndBackAgain) {
  const TransferMatrix z = wall_transfer(kWall, 86400);
  const TransferMatrix back = transfer(admittance(z));
  expect_near(z.z11, back.z11, 1e-12);
  expect_near(z.z12, back.z12, 1e-12);
  expect_near(z.z21, back.z21, 1e-12);
  expect_near(z.z22, back.z22, 1e-12);
}

TEST(AdmittanceMatrix, SurfaceResistancesAsLayersOfTheTransferMatrix) {
  // Series resistances in admittance form agree with resistance layers on
  // both sides of the transfer matrix, and taking them out restores the wall.
  for (const double period : {0.0, 3600.0, 86400.0, 604800.0}) {
    SCOPED_TRACE(period);
    const TransferMatrix z = wall_transfer(kWall, period);
    const AdmittanceMatrix surface_to_surface = admittance(z);
    // The product runs from side 2 on the left to side 1 on the right, so 0.13 stands last here
    // but first in the call below.
    const AdmittanceMatrix expected = admittance(resistance_transfer(0.04) * z * resistance_transfer(0.13));
    const AdmittanceMatrix environment = with_surface_resistances(surface_to_surface, 0.13, 0.04);
    expect_near(expected, environment, 1e-12);
    expect_near(surface_to_surface, without_surface_resistances(environment, 0.13, 0.04), 1e-12);
  }
}

TEST(AdmittanceMatrix, ReversedWallSwapsTheSides) {
  const std::vector<Layer> reversed_wall(kWall.rbegin(), kWall.rend());
  expect_near(reversed(admittance(wall_transfer(kWall, 86400))), admittance(wall_transfer(reversed_wall, 86400)),
              1e-12);
}

TEST(AdmittanceMatrix, ThickLayerKeepsItsSurfaceAdmittance) {
  // Ten penetration depths: the far side barely answers, and the near side
  // sees a semi-infinite solid, y11 = λ(1 + i)/δ.
  const double lambda = 2.0, rho = 2400, c = 1000, period = 3600;
  const double depth = std::sqrt(lambda * period / (M_PI * rho * c));
  const AdmittanceMatrix y = admittance(homogeneous_layer_transfer(10 * depth, lambda, rho, c, period));
  // At ten depths the deviation from the semi-infinite solid is about 2e^(-20) ≈ 4e-9, just inside
  // the bound.
  expect_near(Complexd(lambda / depth, lambda / depth), y.y11, 1e-8);
  EXPECT_LT(std::abs(y.y12), 1e-3 * std::abs(y.y11));
  const AdmittanceMatrix environment = with_surface_resistances(y, 0.13, 0.13);
  EXPECT_TRUE(std::isfinite(environment.y12.real()) && std::isfinite(environment.y12.imag()));
}

ScaledTransferMatrix scaled_wall_transfer(const std::vector<Layer>& layers, double period_s) {
  ScaledTransferMatrix z{resistance_transfer(0), 0.0};
  for (const Layer& layer : layers) z = scaled_layer_transfer(layer.d, layer.lambda, layer.rho, layer.c, period_s) * z;
  return z;
}

TEST(ScaledTransferMatrix, GivesThePlainAdmittancesOfAnOrdinaryWall) {
  for (const double period : {0.0, 3600.0, 86400.0, 604800.0}) {
    SCOPED_TRACE(period);
    expect_near(admittance(wall_transfer(kWall, period)), admittance(scaled_wall_transfer(kWall, period)), 1e-13);
  }
}

TEST(ScaledTransferMatrix, StaysFiniteWhereThePlainMatrixOverflows) {
  // One metre of wood at 30 s and the brick wall at 1 s: kd reaches
  // thousands, the plain cosh overflows; the scaled form leaves the faces
  // a semi-infinite solid, y11 = y22 = λ(1 + i)/δ, and the far side no
  // answer at all.
  struct Case {
    std::vector<Layer> layers;
    double period_s;
  };
  const std::vector<Case> cases = {
      {{{1.0, 0.13, 500, 1600}}, 30},
      {{{0.015, 0.7, 1400, 1000}, {0.335, 0.45, 1600, 1000}, {0.015, 0.7, 1400, 1000}}, 1},
      {{{0.015, 0.7, 1400, 1000}, {0.335, 0.45, 1600, 1000}, {0.015, 0.7, 1400, 1000}}, 2},
  };
  for (const Case& wall : cases) {
    SCOPED_TRACE(wall.period_s);
    const AdmittanceMatrix plain = admittance(wall_transfer(wall.layers, wall.period_s));
    // Proves that the case really overflows: the thickest layers span about 803, 1120 and 792
    // depths, and a double ends near e^709.
    EXPECT_FALSE(std::isfinite(std::abs(plain.y11)) && std::isfinite(std::abs(plain.y12)));
    const AdmittanceMatrix y = admittance(scaled_wall_transfer(wall.layers, wall.period_s));
    // Only the outer layer counts: even at 2 s the 0.015 m layer is about 27 depths thick, which
    // hides everything behind it at 1e-12.
    auto semi_infinite = [&](const Layer& l) {
      const double depth = std::sqrt(l.lambda * wall.period_s / (M_PI * l.rho * l.c));
      return Complexd(l.lambda / depth, l.lambda / depth);
    };
    expect_near(semi_infinite(wall.layers.front()), y.y11, 1e-12);
    expect_near(semi_infinite(wall.layers.back()), y.y22, 1e-12);
    // Exact zero is right: e^(-803) lies below the smallest double, about e^(-744).
    EXPECT_EQ(0.0, std::abs(y.y12));
    const AdmittanceMatrix environment = with_surface_resistances(y, 0.13, 0.13);
    EXPECT_TRUE(std::isfinite(std::abs(environment.y11)) && std::isfinite(std::abs(environment.y22)));
    EXPECT_EQ(0.0, std::abs(environment.y12));
  }
}

}  // namespace
}  // namespace heatcap::dynamic
