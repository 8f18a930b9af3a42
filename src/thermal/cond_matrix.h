#pragma once

#include "thermal/complex.h"

namespace heatcap {

/// One period's 2 x 2 matrix of complex thermal conductances; index 1 is
/// side 1, index 2 side 2 of the component (row, column).
struct CondMatrix {
  Complex l11, l21, l12, l22;
};

}  // namespace heatcap
