#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "thermal/cond_matrix.h"

namespace heatcap {

/// One entry of a period list with the conductance matrix that the
/// heat-conduction calculation left for it.
struct PeriodMatrix {
  /// The period length in s; 0 for the steady state.
  std::int32_t period_s = 0;
  /// Where the matrix came from ("86400.ILW"), to name it in messages.
  std::string source;
  /// The whole calculated section in W/K (a two-dimensional section per
  /// metre of length, W/(m·K)), as the matrix file holds it.
  CondMatrix section_W_per_K;
};

/// The matrices of one component: the steady state first, then the
/// periodic entries in the order of the period list.
struct MatrixSet {
  std::vector<PeriodMatrix> entries;
};

}  // namespace heatcap
