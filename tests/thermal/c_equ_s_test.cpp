#include "thermal/c_equ_s.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "text/run_end.h"

namespace heatcap {
namespace {

struct LayerCase {
  const char* what;
  float d, lambda, rho, period, kappa;
  float c;  // the single the iteration ends with
  int steps;
};

// The expected singles and step counts follow the iteration step by step:
// single-precision working values, the Newton-type step xi - F / s and the
// stop rule |xi_new - xi| < 1e-6f. The kappa values are those of the layer
// with c = 1000, 900, 850 and 1200 J/(kg K).
const LayerCase kCases[] = {
    // The start value xi = 3.61801 is the root: one step.
    {"brick, c 1000", 0.3F, 0.2F, 800, 86400, 49197.34375F, 1000.0F, 1},
    // xi 3.61801, 3.43313, 3.43234; c prints as .900 kJ/(kg K).
    {"brick, c 900", 0.3F, 0.2F, 800, 86400, 47341.46484375F, 899.999755859375F, 3},
    // The slope adds the single D, not the unrounded difference of the
    // squares: with the latter c would come out as 849.99988.
    {"brick, c 850", 0.3F, 0.2F, 800, 86400, 46374.77734375F, 849.999755859375F, 3},
    // xi from 2.42163 to 2.23264.
    {"lightweight concrete, c 850", 0.24F, 0.5F, 1400, 86400, 103120.875F, 850.0F, 4},
    // A week: xi rises from 1.36748 to 1.49800.
    {"brick, a week, c 1200", 0.3F, 0.2F, 800, 604800, 131798.28125F, 1199.9999F, 3},
    // xi = 21.6 far beyond the penetration depth, but the start value is the root.
    {"thick layer, c 1000", 0.365F, 0.1F, 800, 7200, 9574.615234375F, 1000.0F, 1},
};

TEST(EquivalentLayer, IterationFromTheLayerOfC1000) {
  for (const LayerCase& l : kCases) {
    float c = -1;
    const EquivalentLayerReport report = C_EQU_S(l.d, l.lambda, l.rho, l.period, l.kappa, c);
    EXPECT_EQ(l.c, c) << l.what;
    EXPECT_EQ(l.steps, report.steps) << l.what;
    EXPECT_FALSE(report.by_bisection) << l.what;
    EXPECT_TRUE(report.solved) << l.what;
  }
}

// kappa = 0 drives xi towards 0 until the single difference of the squares
// is 0 and the step stands still.
TEST(EquivalentLayer, NoStorageGivesAlmostNoCapacity) {
  const float d = 0.3F, lambda = 0.2F, rho = 800, period = 86400, kappa = 0;
  float c = -1;
  const EquivalentLayerReport report = C_EQU_S(d, lambda, rho, period, kappa, c);
  EXPECT_LE(0.0F, c);
  EXPECT_GT(1e-5F, c);  // prints as .000 kJ/(kg K)
  EXPECT_EQ(15, report.steps);
  EXPECT_FALSE(report.by_bisection);
}

// xi of about 15.7 (c = 800 at a period of three hours): the single-precision
// residual no longer resolves the root, the steps never settle, and the
// relation is solved by bisection instead.
TEST(EquivalentLayer, LayerFarBeyondThePenetrationDepthIsSolvedByBisection) {
  const float d = 0.365F, lambda = 0.1F, rho = 800, period = 10800;
  const double pi = 4 * std::atan(1.0);
  const double xi800 = d * std::sqrt(pi * rho * 800 / (static_cast<double>(lambda) * period));
  const double ratio = (std::cosh(xi800) - std::cos(xi800)) / (2 * (std::cosh(xi800) + std::cos(xi800)));
  const float kappa = static_cast<float>(lambda * period * xi800 / (pi * d) * std::sqrt(ratio));
  ASSERT_EQ(10488.4677734375F, kappa);

  float c = -1;
  const EquivalentLayerReport report = C_EQU_S(d, lambda, rho, period, kappa, c);
  EXPECT_TRUE(report.by_bisection);
  EXPECT_TRUE(report.solved);
  EXPECT_EQ(kMaxEquivalentLayerSteps, report.steps);
  EXPECT_NEAR(800.0, c, 0.01);
  const double xi = d * std::sqrt(pi * rho * c / (static_cast<double>(lambda) * period));
  EXPECT_NEAR(kappa, layer_areal_heat_capacity(xi, d, lambda, period), kappa * 0x1p-22);
}

struct ThickWallCase {
  const char* what;
  float d, lambda, rho, period;
  double c;  // J/(kg K) of the wall whose kappa is given
};

// Walls many penetration depths thick (xi above 44): cosh squared of the
// iteration's xi passes the largest single, a fault inside the steps on a
// real layer. They are solved by bisection like steps that never settle.
const ThickWallCase kThickWalls[] = {
    {"40.2 cm, lambda 0.069, rho 1321, 1 h (xi 63.6)", 0.402F, 0.069F, 1321, 3600, 1500},
    {"50 cm, lambda 0.1, rho 1200, 1 h (xi 51.2)", 0.5F, 0.1F, 1200, 3600, 1000},
    {"45 cm, lambda 0.04, rho 400, 1 h (xi 46.0)", 0.45F, 0.04F, 400, 3600, 1200},
    {"25 cm, lambda 0.05, rho 2000, 1 h (xi 41.8, from 46.7 for c 1000)", 0.25F, 0.05F, 2000, 3600, 800},
    {"50 cm, lambda 0.04, rho 2000, 2 h (xi 73.9)", 0.5F, 0.04F, 2000, 7200, 1000},
    {"30 cm, lambda 0.04, rho 1500, 1 h (xi 51.5)", 0.3F, 0.04F, 1500, 3600, 900},
    // The brick layer of c 900 at densities of no material: the same kappa
    // needs a c as much smaller as the density is larger.
    {"brick kappa at rho 160000 (xi 51)", 0.3F, 0.2F, 160000, 86400, 800 * 899.999755859375 / 160000},
    {"brick kappa at rho 39100000 (cosh overflows a double)", 0.3F, 0.2F, 39100000, 86400,
     800 * 899.999755859375 / 39100000},
};

TEST(EquivalentLayer, FaultInsideTheStepsOfAThickWallIsSolvedByBisection) {
  const double pi = 4 * std::atan(1.0);
  for (const ThickWallCase& w : kThickWalls) {
    SCOPED_TRACE(w.what);
    const double xi_of_wall = w.d * std::sqrt(pi * w.rho * w.c / (static_cast<double>(w.lambda) * w.period));
    const float kappa = static_cast<float>(layer_areal_heat_capacity(xi_of_wall, w.d, w.lambda, w.period));
    float c = -1;
    const EquivalentLayerReport report = C_EQU_S(w.d, w.lambda, w.rho, w.period, kappa, c);
    EXPECT_TRUE(report.by_bisection);
    EXPECT_TRUE(report.solved);
    EXPECT_GT(kMaxEquivalentLayerSteps, report.steps) << "the steps ended by a fault, not by their bound";
    EXPECT_NEAR(w.c, c, w.c * 1e-6);
  }
}

// Homogeneous walls of 15 to 50 cm, lambda 0.04 to 0.4, rho 300 to 2000 and
// c 800 to 1500 at 1 to 4 h: every kappa gives back its c, by the steps or
// by bisection, and none ends the run.
TEST(EquivalentLayer, RandomWallsGiveBackTheirHeatCapacity) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> thickness(0.15, 0.5), conductivity(0.04, 0.4), density(300, 2000),
      heat_capacity(800, 1500);
  std::uniform_int_distribution<int> hours(1, 4);
  const double pi = 4 * std::atan(1.0);
  for (int i = 0; i < 200; ++i) {
    const float d = static_cast<float>(thickness(random)), lambda = static_cast<float>(conductivity(random)),
                rho = static_cast<float>(density(random)), period = 3600.0F * static_cast<float>(hours(random));
    const double c_wall = heat_capacity(random);
    const double xi = d * std::sqrt(pi * rho * c_wall / (static_cast<double>(lambda) * period));
    const float kappa = static_cast<float>(layer_areal_heat_capacity(xi, d, lambda, period));
    float c = -1;
    try {
      C_EQU_S(d, lambda, rho, period, kappa, c);
    } catch (const RunError& error) {
      ADD_FAILURE() << error.letter << error.number << " for xi " << xi;
    }
    EXPECT_NEAR(c_wall, c, c_wall * 1e-6) << "d " << d << " lambda " << lambda << " rho " << rho << " T " << period;
  }
}

TEST(EquivalentLayer, ClosedFormOfTheArealHeatCapacity) {
  // lambda T xi / (pi d) sqrt((cosh xi - cos xi) / (2 (cosh xi + cos xi))),
  // for the brick layer with c = 1000 (xi = 3.6180063896...).
  EXPECT_NEAR(49197.343255766, layer_areal_heat_capacity(3.6180063896017427, 0.3F, 0.2F, 86400), 1e-6);
  // Far beyond the penetration depth the root tends to 1/sqrt(2).
  EXPECT_NEAR(100.0 / std::acos(-1.0) * std::sqrt(0.5) * 50, layer_areal_heat_capacity(50, 1, 1, 100), 1e-9);
  EXPECT_EQ(0.0, layer_areal_heat_capacity(0, 0.3, 0.2, 86400));
}

struct FaultCase {
  const char* what;
  float d, lambda, rho, period, kappa;
  int number;
};

const FaultCase kFaults[] = {
    {"lambda 0", 0.3F, 0.0F, 800, 86400, 47341.46F, 6103},
    {"period 0", 0.3F, 0.2F, 800, 0, 0, 6103},
    {"density 0", 0.3F, 0.2F, 0, 86400, 47341.46F, 6101},  // xi = 0: the first step is 0 / 0
    {"negative lambda", 0.3F, -0.2F, 800, 86400, 47341.46F, 6108},
    {"negative density", 0.3F, 0.2F, -800, 86400, 47341.46F, 6108},
    {"negative period", 0.3F, 0.2F, 800, -86400, 47341.46F, 6108},
};

// Without a layer (no conductivity, period or density, or a negative one)
// the fault report stands, also where it comes from inside the steps.
TEST(EquivalentLayer, FaultsEndTheRunAndLeaveCAlone) {
  for (const FaultCase& f : kFaults) {
    float c = 123;
    try {
      C_EQU_S(f.d, f.lambda, f.rho, f.period, f.kappa, c);
      ADD_FAILURE() << f.what << ": no run-time error";
    } catch (const RunError& error) {
      EXPECT_EQ('M', error.letter) << f.what;
      EXPECT_EQ(f.number, error.number) << f.what;
    }
    EXPECT_EQ(123.0F, c) << f.what;
  }
}

}  // namespace
}  // namespace heatcap
