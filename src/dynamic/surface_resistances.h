#pragma once

namespace heatcap::dynamic {

/// The surface resistances of side 1 and side 2 of a component, m²·K/W:
/// what lies between each surface and its environment. 0 puts the
/// environment's temperature on the surface itself.
struct SurfaceResistances {
  double side1_m2K_per_W = 0;
  double side2_m2K_per_W = 0;
};

}  // namespace heatcap::dynamic
