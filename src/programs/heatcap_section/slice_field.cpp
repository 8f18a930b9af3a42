#include "programs/heatcap_section/slice_field.h"

#include "section_description/junction_description.h"

namespace heatcap::section_program {

// A junction's void cells are the cells the picture leaves outside the body.
static_assert(section::JunctionPaint::kVoid == -1);

svg::SlicePictureInput slice_picture_input(const section::Grid& grid, const std::vector<double>& node_C) {
  svg::SlicePictureInput input;
  // The grid's lattices number the first axis fastest, as the picture does.
  for (std::size_t axis = 0; axis < section::kAxes; ++axis) input.lines_m[axis] = grid.lines_m[axis];
  input.node_C = node_C;
  input.cell_material = grid.cell_material;
  for (const section::Material& material : grid.materials) {
    input.materials.push_back({material.name, material.conductivity_W_per_mK});
  }
  return input;
}

}  // namespace heatcap::section_program
