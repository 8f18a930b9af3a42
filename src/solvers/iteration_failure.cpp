/*
 * Words the message for an iterative solve that gave up, from how it ended, the period and two
 * residuals.
 */
#include "solvers/iteration_failure.h"

#include <sstream>

namespace heatcap::section {
namespace {

std::string residual_text(double residual) {
  std::ostringstream text;
  // Significant digits, not decimals: 0.000123 becomes 0.00012, and 1e-10 stays as it is.
  text.precision(2);
  text << residual;
  return text.str();
}

}  // namespace

std::string period_name(double period_s) {
  if (period_s == 0) return "the steady state";
  std::ostringstream text;
  text << "the period of " << period_s << " s";
  return text.str();
}

std::string iteration_failure(const std::string& how, const std::string& period, double residual, double tolerance) {
  return "the iterative solver " + how + " for " + period + ": relative residual " + residual_text(residual) +
         " reached, " + residual_text(tolerance) + " asked";
}

}  // namespace heatcap::section
