/*
 * Shows a section before it is solved: a summary for the console and a picture of its materials,
 * cavities and grid lines. write_preview leads: it draws plane sections and sections with a length
 * by different functions, stores the picture through the file system, and prints preview_text
 * after that has succeeded. preview_text ends with cavity_table_text, which also stands alone for
 * callers that want the table by itself. The description and the grid plan come ready from the
 * caller and are not changed here. A grid is built for its lines alone, and not at all when the
 * plan holds more cells than kCellLimit.
 */
#include "programs/heatcap_section/cavity_texts.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "files/file_set.h"
#include "programs/heatcap_section/console_texts.h"
#include "programs/heatcap_section/outline_picture.h"
#include "svg/slice_picture.h"

namespace heatcap::section_program {
namespace {

// Whatever is not iso6946 is shown as ISO 10077-2, so a further model would silently get that name
// until it has a case here.
const char* model_name(cavities::Model model) { return model == cavities::Model::iso6946 ? "ISO 6946" : "ISO 10077-2"; }

// The format {:g} keeps six significant digits and drops trailing zeros, so 0.0125 m reads "12.5"
// and 0.3 m reads "300" whatever the last bits of the product are.
std::string millimetres(double m) { return fmt::format("{:g}", m * 1000); }

// The case rule leaves the switch for the return below it, which also answers a value that has no
// case. Without a default label a compiler can warn when an enumerator is added and not handled.
const char* source_name(section::CellSource source) {
  switch (source) {
    case section::CellSource::command_line:
      return "the cell of --cell";
    case section::CellSource::description:
      return "the description's cell";
    case section::CellSource::rule:
      break;
  }
  return "the default rule";
}

}  // namespace

std::string cavity_table_text(const section::SectionDescription& description) {
  if (description.cavities.empty()) return {};
  // The early return above makes front() valid. The heading quotes the mean temperature and the
  // temperature difference of this first cavity for the whole table; the rows do not repeat them.
  const section::Cavity& first = description.cavities.front();
  // A section with a length shows each cavity's extent along z too.
  const bool solid = description.dimension() == 3;
  std::string text = fmt::format(
      "\n{} unventilated air cavit{}, heat flowing along d (y) across b ({}); mean temperature {:g} K, {:g} K "
      "across\n"
      "  cavity              x mm              y mm{}       d mm     b mm  model        faces ε   λ_eq W/(m·K)\n",
      description.cavities.size(), description.cavities.size() == 1 ? "y" : "ies",
      solid ? "the shorter of x and z" : "x", first.conditions.mean_temperature_K,
      first.conditions.temperature_difference_K, solid ? "              z mm" : "");
  for (const section::Cavity& cavity : description.cavities) {
    // A cavity has no name of its own in the table: it is shown by the name of the material it
    // points to, so cavity.material must be a valid index into the materials.
    const std::string& name = description.materials[static_cast<std::size_t>(cavity.material)].name;
    // A leading space and 17 characters, or nothing for a plane section, so that this column comes
    // and goes together with the "z mm" of the heading.
    const std::string along_z =
        solid ? fmt::format(" {:>17}", millimetres(cavity.z_min_m) + " - " + millimetres(cavity.z_max_m)) : "";
    // The positions are the cavity's extents, while d and b are the sizes its resistance is taken
    // for. With more than one rectangle these belong to an equivalent rectangle, so d and b need
    // not match the extents; the remark at the end of the row says so.
    text += fmt::format("  {:<12} {:>17} {:>17}{} {:>10.4g} {:>8.4g}  {:<12} {:>7g}   {:.4g}{}\n", name,
                        millimetres(cavity.x_min_m) + " - " + millimetres(cavity.x_max_m),
                        millimetres(cavity.y_min_m) + " - " + millimetres(cavity.y_max_m), along_z, cavity.d_m * 1000,
                        cavity.b_m * 1000, model_name(cavity.model), cavity.conditions.emissivity_1,
                        cavity.resistance.conductivity_W_per_mK,
                        cavity.rectangles > 1 ? fmt::format("  ({} {}: the equivalent rectangle)", cavity.rectangles,
                                                            solid ? "boxes" : "rectangles")
                                              : std::string());
  }
  return text;
}

std::vector<svg::PictureLabel> cavity_labels(const section::SectionDescription& description) {
  std::vector<svg::PictureLabel> labels;
  for (const section::Cavity& cavity : description.cavities) {
    // The label sits midway between the extents: x from 0.1 to 0.3 m puts it at 0.2 m. Three
    // significant digits keep it short, so 0.17654 is drawn as "0.177".
    labels.push_back({(cavity.x_min_m + cavity.x_max_m) / 2, (cavity.y_min_m + cavity.y_max_m) / 2,
                      fmt::format("{:.3g}", cavity.resistance.conductivity_W_per_mK)});
  }
  return labels;
}

std::string preview_text(const std::string& file, const section::SectionDescription& description,
                         const section::GridPlan& plan) {
  // A rectangle of the description is a box when the section has a length; the same count serves
  // both wordings.
  const std::size_t pieces = description.rectangles.size();
  std::string text =
      description.dimension() == 3
          ? fmt::format(
                "{}: a three-dimensional section {:g} m wide, {:g} m thick and {:g} m long, {} box{}; preview, not "
                "solved\n",
                file, description.width_m, description.thickness_m, description.length_m, pieces,
                pieces == 1 ? "" : "es")
          : fmt::format("{}: a section {:g} m wide and {:g} m thick, {} rectangle{}; preview, not solved\n", file,
                        description.width_m, description.thickness_m, pieces, pieces == 1 ? "" : "s");
  text += "materials:\n";
  std::size_t cavity_materials = 0;
  for (std::size_t k = 0; k < description.materials.size(); ++k) {
    const section::Material& m = description.materials[k];
    // A material belongs to a cavity when one of the cavities carries its index. Such materials
    // are left out of the list and counted for the shared line below it, since their λ stands in
    // the cavity table and their ρ and c are the same constants of air.
    const bool cavity = std::any_of(description.cavities.begin(), description.cavities.end(),
                                    [&](const section::Cavity& c) { return c.material == static_cast<int>(k); });
    if (cavity) {
      ++cavity_materials;
      continue;
    }
    text += fmt::format("  {:<12} λ {:g} W/(m·K), ρ {:g} kg/m³, c {:g} J/(kg·K)\n", m.name, m.conductivity_W_per_mK,
                        m.density_kg_per_m3, m.specific_heat_J_per_kgK);
  }
  if (cavity_materials > 0) {
    // The number counts materials, not cavities: two cavities pointing to the same material would
    // count once.
    text += fmt::format("  and the {} cavities' own, of still air: ρ {:g} kg/m³, c {:g} J/(kg·K)\n", cavity_materials,
                        cavities::kAirDensity_kg_per_m3, cavities::kAirSpecificHeat_J_per_kgK);
  }
  text += fmt::format("mean density {:.6g} kg/m³\n", section::mean_density_kg_per_m3(description, plan.outline));
  // The counts along the axes come from the outline's lines and the planned cell sizes, so the
  // grid can be described without building it, even one beyond the limit.
  const std::size_t cells_x =
      section::cells_along(plan.outline.lines_m[section::kAlongAxis], plan.spacing.cell_m[section::kAlongAxis]);
  const std::size_t cells_y =
      section::cells_along(plan.outline.lines_m[section::kThroughAxis], plan.spacing.cell_m[section::kThroughAxis]);
  const bool solid = plan.outline.dimension() == section::kAxes;
  // A plane outline has no lines along the length axis to count; 1 leaves the product of the three
  // counts unchanged.
  const std::size_t cells_z = solid ? section::cells_along(plan.outline.lines_m[section::kLengthAxis],
                                                           plan.spacing.cell_m[section::kLengthAxis])
                                    : 1;
  std::string after;
  // The limit is tested before refinement: a plan beyond it is refused by a run, so the words
  // about halving the cells would not apply to it.
  if (plan.cells > section::kCellLimit) {
    after = fmt::format(", more than the limit of {} cells: a run refuses it", section::kCellLimit);
  } else if (plan.refine) {
    after = ", the first a run solves before it halves the cells until the matrices are within their target";
  }
  // The total is the plan's own number and is not multiplied out here. The line reads as an
  // equation, such as "20 x 10 = 200", and so relies on the plan having counted with the same
  // outline and spacing.
  text += fmt::format("grid: {} cells = {} from {}{}\n", cells_text(cells_x, cells_y, cells_z, solid), plan.cells,
                      source_name(plan.source), after);
  // The table brings its own blank line and is empty without cavities, so nothing has to be
  // decided here.
  return text + cavity_table_text(description);
}

namespace {

/// The picture of a preview of a plane section: its outline, the grid's
/// lines over it and the cavities' λ_eq.
std::string preview_plane(const std::string& title, const section::SectionDescription& description,
                          const section::GridPlan& plan) {
  svg::SectionPictureInput input = outline_picture(title, plan.outline, description.materials);
  // The grid is built, not solved: a few milliseconds for a block. One
  // beyond the limit is only counted.
  if (plan.cells <= section::kCellLimit) {
    const section::Grid grid = section::build_grid(description, plan.outline, plan.spacing);
    // Set within the limit alone; a larger plan still gets its picture, with materials and labels
    // but without these lines.
    input.grid_x_m = grid.lines_m[section::kAlongAxis];
    input.grid_y_m = grid.lines_m[section::kThroughAxis];
  }
  input.labels = cavity_labels(description);
  return svg::section_picture(input);
}

/// The picture of a preview of a section with a length: three slices of its
/// outline through --slice-at or its centre, the grid's lines in them.
std::string preview_slices(const std::string& title, const std::optional<std::array<double, 3>>& slice_at,
                           const section::SectionDescription& description, const section::GridPlan& plan) {
  svg::SlicePictureInput input;
  input.title = title;
  input.lines_m = plan.outline.lines_m;
  input.cell_material = plan.outline.material;
  for (const section::Material& m : description.materials) input.materials.push_back({m.name, m.conductivity_W_per_mK});
  // An empty value is passed on as it is: the choice of the centre is left to the drawing of the
  // slices.
  input.point_m = slice_at;
  if (plan.cells <= section::kCellLimit) {
    input.grid_lines_m = section::build_grid(description, plan.outline, plan.spacing).lines_m;
  }
  return svg::slice_picture(input);
}

}  // namespace

Status write_preview(const std::string& file, const SectionOptions& options,
                     const section::SectionDescription& description, const section::GridPlan& plan,
                     FileSystem& file_system, std::ostream& out) {
  const std::string title = std::filesystem::path(file).filename().string();
  FileSet files;
  // The dimension of the outline decides which picture is drawn. --slice-at has an effect on
  // sections with a length and is not passed on for a plane one.
  files.add(options.svg_file, plan.outline.dimension() == section::kAxes
                                  ? preview_slices(title, options.slice_at, description, plan)
                                  : preview_plane(title, description, plan));
  // A failed write returns here, before anything is printed, so that the summary and its "wrote
  // picture" never appear without the file.
  if (Status written = file_system.write_set(files); !written) return written;
  out << preview_text(file, description, plan) << "\nwrote picture " << options.svg_file << "\n";
  return {};
}

}  // namespace heatcap::section_program
