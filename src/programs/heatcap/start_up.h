#pragma once

#include "programs/heatcap/session.h"

namespace heatcap {

/// Forms pi and loads the period list; stops the run when the list is
/// missing, too long or lacks the steady state.
void start_up(Session& session);

}  // namespace heatcap
