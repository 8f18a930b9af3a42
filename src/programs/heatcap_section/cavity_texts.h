#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "base/result.h"
#include "files/file_system.h"
#include "grid/grid.h"
#include "programs/heatcap_section/options.h"
#include "section/section_calculation.h"
#include "section_description/description.h"
#include "svg/section_picture.h"

namespace heatcap::section_program {

/// The table of the section's air cavities: where each lies, the d and b
/// its resistance is taken for, the model and its λ_eq. Empty without
/// cavities; with them, a blank line first.
std::string cavity_table_text(const section::SectionDescription& description);

/// A label of λ_eq at the centre of every cavity, for the picture.
std::vector<svg::PictureLabel> cavity_labels(const section::SectionDescription& description);

/// What a preview prints: the section's size, its materials and cavities,
/// its mean density and the grid a run would solve.
std::string preview_text(const std::string& file, const section::SectionDescription& description,
                         const section::GridPlan& plan);

/// The preview: the picture of the materials, the cavities and the grid's
/// lines written to --svg in `file_system` (of a section with a length,
/// three slices through --slice-at or its centre), the summary on `out`;
/// nothing is solved and no other file is written.
Status write_preview(const std::string& file, const SectionOptions& options,
                     const section::SectionDescription& description, const section::GridPlan& plan,
                     FileSystem& file_system, std::ostream& out);

}  // namespace heatcap::section_program
