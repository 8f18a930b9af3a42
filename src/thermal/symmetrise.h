#pragma once

#include "thermal/cond_matrix.h"

namespace heatcap {

/// The difference of the two off-diagonal elements relative to their mean.
struct Asymmetry {
  double percent;  // compared with the warning threshold
  float printed;   // the single that is printed
  bool needs_warning() const;
};

/// Replaces L12 and L21 by their mean and measures how far they differed.
/// Equal and opposite off-diagonal elements are an invalid operation (0/0).
Asymmetry symmetrise(CondMatrix& matrix);

}  // namespace heatcap
