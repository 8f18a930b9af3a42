#pragma once

#include <string>

#include "formats/folder_description.h"
#include "section/section_calculation.h"
#include "section_description/description.h"

namespace heatcap::section_program {

/// What the output folder of a run holds, for its folder.json: the
/// description file as given, the section's size and mean density, how its
/// matrices were made and the surface resistances they include.
FolderDescription folder_of_run(const std::string& file, const section::SectionDescription& description,
                                const section::CalculationSettings& settings,
                                const section::CalculationResults& results, double mean_density_kg_per_m3);

}  // namespace heatcap::section_program
