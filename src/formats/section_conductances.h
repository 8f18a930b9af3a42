#pragma once

#include "dynamic/two_port.h"
#include "thermal/cond_matrix.h"

namespace heatcap {

/// The conductances that a matrix file holds, from the admittance matrix per
/// m² of surface: the whole calculated section (area in m²: width · length,
/// the length 1 m of a two-dimensional section), in W/K, with the heat
/// flows counted out of the component, L = −Y · area. In this convention
/// the diagonal of a steady-state matrix is negative and heatcap's surface
/// correction takes the resistances out of it.
CondMatrix section_conductances(const dynamic::AdmittanceMatrix& y, double area_m2);

/// The inverse, with the off-diagonal element taken as the mean of L12 and
/// L21 (a numerical calculation leaves a small difference between them).
dynamic::AdmittanceMatrix admittance_per_area(const CondMatrix& conductances, double area_m2);

}  // namespace heatcap
