#include "section/layered_wall.h"

#include <cmath>

namespace heatcap::section {
namespace {

bool finite(const dynamic::AdmittanceMatrix& y) {
  for (const dynamic::Complexd& z : {y.y11, y.y12, y.y22}) {
    if (!std::isfinite(z.real()) || !std::isfinite(z.imag())) return false;
  }
  return true;
}

/// The same product in the scaled form, for walls so thick for the period
/// that the plain matrices overflow.
dynamic::AdmittanceMatrix scaled_layered_admittance(const SectionDescription& description, double period_s) {
  dynamic::ScaledTransferMatrix z{dynamic::resistance_transfer(0), 0.0};
  for (const Layer& layer : description.background_layers()) {
    const Material& m = description.materials[static_cast<std::size_t>(layer.material)];
    z = dynamic::scaled_layer_transfer(layer.thickness_m, m.conductivity_W_per_mK, m.density_kg_per_m3,
                                       m.specific_heat_J_per_kgK, period_s) *
        z;
  }
  return dynamic::admittance(z);
}

}  // namespace

dynamic::AdmittanceMatrix layered_admittance(const SectionDescription& description, double period_s) {
  dynamic::TransferMatrix z = dynamic::resistance_transfer(0);
  for (const Layer& layer : description.background_layers()) {
    const Material& m = description.materials[static_cast<std::size_t>(layer.material)];
    z = dynamic::homogeneous_layer_transfer(layer.thickness_m, m.conductivity_W_per_mK, m.density_kg_per_m3,
                                            m.specific_heat_J_per_kgK, period_s) *
        z;
  }
  const dynamic::AdmittanceMatrix plain = dynamic::admittance(z);
  // Where the plain product stays finite it is kept as it is.
  return finite(plain) ? plain : scaled_layered_admittance(description, period_s);
}

}  // namespace heatcap::section
