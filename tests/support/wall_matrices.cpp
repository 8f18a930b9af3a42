/*
 * Turns layered walls into the matrices that tests feed to the programs. surface_to_surface chains
 * the layers' transfer matrices into one admittance matrix, and section_matrix adds the included
 * resistances and the area. wall_set keeps the results in memory while lay_wall_folder writes them
 * as files; both go through section_matrix, so the two forms describe the same wall.
 */
#include "support/wall_matrices.h"

#include <fstream>
#include <string>

#include "formats/matrix_file.h"
#include "formats/section_conductances.h"

namespace heatcap::walls {

std::vector<Layer> published_external_wall() {
  return {{0.015, 0.6, 1500, 1000}, {0.12, 0.035, 70, 1030}, {0.2, 0.53, 1000, 840}, {0.015, 0.9, 1800, 1000}};
}

dynamic::AdmittanceMatrix surface_to_surface(const std::vector<Layer>& layers, double period_s) {
  // A zero resistance changes neither temperature nor flow, which makes it the neutral start of
  // the product.
  dynamic::TransferMatrix z = dynamic::resistance_transfer(0);
  for (const Layer& layer : layers) {
    // Each further layer multiplies from the left, so three layers give Z3 · Z2 · Z1. Matrix
    // products do not commute: the order decides which side is side 1.
    z = dynamic::homogeneous_layer_transfer(layer.d, layer.lambda, layer.rho, layer.c, period_s) * z;
  }
  return dynamic::admittance(z);
}

CondMatrix section_matrix(const std::vector<Layer>& layers, double period_s, const SectionFiles& files) {
  return section_conductances(
      dynamic::with_surface_resistances(surface_to_surface(layers, period_s), files.included_rs1, files.included_rs2),
      files.area_m2);
}

MatrixSet wall_set(const std::vector<Layer>& layers, const std::vector<std::int32_t>& periods_s,
                   const SectionFiles& files) {
  MatrixSet set;
  for (const std::int32_t period : periods_s) {
    set.entries.push_back({period, std::to_string(period) + ".ILW", section_matrix(layers, period, files)});
  }
  return set;
}

void lay_wall_folder(const std::filesystem::path& folder, const std::vector<Layer>& layers,
                     const std::vector<std::int32_t>& periods_s, const SectionFiles& files) {
  std::filesystem::create_directories(folder);
  std::ofstream list(folder / "PERIODS", std::ios::binary);
  list << "Perioden\n";
  for (const std::int32_t period : periods_s) {
    list << period << "\n";
    const auto bytes = encode_matrix(section_matrix(layers, period, files));
    // The temporary stream closes at the end of the statement, before the next period is begun.
    std::ofstream(folder / (std::to_string(period) + ".ILW"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace heatcap::walls
