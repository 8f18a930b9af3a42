#pragma once

#include <cstdint>

#include "programs/heatcap/session.h"
#include "text/channel.h"
#include "thermal/cond_matrix.h"
#include "thermal/surface_correction.h"

namespace heatcap {

/// The steady state of list entry 1: the steady-state block, each record
/// written as soon as its value is formed. Returns lambda_eq.
float evaluate_steady_state(RecordChannel& report, const CondMatrix& steady, const Component& component,
                            const AnsweredSurfaceResistance& surface);

/// An evaluated periodic entry: the corrected matrix block, then the areal
/// heat capacities that are handed on.
ArealHeatCapacity evaluate_periodic_entry(RecordChannel& report, const CondMatrix& matrix,
                                          const AnsweredSurfaceResistance& surface, std::int32_t period, float pi);

/// The selected period's equivalent homogeneous layer: its specific heat
/// capacity, the product declaration on the console and the equivalent
/// layer block. Stops the run when no layer has that capacity.
void declare_equivalent_layer(RecordChannel& console, RecordChannel& report, const Component& component,
                              float lambda_eq, const ArealHeatCapacity& capacity);

}  // namespace heatcap
