/*
 * Evaluates conductance matrices and writes the results as report blocks, passing on what the next
 * step needs. The lambda_eq of the steady state and the capacity of a periodic entry both go into
 * the equivalent layer, so these two evaluations have to come before declare_equivalent_layer. All
 * three work on the caller's channels and keep no state between calls.
 */
#include "programs/heatcap/evaluation.h"

#include "report/equivalent_layer.h"
#include "report/matrix_blocks.h"
#include "report/steady_state_block.h"
#include "text/run_end.h"
#include "thermal/c_equ_s.h"
#include "thermal/layer_declaration.h"
#include "thermal/steady_state.h"

namespace heatcap {

float evaluate_steady_state(RecordChannel& report, const CondMatrix& steady, const Component& component,
                            const AnsweredSurfaceResistance& surface) {
  const Transmittance transmittance = steady_transmittance(steady);
  write_steady_state_heading(report);
  write_length_related_conductance(report,
                                   length_related_conductance(transmittance.u, component.width, component.length));
  write_transmittance(report, transmittance.u);
  write_thermal_resistance(report, component_resistance(transmittance.total_resistance, surface.rs1, surface.rs2));
  const float lambda_eq =
      equivalent_conductivity(component.thickness, transmittance.total_resistance, surface.rs1, surface.rs2);
  write_equivalent_conductivity(report, lambda_eq);
  return lambda_eq;
}

ArealHeatCapacity evaluate_periodic_entry(RecordChannel& report, const CondMatrix& matrix,
                                          const AnsweredSurfaceResistance& surface, std::int32_t period, float pi) {
  // The block in the report and the returned capacity come from this one corrected matrix, so they
  // cannot disagree.
  const CorrectedMatrix corrected = correct_for_surface_resistances(matrix, surface.rs1, surface.rs2);
  write_corrected_matrix(report, corrected.mean_diagonal, corrected.l12);
  write_surface_difference(report, surface_difference(corrected));
  return areal_heat_capacity(corrected, period, pi);
}

void declare_equivalent_layer(RecordChannel& console, RecordChannel& report, const Component& component,
                              float lambda_eq, const ArealHeatCapacity& capacity) {
  // Filled by C_EQU_S and meaningful only once `solved` has been checked.
  float c = 0;  // J/(kg K)
  const EquivalentLayerReport solution =
      C_EQU_S(component.thickness, lambda_eq, component.density, capacity.period, capacity.kappa, c);
  // Checked before the declaration and the layer block, so without a solution neither is written.
  if (!solution.solved) {
    write_no_equivalent_layer(console);
    throw StopRun{};
  }
  // Bisection still gives a solution: the console gets a note and the run goes on.
  if (solution.by_bisection) write_bisection_note(console);
  // Formed once, so that console and report show the same layer.
  const LayerDeclaration layer = declare_layer(component.thickness, lambda_eq, component.density, c, capacity.kappa);
  write_product_declaration(console, layer);
  write_equivalent_layer(report, layer);
}

}  // namespace heatcap
