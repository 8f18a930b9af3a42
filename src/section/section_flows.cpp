/*
 * Scales between a whole section's flows and its admittance matrix per m² by the width; averaging
 * the two cross flows gives the matrix's single off-diagonal element.
 */
#include "section/section_flows.h"

namespace heatcap::section {

dynamic::AdmittanceMatrix admittance_per_m2(const SectionFlows& flows, double width_m) {
  return {flows.into_1_from_1 / width_m, (flows.into_1_from_2 + flows.into_2_from_1) / (2 * width_m),
          flows.into_2_from_2 / width_m};
}

SectionFlows section_flows(const dynamic::AdmittanceMatrix& y, double width_m) {
  return {y.y11 * width_m, y.y12 * width_m, y.y12 * width_m, y.y22 * width_m};
}

}  // namespace heatcap::section
