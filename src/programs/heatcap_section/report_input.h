#pragma once

#include <string>

#include "characteristics/set_characteristics.h"
#include "programs/heatcap_section/options.h"
#include "section/section_calculation.h"
#include "section_description/description.h"
#include "svg/section_picture.h"
#include "svg/slice_picture.h"

namespace heatcap::section_program {

/// What a run did, for its report.
struct RunRecord {
  std::string command;
  std::string description_text;
  const section::SectionDescription* description = nullptr;
  const section::CalculationSettings* settings = nullptr;
  const section::GridPlan* plan = nullptr;
  const section::CalculationResults* results = nullptr;
  const characteristics::SetCharacteristics* characteristics = nullptr;
  /// The picture of a plane section, or the slices of one with a length.
  const svg::SectionPictureInput* picture = nullptr;
  const svg::SlicePictureInput* slices = nullptr;
  double declared_hours = 24;
};

/// The run's HTML report (--report).
std::string report_text(const SectionOptions& options, const RunRecord& run);

}  // namespace heatcap::section_program
