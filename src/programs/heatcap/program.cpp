#include "programs/heatcap/program.h"

#include <new>

#include "files/posix_file_system.h"
#include "programs/heatcap/dialogue.h"
#include "programs/heatcap/period_loop.h"
#include "programs/heatcap/start_up.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

/// Closes every file still open, each with all its records, and writes the
/// console's owed line end.
int end_run(Session& session, int status) {
  session.matrix_file.reset();
  session.table.reset();
  session.report.reset();
  session.period_file.reset();
  session.console.finish();
  return status;
}

/// The report of a run that has run out of memory, written without asking
/// for more.
int report_memory_failure(Session& session) {
  session.err.write_all(kMemoryFailureReport);
  return end_run(session, 1);
}

int report_run_error(Session& session, const RunError& error) {
  try {
    session.err.write_all(run_error_text(error));
  } catch (const std::bad_alloc&) {
    return report_memory_failure(session);
  }
  return end_run(session, 1);
}

/// The stop text, then the end of the run with `status`: 0 after the normal
/// end of the period loop, 1 after a message that stopped the run.
int stop(Session& session, int status) {
  try {
    session.console.write_stop_text();
  } catch (const RunError& error) {
    return report_run_error(session, error);
  }
  return end_run(session, status);
}

}  // namespace

int run_program(const ConsoleStreams& streams, FileSystem& files) {
  Session session(streams, files);
  try {
    start_up(session);
    run_dialogue(session);
    run_period_loop(session);
  } catch (const StopRun&) {
    // A message on the console has said why the run fails here.
    return stop(session, 1);
  } catch (const RunError& error) {
    return report_run_error(session, error);
  } catch (const std::bad_alloc&) {
    return report_memory_failure(session);
  }
  return stop(session, 0);
}

int run_program(const ConsoleStreams& streams) {
  PosixFileSystem files;
  return run_program(streams, files);
}

}  // namespace heatcap
