#include "programs/heatcap_section/folder_of_run.h"

#include <filesystem>

namespace heatcap::section_program {

FolderDescription folder_of_run(const std::string& file, const section::SectionDescription& description,
                                const section::CalculationSettings& settings,
                                const section::CalculationResults& results, double mean_density_kg_per_m3) {
  FolderDescription folder;
  folder.program = "heatcap-section";
  folder.program_version = HEATCAP_VERSION;
  folder.description_file = file;
  // A description has no title statement: its file's name stands for it.
  folder.title = std::filesystem::path(file).filename().string();
  folder.dimension = 2;
  folder.width_m = description.width_m;
  folder.length_m = 1;
  folder.thickness_m = description.thickness_m;
  folder.mean_density_kg_per_m3 = mean_density_kg_per_m3;
  folder.kind = !description.layered() ? SectionKind::two_dimensional_grid
                : results.exact        ? SectionKind::layered_exact
                                       : SectionKind::layered_grid;
  for (const section::PeriodResult& period : results.periods)
    folder.periods_s.push_back(static_cast<long>(period.period_s));
  const section::SurfaceResistances included = section::solved_surfaces(settings);
  folder.environments = {{"side 1", "y = 0", included.side1_m2K_per_W},
                         {"side 2", "y = thickness", included.side2_m2K_per_W}};
  return folder;
}

}  // namespace heatcap::section_program
