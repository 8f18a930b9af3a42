#pragma once

namespace heatcap {

/// The equivalent homogeneous layer as the product declaration and the
/// equivalent layer block print it: heat capacities in kJ, each formed in
/// double and rounded once to a single.
struct LayerDeclaration {
  float thickness;      // m
  float lambda;         // W/(m K)
  float density;        // kg/m3
  float c_kj;           // c / 1000, kJ/(kg K)
  float volumetric_kj;  // (c * density) / 1000, kJ/(m3 K)
  float kappa_kj;       // kappa / 1000, kJ/(m2 K)
};

/// From the layer's thickness (m), conductivity (W/(m K)), density (kg/m3),
/// specific heat capacity c (J/(kg K)) and areal heat capacity kappa
/// (J/(m2 K)).
LayerDeclaration declare_layer(float thickness, float lambda, float density, float c, float kappa);

}  // namespace heatcap
