#pragma once

#include <string>
#include <vector>

#include "characteristics/set_characteristics.h"
#include "programs/heatcap_section/options.h"
#include "section/section_calculation.h"
#include "section_description/description.h"

namespace heatcap::section_program {

/// What the section is and how it was solved: two lines.
std::string heading_text(const std::string& file, const section::SectionDescription& description,
                         const section::CalculationSettings& settings, const section::CalculationResults& results);

/// The characteristics of the section's matrices in the building situation
/// `building`, as heatcap-dyn shows them: the situation's line, U, then
/// per period |Y12| (the periodic thermal transmittance), the decrement
/// factor, the areal heat capacities κ1 and κ2 of the sides and the
/// effective κ that heatcap declares (from surface to surface).
std::string summary_text(const characteristics::SetCharacteristics& set,
                         const characteristics::SurfaceResistances& building);

/// The grids solved (cells, U, its change from the grid before), U's
/// estimated error, the largest estimated error of a matrix element, and
/// whether the target was reached or what stopped the refinement.
std::string accuracy_text(const section::GridAccuracy& accuracy, const std::vector<section::PeriodResult>& periods);

/// The estimated error of every matrix element, period by period, relative
/// to the largest element of its matrix, and the grids' energy balances.
std::string element_errors_text(const section::GridAccuracy& accuracy,
                                const std::vector<section::PeriodResult>& periods);

/// The steady temperature at every probe and the heat flow through the section.
std::string probe_text(const section::TemperatureField& field, const std::vector<Probe>& probes);

/// The shell command that runs heatcap on the output folder.
std::string heatcap_command(const std::string& out_dir, const std::string& heatcap);

/// A grid's cells along its axes: "120 x 40", "120 x 40 x 30" for a
/// three-dimensional one (cells_z above 1 or `three_dimensional`).
std::string cells_text(std::size_t cells_x, std::size_t cells_y, std::size_t cells_z, bool three_dimensional);

/// A period's length in h for the tables: "steady", or the hours as short as they go.
std::string period_hours(double period_s);

}  // namespace heatcap::section_program
