#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "dynamic/two_port.h"
#include "formats/matrix_set.h"
#include "thermal/cond_matrix.h"

namespace heatcap::walls {

/// A homogeneous layer: thickness m, conductivity W/(m·K), density kg/m³,
/// specific heat J/(kg·K).
struct Layer {
  double d, lambda, rho, c;
};

/// The published external wall of the transfer-matrix standard, inside
/// (side 1) first: plaster, insulation, hollow brick, plaster.
std::vector<Layer> published_external_wall();

/// What the matrix files of a wall include and for which section.
struct SectionFiles {
  double included_rs1 = 0, included_rs2 = 0;  // m²·K/W
  double area_m2 = 1;                         // width · length
};

/// The layers' admittance matrix from surface to surface at the period (s;
/// 0: steady state), side 1 at the first layer.
dynamic::AdmittanceMatrix surface_to_surface(const std::vector<Layer>& layers, double period_s);

/// The matrix file contents of the wall: the included resistances in series,
/// whole section, flows counted out of the component.
CondMatrix section_matrix(const std::vector<Layer>& layers, double period_s, const SectionFiles& files);

/// The set of the wall for a period list (the steady state first), each
/// entry's source named "<seconds>.ILW".
MatrixSet wall_set(const std::vector<Layer>& layers, const std::vector<std::int32_t>& periods_s,
                   const SectionFiles& files);

/// Writes PERIODS and one .ILW per period of the wall into `folder`, the
/// files heatcap and heatcap-dyn read.
void lay_wall_folder(const std::filesystem::path& folder, const std::vector<Layer>& layers,
                     const std::vector<std::int32_t>& periods_s, const SectionFiles& files);

}  // namespace heatcap::walls
