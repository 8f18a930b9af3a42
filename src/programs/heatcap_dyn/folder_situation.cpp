/*
 * Settles the section area, the included resistances and the building resistances of an evaluation
 * from the options and the folder's description. Without a description, the options and two
 * constants supply them. With one, the folder's values are used and the options may only confirm
 * them, except --rs1 and --rs2, which choose the building situation. The first problem found is
 * returned in place of a result; warnings travel with a successful one.
 */
#include "programs/heatcap_dyn/folder_situation.h"

#include <fmt/format.h>

#include <cmath>

namespace heatcap::dyn {
namespace {

using dynamic::SurfaceResistances;

/// The building situation of an external wall: inside, outside.
constexpr SurfaceResistances kDeclarationSituation{0.13, 0.04};
/// What a folder without folder.json is taken to include: heatcap-section's
/// default, 0.13 on both sides.
constexpr SurfaceResistances kIncludedWithoutDescription{0.13, 0.13};

/// The same number, written in full or read back from the file.
bool same(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b)); }
// Both sides must agree within the relative tolerance of 1e-9. Zero therefore matches only zero:
// 0.13 against 0 differs by 0.13, far above the allowed 1.3e-10.
bool same(const SurfaceResistances& a, const SurfaceResistances& b) {
  return same(a.side1_m2K_per_W, b.side1_m2K_per_W) && same(a.side2_m2K_per_W, b.side2_m2K_per_W);
}

std::string pair_text(const SurfaceResistances& rs) {
  return fmt::format("{} and {} m²K/W (side 1, side 2)", rs.side1_m2K_per_W, rs.side2_m2K_per_W);
}

// Spells the pair as an option for the contradiction message. Two zeros come out as
// --surface-to-surface even when --included-rs 0,0 was typed, because both are stored as the same
// pair.
std::string included_option(const SurfaceResistances& rs) {
  if (rs.side1_m2K_per_W == 0 && rs.side2_m2K_per_W == 0) return "--surface-to-surface";
  return fmt::format("--included-rs {},{}", rs.side1_m2K_per_W, rs.side2_m2K_per_W);
}

}  // namespace

Result<FolderSituation> situation_for(const Options& options, const std::optional<FolderDescription>& described,
                                      const std::string& json_file) {
  FolderSituation result;
  characteristics::Situation& situation = result.situation;
  if (!described) {
    if (!options.given.width) {
      return usage_problem(
          "--width is required: the folder holds no folder.json that gives the width of the calculated section");
    }
    // A width of 0.25 m and a length of 1 m give 0.25 m².
    situation.section_area_m2 = options.width_m * options.length_m;
    situation.included = options.given.included ? options.included : kIncludedWithoutDescription;
    // Each side falls back on its own: --rs1 0.10 alone gives 0.10 and 0.04.
    situation.building = {options.given.rs1 ? options.building.side1_m2K_per_W : kDeclarationSituation.side1_m2K_per_W,
                          options.given.rs2 ? options.building.side2_m2K_per_W : kDeclarationSituation.side2_m2K_per_W};
    return result;
  }

  const FolderDescription& folder = *described;
  if (folder.environments.size() != 2) {
    return bad_input(fmt::format("{}: {} environments; heatcap-dyn evaluates components between two", json_file,
                                 folder.environments.size()));
  }
  auto contradiction = [&](const std::string& given, const std::string& held) {
    return bad_input(fmt::format("{} contradicts {}: {}", given, json_file, held));
  };
  // Only options that were typed are compared, here and below, so a default value in Options
  // cannot contradict the file.
  if (options.given.dimension && options.dimension != folder.dimension) {
    return contradiction(fmt::format("--dim {}", options.dimension), fmt::format("dimension {}", folder.dimension));
  }
  if (options.given.width && !same(options.width_m, folder.width_m)) {
    return contradiction(fmt::format("--width {}", options.width_m), fmt::format("width {} m", folder.width_m));
  }
  if (options.given.length && !same(options.length_m, folder.length_m)) {
    return contradiction(fmt::format("--length {}", options.length_m), fmt::format("length {} m", folder.length_m));
  }
  const SurfaceResistances included = folder.included();
  if (options.given.included && !same(options.included, included)) {
    return contradiction(included_option(options.included), "the matrices include " + pair_text(included));
  }
  // The file's numbers are taken even where an option agreed with them, as agreement allows a tiny
  // difference.
  situation.section_area_m2 = folder.width_m * folder.length_m;
  situation.included = included;

  // Every section solved on a grid but a layered wall's: its surfaces are not isothermal.
  const bool two_dimensional = folder.kind == SectionKind::two_dimensional_grid ||
                               folder.kind == SectionKind::three_dimensional_grid ||
                               folder.kind == SectionKind::junction_grid;
  // The flag covers three-dimensional and junction grids too. For all of these the fallback is
  // what the matrices include, so without --rs1 and --rs2 the comparison below finds no
  // difference. With 0.13 and 0.13 included, --rs2 0.04 gives 0.13 and 0.04, which differs and
  // needs --approximate-rs.
  const SurfaceResistances fallback = two_dimensional ? included : kDeclarationSituation;
  situation.building = {options.given.rs1 ? options.building.side1_m2K_per_W : fallback.side1_m2K_per_W,
                        options.given.rs2 ? options.building.side2_m2K_per_W : fallback.side2_m2K_per_W};
  if (two_dimensional && !same(situation.building, included)) {
    // Refused rather than warned about: the numbers would be wrong by any
    // factor (a steel stud through insulation gives U five times too high
    // from surface-to-surface matrices), and the csv and the chart carry
    // no warning. Solving again with the building situation is one command.
    const std::string what = fmt::format(
        "the matrices of this {}-dimensional section hold for the surface resistances it was solved with, {}; "
        "putting {} in their place is an approximation, its surfaces are not isothermal",
        folder.dimension == 3 ? "three" : "two", pair_text(included), pair_text(situation.building));
    // A junction's resistances stand in the boundary statements of its description file, so the
    // advice is to change them there; the other grid kinds are given a heatcap-section command
    // with the wanted values filled in.
    if (!options.approximate_rs && folder.kind == SectionKind::junction_grid) {
      return bad_input(
          fmt::format("{}: {}: state them in the boundary statements of {} and solve it again, or accept the "
                      "approximation with --approximate-rs",
                      json_file, what, folder.description_file));
    }
    if (!options.approximate_rs) {
      return bad_input(
          fmt::format("{}: {}: solve the section with them (heatcap-section {} --rs1 {} --rs2 {}), or "
                      "accept the approximation with --approximate-rs",
                      json_file, what, folder.description_file, situation.building.side1_m2K_per_W,
                      situation.building.side2_m2K_per_W));
    }
    // Only a run with --approximate-rs gets this far; the evaluation goes on with the building
    // situation as asked.
    result.warnings.push_back(fmt::format("{}: {}; the results are approximate", json_file, what));
  }
  return result;
}

}  // namespace heatcap::dyn
