#pragma once

#include "programs/heatcap/session.h"

namespace heatcap {

/// Walks the period list in order: reads, scales and symmetrises every
/// entry's matrix, evaluates the steady state and the periodic entries that
/// the run mode selects, closes each matrix file after its entry's turn and
/// then the period list and the result report. The run's normal end, a
/// stop, follows when it returns.
void run_period_loop(Session& session);

}  // namespace heatcap
