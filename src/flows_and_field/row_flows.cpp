/*
 * Each unknown on a face contributes its conductance plus iω times its capacity, multiplied by its
 * temperature in every column.
 */
#include "flows_and_field/row_flows.h"

namespace heatcap::section {

Eigen::MatrixXcd coupling_flows_of_rows(const SystemRows& rows, double period_s, const Eigen::MatrixXcd& temperatures) {
  const double omega = angular_frequency(period_s);
  const auto count = static_cast<Eigen::Index>(rows.environments());
  Eigen::MatrixXcd flows = Eigen::MatrixXcd::Zero(count, count);
  for (Eigen::Index a = 0; a < count; ++a) {
    const FaceFlow& face = rows.faces[static_cast<std::size_t>(a)];
    for (std::size_t k = 0; k < face.unknown.size(); ++k) {
      const Complexd term(face.conductance_W_per_mK[k], omega * face.capacity_J_per_mK[k]);
      // Face unknowns carry whole-system numbers, while `temperatures` begins at the range's first
      // row: with first = 100, unknown 103 reads row 3.
      const auto row = static_cast<Eigen::Index>(static_cast<std::size_t>(face.unknown[k]) - rows.rows.first);
      for (Eigen::Index b = 0; b < count; ++b) flows(a, b) += term * temperatures(row, b);
    }
  }
  return flows;
}

}  // namespace heatcap::section
