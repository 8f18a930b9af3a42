#pragma once

#include <complex>

#include <Eigen/Core>

#include "assembly/system.h"
#include "dynamic/two_port.h"

namespace heatcap::section {

using Complexd = std::complex<double>;

/// The heat flows from the two environments into a whole section, per
/// metre of its length, for unit temperature amplitude in one environment
/// and none in the other: into_a_from_b is the flow from environment a
/// when environment b has the unit amplitude, W/(m·K). Reciprocity makes
/// into_1_from_2 and into_2_from_1 equal; a numerical solution leaves them
/// equal to the solver's precision.
struct SectionFlows {
  Complexd into_1_from_1, into_2_from_1, into_1_from_2, into_2_from_2;
};

/// The admittance matrix per m² of surface of a section whose faces have
/// face_area_m2 (m² per metre of section length: its width): the flows
/// over the area, the off-diagonal element the mean of the two.
dynamic::AdmittanceMatrix admittance_per_m2(const SectionFlows& flows, double face_area_m2);

/// The flows of a section whose admittance matrix per m² is known (a
/// layered wall), of face_area_m2 per metre of section length.
SectionFlows section_flows(const dynamic::AdmittanceMatrix& y, double face_area_m2);

/// The flows into the section from every environment for a period's (or
/// the steady state's) solutions, one column per environment; period 0 is
/// the steady state. Element (a, b) is the flow from environment a when
/// environment b has the unit amplitude, W/(m·K).
Eigen::MatrixXcd coupling_flows(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures);

/// A wall section's flows from its coupling flows of two environments.
SectionFlows two_environments(const Eigen::MatrixXcd& flows);

/// coupling_flows for a wall section's two environments.
SectionFlows flows_of(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures);

/// coupling_flows for solutions iterated to a residual r: with the adjoint
/// correction (see adjoint_correction.h), accurate to ‖r‖² rather than ‖r‖.
/// Solutions solved to rounding take coupling_flows, which this would only
/// perturb in its last digits.
Eigen::MatrixXcd corrected_coupling_flows(const SectionSystem& system, double period_s,
                                          const Eigen::MatrixXcd& temperatures);

/// corrected_coupling_flows for a wall section's two environments.
SectionFlows corrected_flows_of(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures);

}  // namespace heatcap::section
