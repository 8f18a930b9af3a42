/*
 * Copies a section's outline, materials and title into the input of its picture, the lines along
 * the surfaces as x and those through the wall as y. Other fields keep their defaults.
 */
#include "programs/heatcap_section/outline_picture.h"

namespace heatcap::section_program {

svg::SectionPictureInput outline_picture(const std::string& title, const section::SectionOutline& outline,
                                         const std::vector<section::Material>& materials) {
  svg::SectionPictureInput input;
  input.title = title;
  input.outline_x_m = outline.lines_m[section::kAlongAxis];
  input.outline_y_m = outline.lines_m[section::kThroughAxis];
  input.outline_material = outline.material;
  for (const section::Material& m : materials) input.materials.push_back({m.name, m.conductivity_W_per_mK});
  return input;
}

}  // namespace heatcap::section_program
