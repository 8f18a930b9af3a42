#pragma once

#include <string>
#include <vector>

#include "grid/grid.h"
#include "section_description/description.h"
#include "svg/section_picture.h"

namespace heatcap::section_program {

/// The picture's input for a section's outline and materials, with the
/// title; the field, the grid and the labels are the caller's to add.
svg::SectionPictureInput outline_picture(const std::string& title, const section::SectionOutline& outline,
                                         const std::vector<section::Material>& materials);

}  // namespace heatcap::section_program
