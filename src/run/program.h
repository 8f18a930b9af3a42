#pragma once

#include "files/file_system.h"
#include "run/session.h"

namespace heatcap {

/// One whole run on the given files: start-up, dialogue and period loop,
/// then the end of the run. Every end, a stop or a run-time error report,
/// takes the one path that writes its text, closes every open file and
/// gives the exit status.
int run_program(const ConsoleStreams& streams, FileSystem& files);

/// One whole run on the files of the working directory.
int run_program(const ConsoleStreams& streams);

}  // namespace heatcap
