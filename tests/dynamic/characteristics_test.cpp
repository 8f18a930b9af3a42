#include "dynamic/characteristics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/published_wall.h"
#include "support/wall_matrices.h"
#include "thermal/c_equ_s.h"

namespace heatcap::dynamic {
namespace {

using walls::surface_to_surface;

TEST(DynamicCharacteristics, PublishedValuesOfAnExternalWall) {
  // Inside (side 1) first; Rsi 0.13, Rse 0.04; one day.
  const std::vector<walls::Layer> wall = walls::published_external_wall();
  const double u = thermal_transmittance(surface_to_surface(wall, 0), 0.13, 0.04);
  walls::expect_published_day_values(dynamic_characteristics(surface_to_surface(wall, 86400), 86400, u, 0.13, 0.04));
}

TEST(DynamicCharacteristics, SteadyStateTransmittanceIsTheInverseTotalResistance) {
  const AdmittanceMatrix steady = surface_to_surface({{0.24, 0.8, 1800, 1000}}, 0);
  EXPECT_NEAR(1 / (0.13 + 0.3 + 0.04), thermal_transmittance(steady, 0.13, 0.04), 1e-14);
}

TEST(DynamicCharacteristics, EffectiveCapacityOfAHomogeneousLayerFollowsItsClosedForm) {
  // The mean areal heat capacity from surface to surface is the capacity
  // that the equivalent layer of the product declaration reproduces.
  struct Case {
    double d, lambda, rho, c, period;
  };
  for (const Case& layer : {Case{0.3, 0.2, 800, 900, 86400}, Case{0.24, 0.5, 1400, 850, 3600},
                            Case{0.365, 0.1, 800, 1000, 604800}, Case{0.402, 0.069, 1321, 1500, 3600}}) {
    SCOPED_TRACE(layer.d);
    const DynamicCharacteristics result = dynamic_characteristics(
        surface_to_surface({{layer.d, layer.lambda, layer.rho, layer.c}}, layer.period), layer.period, 1.0, 0.13, 0.13);
    const double depth = std::sqrt(layer.lambda * layer.period / (M_PI * layer.rho * layer.c));
    const double expected = layer_areal_heat_capacity(layer.d / depth, layer.d, layer.lambda, layer.period);
    EXPECT_NEAR(expected, result.effective_kappa, 1e-9 * expected);
  }
}

TEST(DynamicCharacteristics, WithoutSurfaceResistancesBothViewsAgree) {
  const AdmittanceMatrix y = surface_to_surface({{0.2, 1.0, 2000, 1000}}, 86400);
  const DynamicCharacteristics result = dynamic_characteristics(y, 86400, 1.0, 0, 0);
  EXPECT_NEAR(result.effective_kappa, (result.kappa1 + result.kappa2) / 2, 1e-9 * result.effective_kappa);
  EXPECT_NEAR(result.kappa1, result.kappa2, 1e-9 * result.kappa1);  // a symmetric layer
}

TEST(DynamicCharacteristics, TimeShiftsOfAPlainResistanceAndOfAHeavyWall) {
  // A resistance answers at once; a heavy wall delays the flow by more than
  // half a period, which the delay shows as such rather than as a lead.
  const AdmittanceMatrix resistance = surface_to_surface({{0.01, 1e-3, 1e-6, 1e-6}}, 86400);
  const DynamicCharacteristics light = dynamic_characteristics(resistance, 86400, 0.1, 0.13, 0.04);
  EXPECT_NEAR(0, light.transmittance_delay_s, 1.0);
  EXPECT_NEAR(0, light.admittance1_lead_s, 1.0);

  const AdmittanceMatrix heavy = surface_to_surface({{0.6, 1.5, 2400, 1000}}, 86400);
  const DynamicCharacteristics massive = dynamic_characteristics(heavy, 86400, 1.0, 0.13, 0.04);
  EXPECT_GT(massive.transmittance_delay_s, 43200);
  EXPECT_LT(massive.transmittance_delay_s, 86400);
  EXPECT_GT(massive.admittance1_lead_s, 0);
}

}  // namespace
}  // namespace heatcap::dynamic
