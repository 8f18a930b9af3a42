#pragma once

#include "files/file_system.h"
#include "programs/heatcap/session.h"

namespace heatcap {

/// One whole run on the given files: start-up, dialogue and period loop,
/// then the end of the run. Every end, a stop, a run-time error report or a
/// memory failure, takes the one path that writes its text, closes every
/// open file and gives the exit status: 0 after the normal end of the
/// period loop, 1 after a message that stopped the run, a run-time error
/// report or a memory failure.
int run_program(const ConsoleStreams& streams, FileSystem& files);

/// One whole run on the files of the working directory.
int run_program(const ConsoleStreams& streams);

}  // namespace heatcap
