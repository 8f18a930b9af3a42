#pragma once

#include "text/channel.h"
#include "text/fixed_text.h"

namespace heatcap {

/// The first records of the result report: the description and the echo
/// of the input, written as the answers come in.
void write_report_head(RecordChannel& report, const Text60& description);
void write_input_echo_dimensions(RecordChannel& report, float thickness, float length, float width, float density);
void write_input_echo_surface_resistance(RecordChannel& report, float rs1);
/// Positive hours: the period record; zero: the all-periods record; negative: nothing.
void write_input_echo_period(RecordChannel& report, float hours);

}  // namespace heatcap
