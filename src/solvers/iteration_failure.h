#pragma once

#include <string>

namespace heatcap::section {

/// A period as the iterative solvers name it: "the steady state" for 0 s,
/// "the period of 3600 s" otherwise (whole seconds without decimals).
std::string period_name(double period_s);

/// Why an iterative solve of a load failed, for a bad input: "the iterative
/// solver HOW for PERIOD: relative residual R reached, T asked", where how
/// says what ended the iterations ("did not converge within 500
/// iterations") and the residuals have two digits.
std::string iteration_failure(const std::string& how, const std::string& period, double residual, double tolerance);

}  // namespace heatcap::section
