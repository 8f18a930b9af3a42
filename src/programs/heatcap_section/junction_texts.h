#pragma once

#include <array>
#include <optional>
#include <string>

#include "section/junction_calculation.h"
#include "section_description/junction_description.h"
#include "svg/section_picture.h"
#include "svg/slice_picture.h"

namespace heatcap::section_program {

/// The console report of a junction: the grids, the coupling
/// coefficients with their estimated errors, the flows at the stated
/// temperatures, ψ with its flanks, the surface temperatures, and whether
/// the refinement reached its tolerances.
std::string junction_text(const std::string& file, const section::JunctionDescription& d,
                          const section::JunctionResults& results);

/// coupling.csv: per period and ordered pair the coupling coefficient
/// L_ij = −F_ij (i ≠ j) and L_ii = F_ii, F the flows from i into the body
/// per K of amplitude in j, W/(m·K), with its estimated error.
std::string coupling_csv(const section::JunctionDescription& d, const section::JunctionResults& results);

/// psi.csv: per period and pair with flanks, ψ and its estimated error; in
/// three dimensions chi.csv, χ of the steady state.
std::string psi_csv(const section::JunctionDescription& d, const section::JunctionResults& results);

/// surface.csv: per environment its lowest and highest surface temperature,
/// where, the weighting factors by environment, and fRsi of the lowest.
std::string surface_csv(const section::JunctionDescription& d, const section::JunctionResults& results);

svg::SectionPictureInput junction_picture(const std::string& file, const section::JunctionDescription& d,
                                          const section::JunctionCheck& check, const section::JunctionResults& results);

/// The picture of a three-dimensional junction: three slices through the
/// lowest surface temperature of the rooms (or slice_at), each environment's
/// lowest marked, the steady heat flows under the title.
svg::SlicePictureInput junction_slices(const std::string& file, const section::JunctionDescription& d,
                                       const section::JunctionResults& results,
                                       const std::optional<std::array<double, 3>>& slice_at);

}  // namespace heatcap::section_program
