#pragma once

#include "thermal/cond_matrix.h"

namespace heatcap {

/// From the conductances of the calculated section (W/K) to conductances
/// per square metre (W/(m2 K)): every part divided by the width (m), then
/// by the length (m), each division in double.
void scale_to_unit_area(CondMatrix& matrix, float width, float length);

}  // namespace heatcap
