#pragma once

#include <cstdint>

#include "text/channel.h"
#include "thermal/complex.h"

namespace heatcap {

/// Console: the warning for an entry whose off-diagonal elements differ by
/// 0.1 % or more, named by its list position.
void write_asymmetry_line(RecordChannel& console, std::int32_t position, float percent);

/// Result report: the steady-state block, record by record in the order in
/// which its values are formed.
void write_steady_state_heading(RecordChannel& report);
void write_length_related_conductance(RecordChannel& report, float u, float width, float length);
void write_transmittance(RecordChannel& report, float u);
void write_thermal_resistance(RecordChannel& report, float resistance);
void write_equivalent_conductivity(RecordChannel& report, float lambda);

/// Result report: the symmetrised matrix before the surface correction.
void write_uncorrected_matrix(RecordChannel& report, float seconds, Complex l11, Complex l12, Complex l22);

/// Result report: the corrected matrix (both diagonal places show the mean
/// A), then, once formed, the difference between the surfaces.
void write_corrected_matrix(RecordChannel& report, Complex mean_diagonal, Complex l12);
void write_surface_difference(RecordChannel& report, float percent);

/// The values of the equivalent homogeneous layer.
struct EquivalentLayer {
  float thickness;  // m
  float lambda;     // W/(m K)
  float density;    // kg/m3
  float c;          // J/(kg K)
  float kappa;      // J/(m2 K)
};

/// Console: the product declaration.
void write_product_declaration(RecordChannel& console, const EquivalentLayer& layer);

/// Console: the note that the iteration did not settle and c was found by
/// bisection of the same relation.
void write_bisection_note(RecordChannel& console);

/// Console: no equivalent layer could be found; the run stops after it.
void write_no_equivalent_layer(RecordChannel& console);

/// Result report: the equivalent layer block.
void write_equivalent_layer(RecordChannel& report, const EquivalentLayer& layer);

/// Capacity table: one row, the period in s and kappa in J/(m2 K).
void write_capacity_row(RecordChannel& table, float period, float kappa);

}  // namespace heatcap
