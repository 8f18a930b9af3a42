#pragma once

#include "run/session.h"

namespace heatcap {

/// Walks the period list in order: reads, scales and symmetrises every
/// entry's matrix, evaluates the steady state and the periodic entries that
/// the run mode selects, and ends the run with a stop.
[[noreturn]] void run_period_loop(Session& session);

}  // namespace heatcap
