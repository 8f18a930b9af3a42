#include "flows_and_field/section_flows.h"

namespace heatcap::section {

dynamic::AdmittanceMatrix admittance_per_m2(const SectionFlows& flows, double width_m) {
  return {flows.into_1_from_1 / width_m, (flows.into_1_from_2 + flows.into_2_from_1) / (2 * width_m),
          flows.into_2_from_2 / width_m};
}

SectionFlows section_flows(const dynamic::AdmittanceMatrix& y, double width_m) {
  return {y.y11 * width_m, y.y12 * width_m, y.y12 * width_m, y.y22 * width_m};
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
