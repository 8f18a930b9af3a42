/*
 * Writes the steady-state part of the report, one function per value beneath a common heading. The
 * heading has to be written first and the conductivity last, because its layout closes the block
 * with an empty record. The values are printed unchanged, so the conductance must arrive fully
 * formed.
 */
#include "report/steady_state_block.h"

namespace heatcap {

void write_steady_state_heading(RecordChannel& report) {
  write_fmt(report, kResultsTitle);
  write_fmt(report, kSteadyTitle);
}

void write_length_related_conductance(RecordChannel& report, float conductance) {
  write_fmt(report, kConductance, {conductance});
}

void write_transmittance(RecordChannel& report, float u) { write_fmt(report, kTransmittance, {u}); }

void write_thermal_resistance(RecordChannel& report, float resistance) { write_fmt(report, kResistance, {resistance}); }

void write_equivalent_conductivity(RecordChannel& report, float lambda) { write_fmt(report, kConductivity, {lambda}); }

}  // namespace heatcap
