#pragma once

#include <Eigen/Core>

#include "assembly/system.h"
#include "flows_and_field/section_flows.h"

namespace heatcap::section {

/// The share of a range of rows in the flows into the section from every
/// environment (coupling_flows of the whole system): the faces' terms of
/// the range's own unknowns, from their temperatures alone, `temperatures`
/// holding the range's rows, one column per environment. The shares of
/// the ranges of a partition sum to the whole system's flows. W/(m·K).
Eigen::MatrixXcd coupling_flows_of_rows(const SystemRows& rows, double period_s, const Eigen::MatrixXcd& temperatures);

}  // namespace heatcap::section
