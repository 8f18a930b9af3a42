/*
 * Describes a finished run for its output folder and settles which surface resistances its
 * characteristics are shown for. folder_of_run serves sections and junction_folder_of_run serves
 * junctions; both begin with folder_written_from and then fill in or replace what differs.
 * table_situation picks the resistances or refuses the request, and situation_notes explains the
 * consequences to the user. These two and folder_of_run all start from section::solved_surfaces,
 * so the folder, the table and the notes speak of the same resistances.
 */
#include "programs/heatcap_section/folder_of_run.h"

#include <fmt/format.h>

#include <array>
#include <filesystem>
#include <utility>

namespace heatcap::section_program {

namespace {

/// What every folder heatcap-section writes says of itself: the program,
/// the description and a section of unit length along z.
FolderDescription folder_written_from(const std::string& file) {
  FolderDescription folder;
  folder.program = "heatcap-section";
  folder.program_version = HEATCAP_VERSION;
  folder.description_file = file;
  // A description has no title statement: its file's name stands for it.
  folder.title = std::filesystem::path(file).filename().string();
  // The dimension and the unit length suit a plane section; the callers replace both for three
  // dimensions.
  folder.dimension = 2;
  folder.length_m = 1;
  return folder;
}

/// A three-dimensional boundary rectangle in words: the plane it lies in
/// and its extent along the two other axes ("z = 1.2 m, x 0.3 to 1.3 m, y 0.9 to 1.9 m").
std::string boundary_rectangle_text(const section::JunctionBoundary& b) {
  // The order x, y, z is the numbering of the axes, so one index selects both the edges here and
  // the letter in "xyz".
  const std::array<std::pair<double, double>, 3> edges = {std::pair{b.x0_m, b.x1_m}, std::pair{b.y0_m, b.y1_m},
                                                          std::pair{b.z0_m, b.z1_m}};
  const std::size_t normal = b.normal_axis();
  // Along its normal the rectangle has no extent, so the first edge is enough to place the plane:
  // normal 2 with z0 at 1.2 gives "z = 1.2 m". The loop then adds the two other axes.
  std::string text = fmt::format("{} = {} m", "xyz"[normal], edges[normal].first);
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (axis != normal) text += fmt::format(", {} {} to {} m", "xyz"[axis], edges[axis].first, edges[axis].second);
  }
  return text;
}

/// "two-dimensional", or "three-dimensional" for a section with a length.
const char* dimensions_of(const section::SectionDescription& description) {
  return description.dimension() == 3 ? "three-dimensional" : "two-dimensional";
}

}  // namespace

FolderDescription folder_of_run(const std::string& file, const section::SectionDescription& description,
                                const section::CalculationSettings& settings,
                                const section::CalculationResults& results, double mean_density_kg_per_m3) {
  FolderDescription folder = folder_written_from(file);
  folder.width_m = description.width_m;
  if (description.dimension() == 3) {
    folder.dimension = 3;
    folder.length_m = description.length_m;
  }
  folder.thickness_m = description.thickness_m;
  folder.mean_density_kg_per_m3 = mean_density_kg_per_m3;
  // Whether the matrices are exact is asked for layered sections alone; any other section is
  // recorded as a grid of its dimension.
  folder.kind = !description.layered() ? (description.dimension() == 3 ? SectionKind::three_dimensional_grid
                                                                       : SectionKind::two_dimensional_grid)
                : results.exact        ? SectionKind::layered_exact
                                       : SectionKind::layered_grid;
  // The folder holds whole seconds: the cast cuts off a fraction, and the steady state stays 0.
  for (const section::PeriodResult& period : results.periods)
    folder.periods_s.push_back(static_cast<long>(period.period_s));
  const section::SurfaceResistances included = section::solved_surfaces(settings);
  // The order matters: the first entry is side 1 at y = 0 and the second is side 2 at the full
  // thickness, each with the resistance that was solved with.
  folder.environments = {{"side 1", "y = 0", included.side1_m2K_per_W},
                         {"side 2", "y = thickness", included.side2_m2K_per_W}};
  // An exact result has no grids and no error estimate, so its folder is left without an accuracy
  // entry.
  if (!results.exact) folder.accuracy = folder_accuracy(results.accuracy);
  return folder;
}

FolderAccuracy folder_accuracy(const section::GridAccuracy& accuracy) {
  FolderAccuracy folder;
  folder.target = accuracy.target;
  folder.within_target = accuracy.within_target();
  folder.stopped_by = std::string(refinement_end_name(accuracy.end));
  folder.next_cells = static_cast<long>(accuracy.next_cells);
  folder.largest_relative_error = accuracy.largest_relative_error();
  folder.u_error_W_per_m2K = accuracy.u_error_W_per_m2K;
  folder.observed_order = accuracy.observed_order;
  for (const section::GridLevel& grid : accuracy.grids) {
    // A third count of 0 marks a grid without cells along z to speak of: 120 x 40 with one cell
    // along z is stored as 120, 40 and 0, not 1.
    folder.grids.push_back({static_cast<long>(grid.cells_x), static_cast<long>(grid.cells_y), grid.u_W_per_m2K,
                            grid.cells_z > 1 ? static_cast<long>(grid.cells_z) : 0});
  }
  // An index counted from 0 into the grids above, which are therefore kept in the order they were
  // solved in.
  folder.written_grid = static_cast<long>(accuracy.written);
  return folder;
}

// These words are stored in the folder as stopped_by, so changing one changes what readers of the
// folder find. The empty text after the switch is reached by a value without a case.
std::string_view refinement_end_name(section::RefinementEnd end) {
  switch (end) {
    case section::RefinementEnd::exact:
      return "exact";
    case section::RefinementEnd::within_target:
      return "within-target";
    case section::RefinementEnd::given_grid:
      return "given-grid";
    case section::RefinementEnd::cell_limit:
      return "cell-limit";
    case section::RefinementEnd::memory:
      return "memory";
  }
  return "";
}

// The mean of the environment's resistances, weighted by the face area of each boundary: 2 m² with
// 0.13 and 1 m² with 0.04 give (0.26 + 0.04) / 3 = 0.1. The areas in the check must stand in the
// order of the description's boundaries. An environment without any area gets 0, which avoids
// dividing by zero.
double junction_surface_resistance(const section::JunctionDescription& description, const section::JunctionCheck& check,
                                   int environment) {
  double length = 0, sum = 0;
  for (std::size_t b = 0; b < description.boundaries.size(); ++b) {
    if (description.boundaries[b].environment != environment) continue;
    length += check.boundary_face_area_m2[b];
    sum += check.boundary_face_area_m2[b] * description.boundaries[b].rs_m2K_per_W;
  }
  return length > 0 ? sum / length : 0;
}

FolderDescription junction_folder_of_run(const std::string& file, const section::JunctionDescription& description,
                                         const section::JunctionCheck& check, const std::vector<double>& periods_s) {
  FolderDescription folder = folder_written_from(file);
  // In three dimensions the width is the first environment's face area
  // over the junction's length.
  const bool three_d = description.dimension() == 3;
  folder.dimension = static_cast<int>(description.dimension());
  if (three_d) folder.length_m = description.length_m;
  // In a plane junction the face area already is the width, per metre of length. In three
  // dimensions 6 m² over a length of 2 m give a width of 3 m.
  folder.width_m = three_d ? check.face_area_m2[0] / description.length_m : check.face_area_m2[0];
  // A junction has no single thickness; this is the one a flat wall with the same body and the
  // same first face would have: 1.5 over 3 gives 0.5. The first face and the body must both be
  // greater than 0, as they are divisors here and in the next line.
  folder.thickness_m = check.body_area_m2 / check.face_area_m2[0];
  folder.mean_density_kg_per_m3 = check.body_mass_kg / check.body_area_m2;
  folder.kind = SectionKind::junction_grid;
  for (const double period : periods_s) folder.periods_s.push_back(static_cast<long>(period));
  // The folder describes environments 0 and 1; both must exist in the description. Their
  // boundaries are joined into one text with "; " between them.
  for (int e = 0; e < 2; ++e) {
    std::string face;
    for (const section::JunctionBoundary& b : description.boundaries) {
      if (b.environment != e) continue;
      if (three_d) {
        face += (face.empty() ? "" : "; ") + boundary_rectangle_text(b);
        continue;
      }
      // A boundary of a plane junction is a straight edge: with its normal along x it has one x
      // and a range of y, otherwise one y and a range of x.
      face += (face.empty() ? "" : "; ") + (b.normal_axis() == 0
                                                ? fmt::format("x = {} m, y {} to {} m", b.x0_m, b.y0_m, b.y1_m)
                                                : fmt::format("y = {} m, x {} to {} m", b.y0_m, b.x0_m, b.x1_m));
    }
    folder.environments.push_back({description.environments[static_cast<std::size_t>(e)].name, face,
                                   junction_surface_resistance(description, check, e)});
  }
  return folder;
}

namespace {

// Compares exactly, without a tolerance: 0.13 and 0.1301 count as different situations.
bool same(const dynamic::SurfaceResistances& a, const dynamic::SurfaceResistances& b) {
  return a.side1_m2K_per_W == b.side1_m2K_per_W && a.side2_m2K_per_W == b.side2_m2K_per_W;
}

}  // namespace

Result<dynamic::SurfaceResistances> table_situation(const SectionOptions& options,
                                                    const section::SectionDescription& description,
                                                    const section::CalculationSettings& settings) {
  const dynamic::SurfaceResistances solved = section::solved_surfaces(settings);
  // A layered wall accepts any situation, because its surfaces are isothermal and other
  // resistances can be moved in exactly. Without a request it gets the declaration's.
  if (description.layered()) return options.situation.value_or(kDeclarationSituation);
  // For other sections a request is accepted if it repeats the resistances solved with. Any other
  // is refused, and the message gives the --rs1 and --rs2 that would solve the section for it.
  if (!options.situation || same(*options.situation, solved)) return solved;
  return usage_problem(fmt::format(
      "--situation {}: a {} section's matrices hold for the surface resistances it is solved with, "
      "{} and {} m²K/W; moving others in is an approximation (its surfaces are not isothermal): solve it with "
      "--rs1 {} --rs2 {}",
      options.situation_text, dimensions_of(description), solved.side1_m2K_per_W, solved.side2_m2K_per_W,
      options.situation->side1_m2K_per_W, options.situation->side2_m2K_per_W));
}

std::vector<std::string> situation_notes(const SectionOptions& options, const section::SectionDescription& description,
                                         const section::CalculationSettings& settings, double answered_rs_m2K_per_W) {
  std::vector<std::string> notes;
  const dynamic::SurfaceResistances solved = section::solved_surfaces(settings);
  // With 0.13 and 0.04 the mean is 0.085, and twice that is again 0.17. The total is kept, and
  // with it U, but the share of each side is not, which is why κ differs. Equal sides or matrices
  // without resistances need no such note.
  if (!options.surface_to_surface && solved.side1_m2K_per_W != solved.side2_m2K_per_W) {
    notes.push_back(fmt::format(
        "heatcap takes one surface resistance for both sides; answers.txt gives it the mean, {:g} m²K/W, which keeps "
        "U, R and λ_eq right, but heatcap's κ then takes the mean out of both sides and differs from the κ above",
        answered_rs_m2K_per_W));
  }
  // Independent of the note above, so a section may get both. Layered walls are left out, as
  // table_situation can show them in the declaration's situation without another run.
  if (!description.layered() && !same(solved, kDeclarationSituation)) {
    notes.push_back(
        fmt::format("a {} section is evaluated with the surface resistances it is solved with{}; for the building "
                    "situation of an external wall solve it with --rs1 {} --rs2 {} (heatcap's κ then uses their mean)",
                    dimensions_of(description),
                    options.surface_to_surface ? " (here none: its surfaces at their environments' temperatures)" : "",
                    kDeclarationSituation.side1_m2K_per_W, kDeclarationSituation.side2_m2K_per_W));
  }
  return notes;
}

}  // namespace heatcap::section_program
