#include "section/layered_wall.h"

namespace heatcap::section {

dynamic::AdmittanceMatrix layered_admittance(const SectionDescription& description, double period_s) {
  dynamic::TransferMatrix z = dynamic::resistance_transfer(0);
  for (const Layer& layer : description.background_layers()) {
    const Material& m = description.materials[static_cast<std::size_t>(layer.material)];
    z = dynamic::homogeneous_layer_transfer(layer.thickness_m, m.conductivity_W_per_mK, m.density_kg_per_m3,
                                            m.specific_heat_J_per_kgK, period_s) *
        z;
  }
  return dynamic::admittance(z);
}

}  // namespace heatcap::section
