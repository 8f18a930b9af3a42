/*
 * Holds cavity_resistance, and the reduction of other shapes to a rectangle, to published,
 * tabulated and hand-worked numbers. The first tests compare whole results: conductivities of
 * rectangular cavities in both models, then resistances of wide air layers. The next ones read a
 * single coefficient, convection or radiation, from the result at chosen dimensions and
 * conditions. The rest cover rejected input, whose messages must match word for word, and cavities
 * given by area and bounding box. Where a result's fields are read, ok() is asserted first.
 */
#include "cavities/air_cavity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace heatcap::cavities {
namespace {

/// True when value, rounded to the given number of decimals, reads as expected.
::testing::AssertionResult reads_as(double value, double expected, int decimals) {
  // For 2 decimals the half unit is 0.005, so 0.114 reads as 0.11 and 0.116 does not. The factor 1
  // + 1e-9 lets a value on the edge itself pass despite rounding in the subtraction.
  const double half_unit = 0.5 * std::pow(10.0, -decimals);
  if (std::fabs(value - expected) <= half_unit * (1 + 1e-9)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << value << " does not read as " << expected << " to " << decimals
                                       << " decimals";
}

// decimals is the number of digits the published values carry, and it sets how closely both models
// are compared: 0.1094 at 4 decimals accepts 0.10935 to 0.10945.
struct ReferenceCavity {
  double d_mm, b_mm;
  double lambda_iso6946, lambda_iso10077_2;  // W/(m·K)
  int decimals;
};

// Published equivalent conductivities at ε 0.9 on both faces, T_m 283.15 K,
// ΔT 10 K and horizontal heat flow. 20 × 100 and 40 × 15 need the convection
// 0.73 ΔT^(1/3) in both models (1.25 W/(m²K) gives 0.1029, 0.1575 and 0.1017,
// 0.1495); 5 × 200 needs ISO 6946's air-layer form from b ≥ 10 d on (the
// small-space form gives 0.04585).
const ReferenceCavity kReferenceCavities[] = {
    {10, 10, 0.05646, 0.05479, 5}, {10, 50, 0.06397, 0.06333, 5}, {20, 100, 0.1094, 0.1081, 4},
    {40, 15, 0.1704, 0.1624, 4},   {5, 200, 0.04606, 0.04580, 5},
};

// No conditions are passed, so this test also depends on the defaults being the ones the published
// values were calculated for. Changing a default breaks it even if the formulas stay the same.
TEST(CavityResistance, PublishedConductivitiesOfBothModels) {
  for (const ReferenceCavity& c : kReferenceCavities) {
    SCOPED_TRACE(std::to_string(c.d_mm) + " x " + std::to_string(c.b_mm) + " mm");
    const auto iso6946 = cavity_resistance(Model::iso6946, c.d_mm / 1000, c.b_mm / 1000);
    ASSERT_TRUE(iso6946.ok()) << iso6946.problem().message;
    EXPECT_TRUE(reads_as(iso6946->conductivity_W_per_mK, c.lambda_iso6946, c.decimals));
    // Ties the two fields together: conductivity is thickness over resistance, so 0.05646 at 10 mm
    // goes with about 0.177 m²K/W.
    EXPECT_DOUBLE_EQ(iso6946->conductivity_W_per_mK, c.d_mm / 1000 / iso6946->resistance_m2K_per_W);
    const auto iso10077 = cavity_resistance(Model::iso10077_2, c.d_mm / 1000, c.b_mm / 1000);
    ASSERT_TRUE(iso10077.ok()) << iso10077.problem().message;
    EXPECT_TRUE(reads_as(iso10077->conductivity_W_per_mK, c.lambda_iso10077_2, c.decimals));
  }
}

// Entry k of the resistances belongs to entry k of kLayerThicknesses_mm. A row with too few values
// still compiles and is filled with zeros, so a new thickness needs a value in each row and a new
// bound in the test's loop.
struct AirLayerRow {
  HeatFlow flow;
  const char* name;
  double resistance_m2K_per_W[8];
};

// ISO 6946's unventilated air layers, R in m²K/W for the thicknesses below.
// The column d = 0 (R = 0) is the limit of a vanishing layer: d itself must
// be positive, and a layer of 0.1 mm already reads as 0.00.
const double kLayerThicknesses_mm[8] = {5, 7, 10, 15, 25, 50, 100, 300};
const AirLayerRow kAirLayers[] = {
    {HeatFlow::horizontal, "horizontal", {0.11, 0.13, 0.15, 0.17, 0.18, 0.18, 0.18, 0.18}},
    {HeatFlow::upward, "upward", {0.11, 0.13, 0.15, 0.16, 0.16, 0.16, 0.16, 0.16}},
    {HeatFlow::downward, "downward", {0.11, 0.13, 0.15, 0.17, 0.19, 0.21, 0.22, 0.23}},
};

// The table rule has to be chosen explicitly, since the default cavity rule is rejected for upward
// flow, as ProblemsNameTheValue checks.
TEST(CavityResistance, TableOfUnventilatedAirLayers) {
  // Even the thickest layer, 0.3 m, is over 300 times wider than thick, far beyond the factor 10
  // at which the air-layer form begins.
  const double wide_m = 100;  // b ≫ d: the air-layer form
  for (const AirLayerRow& row : kAirLayers) {
    SCOPED_TRACE(row.name);
    CavityConditions conditions;
    conditions.flow = row.flow;
    conditions.convection = Convection::table;
    for (int k = 0; k < 8; ++k) {
      SCOPED_TRACE(std::to_string(kLayerThicknesses_mm[k]) + " mm");
      const auto layer = cavity_resistance(Model::iso6946, kLayerThicknesses_mm[k] / 1000, wide_m, conditions);
      ASSERT_TRUE(layer.ok()) << layer.problem().message;
      EXPECT_TRUE(reads_as(layer->resistance_m2K_per_W, row.resistance_m2K_per_W[k], 2));
    }
    // Conduction alone gives 0.025 / 0.0001 = 250 W/(m²K), so R is at most 0.004 and stays under
    // the half unit of 0.005.
    const auto thin = cavity_resistance(Model::iso6946, 0.0001, wide_m, conditions);
    ASSERT_TRUE(thin.ok()) << thin.problem().message;
    EXPECT_TRUE(reads_as(thin->resistance_m2K_per_W, 0.0, 2));
  }
}

// what labels the case in a failure; the expected coefficient is worked out independently of the
// code, to four decimals at most.
struct ConvectionCase {
  const char* what;
  Model model;
  double d_m, b_m, delta_t_K;
  double convection_W_per_m2K;  // by hand
};

// The expected value is the larger of conduction, 0.025 / d, and 0.73 ∛ΔT, except in the first
// case, where the narrow width rules convection out. The first three cases bracket that width
// limit and show that it belongs to one model only.
const ConvectionCase kConvectionCases[] = {
    // 0.025 / 0.04 = 0.625 < 0.73 ∛10 = 1.5727.
    {"10077-2, narrower than 5 mm: conduction alone", Model::iso10077_2, 0.04, 0.0049, 10, 0.625},
    {"10077-2, 5 mm wide: convection", Model::iso10077_2, 0.04, 0.005, 10, 1.5727},
    {"6946, 4.9 mm wide: convection", Model::iso6946, 0.04, 0.0049, 10, 1.5727},
    {"no temperature difference: conduction", Model::iso6946, 0.04, 0.04, 0, 0.625},
    {"80 K: 0.73 times 4.3089", Model::iso6946, 0.04, 0.04, 80, 3.1455},
    {"thin cavity: conduction exceeds convection", Model::iso6946, 0.01, 0.04, 10, 2.5},
};

// Looks at the convective part alone, so an error in radiation cannot hide or cause a failure
// here. The tolerance 5e-5 is half a unit of the fourth decimal, the precision of the hand values.
TEST(CavityResistance, ConvectiveCoefficient) {
  for (const ConvectionCase& c : kConvectionCases) {
    SCOPED_TRACE(c.what);
    CavityConditions conditions;
    conditions.temperature_difference_K = c.delta_t_K;
    const auto cavity = cavity_resistance(c.model, c.d_m, c.b_m, conditions);
    ASSERT_TRUE(cavity.ok()) << cavity.problem().message;
    EXPECT_NEAR(cavity->convection_W_per_m2K, c.convection_W_per_m2K, 5e-5);
  }
}

// Checks both sides of the switch at b = 10 d: the limit itself already belongs to the air-layer
// form.
TEST(CavityResistance, AirLayerFormFromTenTimesTheDepthOn) {
  const double d_m = 0.01;
  const auto wide = cavity_resistance(Model::iso6946, d_m, 1000 * d_m);
  const auto at_ten = cavity_resistance(Model::iso6946, d_m, 10 * d_m);
  // 10 d is 0.1 m, so this width is just 0.1 mm short of the switch.
  const auto below_ten = cavity_resistance(Model::iso6946, d_m, 0.0999);
  ASSERT_TRUE(wide.ok() && at_ten.ok() && below_ten.ok());
  // Exact equality is meant: in the air-layer form the width has no part in the radiation, so 0.1
  // m and 10 m must give the same double.
  EXPECT_EQ(at_ten->radiation_W_per_m2K, wide->radiation_W_per_m2K);
  // The small-space form sees the side walls: less radiation than the layer.
  EXPECT_LT(below_ten->radiation_W_per_m2K, wide->radiation_W_per_m2K - 0.01);
}

TEST(CavityResistance, BlackFacesOfAWideCavityRadiateAsBlackBodies) {
  // ε = 1 and F → 1: h_r = 4σT_m³ in both models, here at 300 K: 6.1236 W/(m²K).
  CavityConditions conditions;
  // Both faces have to be set, because the default emissivity is 0.9 on each.
  conditions.emissivity_1 = 1;
  conditions.emissivity_2 = 1;
  conditions.mean_temperature_K = 300;
  for (const Model model : {Model::iso6946, Model::iso10077_2}) {
    // The cavity is a million times wider than deep, so what the side walls still take away is far
    // below the tolerance.
    const auto cavity = cavity_resistance(model, 0.001, 1000, conditions);
    ASSERT_TRUE(cavity.ok()) << cavity.problem().message;
    EXPECT_NEAR(cavity->radiation_W_per_m2K, 6.1236, 5e-5);
  }
}

// Starts from a valid 10 mm square, so a case has to spoil just one value and its message can have
// only one cause.
struct BadCavity {
  double d_m = 0.01, b_m = 0.01;
  CavityConditions conditions;
  std::string message;
};

// Builds conditions that differ from the defaults in what change sets. A plain function pointer
// accepts only lambdas without captures, so the cases below write out quiet_NaN() and infinity()
// instead of using the local nan and inf.
CavityConditions with(void (*change)(CavityConditions&)) {
  CavityConditions conditions;
  change(conditions);
  return conditions;
}

// NaN and infinity must be reported as not finite, not as failing the range, although NaN also
// fails a test for being positive.
TEST(CavityResistance, ProblemsNameTheValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const BadCavity cases[] = {
      {0, 0.01, {}, "the cavity's dimension along the heat flow d, 0 m, is not positive"},
      {-0.01, 0.01, {}, "the cavity's dimension along the heat flow d, -0.01 m, is not positive"},
      {nan, 0.01, {}, "the cavity's dimension along the heat flow d, nan m, is not a finite number"},
      {0.01, 0, {}, "the cavity's dimension across the heat flow b, 0 m, is not positive"},
      {0.01, inf, {}, "the cavity's dimension across the heat flow b, inf m, is not a finite number"},
      {0.01, 0.01, with([](CavityConditions& c) { c.emissivity_1 = 0; }),
       "the emissivity of the cavity's first face, 0, is not in (0, 1]"},
      {0.01, 0.01, with([](CavityConditions& c) { c.emissivity_2 = 1.05; }),
       "the emissivity of the cavity's second face, 1.05, is not in (0, 1]"},
      {0.01, 0.01, with([](CavityConditions& c) { c.emissivity_2 = std::numeric_limits<double>::quiet_NaN(); }),
       "the emissivity of the cavity's second face, nan, is not a finite number"},
      {0.01, 0.01, with([](CavityConditions& c) { c.mean_temperature_K = 0; }),
       "the cavity's mean temperature, 0 K, is not positive"},
      {0.01, 0.01, with([](CavityConditions& c) { c.temperature_difference_K = -1; }),
       "the temperature difference across the cavity, -1 K, is negative"},
      {0.01, 0.01,
       with([](CavityConditions& c) { c.temperature_difference_K = std::numeric_limits<double>::infinity(); }),
       "the temperature difference across the cavity, inf K, is not a finite number"},
      {0.01, 0.01, with([](CavityConditions& c) { c.flow = HeatFlow::upward; }),
       "the cavity rule of convection, 0.73 ΔT^(1/3), holds for horizontal heat flow only; take the table rule "
       "for heat flowing up or down"},
  };
  // Both models must reject a case with the same text, so the wording cannot depend on the model.
  for (const BadCavity& c : cases) {
    for (const Model model : {Model::iso6946, Model::iso10077_2}) {
      const auto cavity = cavity_resistance(model, c.d_m, c.b_m, c.conditions);
      // ASSERT ends the whole test at the first input wrongly accepted, before problem() is read
      // from a successful result.
      ASSERT_FALSE(cavity.ok()) << c.message;
      EXPECT_EQ(cavity.problem().message, c.message);
      EXPECT_EQ(cavity.problem().kind, Problem::Kind::bad_input);
    }
  }
}

// With area 600 mm² and aspect 0.5, b is the root of 600 / 0.5, about 34.64 mm, and d is half of
// it, 17.32 mm.
TEST(EquivalentRectangle, KeepsTheAreaAndTheAspectOfTheBox) {
  // An L of 600 mm² in a box 20 mm along the flow and 40 mm across.
  const auto l_shape = equivalent_rectangle(600e-6, 0.02, 0.04);
  ASSERT_TRUE(l_shape.ok()) << l_shape.problem().message;
  EXPECT_NEAR(l_shape->d_m * l_shape->b_m, 600e-6, 1e-18);
  EXPECT_NEAR(l_shape->d_m / l_shape->b_m, 0.5, 1e-15);

  // A cavity that fills its box is the box.
  const auto full = equivalent_cavity(Model::iso6946, 0.04 * 0.015, 0.04, 0.015);
  // The reference goes straight to cavity_resistance, without the detour through area and aspect.
  const auto box = cavity_resistance(Model::iso6946, 0.04, 0.015);
  ASSERT_TRUE(full.ok() && box.ok());
  EXPECT_NEAR(full->rectangle.d_m, 0.04, 1e-15);
  EXPECT_NEAR(full->rectangle.b_m, 0.015, 1e-15);
  EXPECT_NEAR(full->resistance.conductivity_W_per_mK, box->conductivity_W_per_mK, 1e-12);
}

// The outlines go in through equivalent_cavity, so a problem with the area or the box must surface
// from the combined call.
TEST(EquivalentRectangle, ProblemsNameTheValue) {
  struct Case {
    double area_m2, d_box_m, b_box_m;
    const char* message;
  };
  // In the last case each value is valid alone; only together do they fail, as the box holds
  // 0.0008 m² and the area is 0.001 m².
  const Case cases[] = {
      {0, 0.02, 0.04, "the cavity's area, 0 m², is not positive"},
      {1e-4, -0.02, 0.04, "the cavity's extent along the heat flow, -0.02 m, is not positive"},
      {1e-4, 0.02, 0, "the cavity's extent across the heat flow, 0 m, is not positive"},
      {1e-3, 0.02, 0.04, "the cavity's area, 0.001 m², exceeds its bounding box of 0.02 m by 0.04 m"},
  };
  for (const Case& c : cases) {
    const auto cavity = equivalent_cavity(Model::iso10077_2, c.area_m2, c.d_box_m, c.b_box_m);
    ASSERT_FALSE(cavity.ok()) << c.message;
    EXPECT_EQ(cavity.problem().message, c.message);
  }
}

}  // namespace
}  // namespace heatcap::cavities
