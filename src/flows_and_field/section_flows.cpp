#include "flows_and_field/section_flows.h"

namespace heatcap::section {

dynamic::AdmittanceMatrix admittance_per_m2(const SectionFlows& flows, double face_area_m2) {
  return {flows.into_1_from_1 / face_area_m2, (flows.into_1_from_2 + flows.into_2_from_1) / (2 * face_area_m2),
          flows.into_2_from_2 / face_area_m2};
}

SectionFlows section_flows(const dynamic::AdmittanceMatrix& y, double face_area_m2) {
  return {y.y11 * face_area_m2, y.y12 * face_area_m2, y.y12 * face_area_m2, y.y22 * face_area_m2};
}

namespace {

Complexd face_flow(const FaceFlow& face, double omega, const Eigen::VectorXcd& temperatures) {
  Complexd sum = 0;
  for (std::size_t k = 0; k < face.unknown.size(); ++k) {
    const Complexd theta = temperatures[face.unknown[k]];
    sum += Complexd(face.conductance_W_per_mK[k], omega * face.capacity_J_per_mK[k]) * theta;
  }
  return sum;
}

}  // namespace

SectionFlows flows_of(const SectionSystem& system, double period_s, const Eigen::VectorXcd& from1,
                      const Eigen::VectorXcd& from2) {
  const double omega = angular_frequency(period_s);
  return {face_flow(system.face1, omega, from1), face_flow(system.face2, omega, from1),
          face_flow(system.face1, omega, from2), face_flow(system.face2, omega, from2)};
}

}  // namespace heatcap::section
