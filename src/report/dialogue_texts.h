#pragma once

#include "text/channel.h"

namespace heatcap {

/// The questions of the dialogue, in their order; each keeps its line so
/// that the answer is typed after it.
enum class Question {
  description,
  result_name,
  dimension,
  length,
  width,
  thickness,
  density,
  surface_resistance,
  period
};

void write_question(RecordChannel& console, Question question);
void write_input_refused(RecordChannel& console);
void write_period_not_in_list(RecordChannel& console, float seconds);

}  // namespace heatcap
