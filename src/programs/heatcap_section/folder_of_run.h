#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "formats/folder_description.h"
#include "programs/heatcap_section/options.h"
#include "section/junction_calculation.h"
#include "section/section_calculation.h"
#include "section_description/description.h"

namespace heatcap::section_program {

/// What the output folder of a run holds, for its folder.json: the
/// description file as given, the section's size and mean density, how its
/// matrices were made and the surface resistances they include.
FolderDescription folder_of_run(const std::string& file, const section::SectionDescription& description,
                                const section::CalculationSettings& settings,
                                const section::CalculationResults& results, double mean_density_kg_per_m3);

/// The estimated error of a grid's matrices as folder.json says it.
FolderAccuracy folder_accuracy(const section::GridAccuracy& accuracy);

/// The words folder.json uses for what ended the grids.
std::string_view refinement_end_name(section::RefinementEnd end);
/// The surface resistance between an environment of a junction and its
/// faces: its boundaries' resistances (those of the flows) averaged over
/// the faces on them by length, m²K/W.
double junction_surface_resistance(const section::JunctionDescription& description, const section::JunctionCheck& check,
                                   int environment);

/// What the heatcap folder of a junction of two environments holds, for
/// its folder.json: the matrices per m of the first environment's faces
/// (the width), the body's area over that length as the thickness, its
/// mean density, and each environment by its name, its boundary segments
/// and its surface resistance.
FolderDescription junction_folder_of_run(const std::string& file, const section::JunctionDescription& description,
                                         const section::JunctionCheck& check, const std::vector<double>& periods_s);

/// The building situation of an external wall, inside and outside: what the
/// table shows of a layered wall unless --situation says otherwise.
inline constexpr dynamic::SurfaceResistances kDeclarationSituation{0.13, 0.04};

/// The building situation the run's table shows: --situation, else
/// kDeclarationSituation for a layered wall (moving surface resistances is
/// exact there) and the resistances a two-dimensional section is solved
/// with (its matrices hold for those alone). Another situation for a
/// two-dimensional section is a usage problem that says how to solve it.
Result<dynamic::SurfaceResistances> table_situation(const SectionOptions& options,
                                                    const section::SectionDescription& description,
                                                    const section::CalculationSettings& settings);

/// The notes below the table on the surface resistances: what heatcap makes
/// of answers.txt's single one, and how to solve a two-dimensional section
/// for a building situation.
std::vector<std::string> situation_notes(const SectionOptions& options, const section::SectionDescription& description,
                                         const section::CalculationSettings& settings, double answered_rs_m2K_per_W);

}  // namespace heatcap::section_program
