#pragma once

#include <string>
#include <string_view>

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

/// The line for the error stream after a numeric answer typed with a decimal
/// comma, `field` as typed ("0,13"): it tells which value was read (the part
/// before the comma) and how to type the number.
std::string decimal_comma_hint(std::string_view field);

}  // namespace heatcap
