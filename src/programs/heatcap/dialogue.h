#pragma once

#include "programs/heatcap/session.h"

namespace heatcap {

/// The questions of the dialogue, with the report head and the input echo
/// written as the answers come in; then the capacity table is opened (all
/// periods) or the selected period is searched in the list.
void run_dialogue(Session& session);

}  // namespace heatcap
