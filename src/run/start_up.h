#pragma once

#include "run/session.h"

namespace heatcap {

/// Forms pi and loads the period list; stops the run when the list is
/// missing, too long or lacks the steady state.
void start_up(Session& session);

/// The questions of the dialogue, with the report head and the input echo
/// written as the answers come in, and the period selection.
void run_dialogue(Session& session);

/// True when two lengths in seconds lie within 1 s of each other.
bool within_one_second(std::int32_t a, std::int32_t b);

}  // namespace heatcap
