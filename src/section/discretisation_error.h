#pragma once

#include <complex>
#include <vector>

namespace heatcap::section {

/// The estimated error of the last of a series of values on grids halved
/// one after another: with three or more, Richardson's with the observed
/// order p of the last three, |q_n − q_{n−1}| / (2^p − 1) (p within 0.5 to
/// 4; where the differences do not fall, the last difference itself); with
/// two, the last difference. `order` receives p (0 when not observed).
double estimated_error(const std::vector<std::complex<double>>& series, double* order = nullptr);

}  // namespace heatcap::section
