/*
 * Computes face heat flows from nodal temperatures and converts them between a matrix per
 * environment pair, the four named flows of a wall and an admittance per area. The other flow
 * functions build on coupling_flows; the corrected path first adjusts the temperatures, then adds
 * an adjoint term to the flows they give.
 */
#include "flows_and_field/section_flows.h"

#include <vector>

#include "flows_and_field/adjoint_correction.h"

namespace heatcap::section {

dynamic::AdmittanceMatrix admittance_per_m2(const SectionFlows& flows, double face_area_m2) {
  // The mean needs the 2 in the divisor: off-diagonal flows of 0.9 and 1.1 over 2 m² give 2.0 / 4
  // = 0.5. The area must not be 0.
  return {flows.into_1_from_1 / face_area_m2, (flows.into_1_from_2 + flows.into_2_from_1) / (2 * face_area_m2),
          flows.into_2_from_2 / face_area_m2};
}

SectionFlows section_flows(const dynamic::AdmittanceMatrix& y, double face_area_m2) {
  // y12 fills both cross flows, so a trip through admittance_per_m2 and back returns their mean
  // twice.
  return {y.y11 * face_area_m2, y.y12 * face_area_m2, y.y12 * face_area_m2, y.y22 * face_area_m2};
}

namespace {

Complexd face_flow(const FaceFlow& face, double omega, const Eigen::MatrixXcd& temperatures, Eigen::Index column) {
  Complexd sum = 0;
  for (std::size_t k = 0; k < face.unknown.size(); ++k) {
    const Complexd theta = temperatures(face.unknown[k], column);
    // With omega 0 the storage part vanishes and the conductances alone remain.
    sum += Complexd(face.conductance_W_per_mK[k], omega * face.capacity_J_per_mK[k]) * theta;
  }
  return sum;
}

}  // namespace

Eigen::MatrixXcd coupling_flows(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures) {
  const double omega = angular_frequency(period_s);
  const auto count = static_cast<Eigen::Index>(system.environments());
  Eigen::MatrixXcd flows(count, count);
  for (Eigen::Index b = 0; b < count; ++b) {
    for (Eigen::Index a = 0; a < count; ++a) {
      flows(a, b) = face_flow(system.faces[static_cast<std::size_t>(a)], omega, temperatures, b);
    }
  }
  return flows;
}

SectionFlows two_environments(const Eigen::MatrixXcd& flows) {
  // The members run column by column, so flows(1, 0), from environment 2 with environment 1 at
  // unit amplitude, comes second. The matrix must be at least 2 by 2.
  return {flows(0, 0), flows(1, 0), flows(0, 1), flows(1, 1)};
}

SectionFlows flows_of(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures) {
  return two_environments(coupling_flows(system, period_s, temperatures));
}

Eigen::MatrixXcd corrected_coupling_flows(const SectionSystem& system, double period_s,
                                          const Eigen::MatrixXcd& temperatures) {
  const Eigen::MatrixXcd exact = with_decoupled_nodes_exact(system, period_s, temperatures);
  // The flows are heat balances over the faces' nodes: w_a is 1 on face a's nodes.
  std::vector<std::vector<int>> faces;
  for (const FaceFlow& face : system.faces) faces.push_back(face.on_face);
  // Both terms take `exact`, so the correction belongs to the same temperatures as the flows it is
  // added to.
  return coupling_flows(system, period_s, exact) + adjoint_correction(system, period_s, exact, faces);
}

SectionFlows corrected_flows_of(const SectionSystem& system, double period_s, const Eigen::MatrixXcd& temperatures) {
  return two_environments(corrected_coupling_flows(system, period_s, temperatures));
}

}  // namespace heatcap::section
