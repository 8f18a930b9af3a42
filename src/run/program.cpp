/*
 * Runs the program's three stages on one session and turns the way they end into an exit status.
 * StopRun gives 0, even after a failure message, and RunError gives 1. Both ways pass through
 * end_run, which releases the files before finishing the console.
 */
#include "run/program.h"

#include "files/posix_file_system.h"
#include "run/dialogue.h"
#include "run/period_loop.h"
#include "run/start_up.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

// Some files may already have been closed by the period loop; the resets cover runs that stopped
// earlier.
int end_run(Session& session, int status) {
  session.matrix_file.reset();
  session.table.reset();
  session.report.reset();
  session.period_file.reset();
  session.console.finish();
  return status;
}

int report_run_error(Session& session, const RunError& error) {
  session.err.write_all(run_error_text(error));
  return end_run(session, 1);
}

}  // namespace

int run_program(const ConsoleStreams& streams, FileSystem& files) {
  // Declared outside the try block so that the handlers can still use it.
  Session session(streams, files);
  try {
    start_up(session);
    run_dialogue(session);
    run_period_loop(session);
  } catch (const StopRun&) {
    // Needs its own try: an exception thrown inside a handler is not caught by the handlers beside
    // it.
    try {
      session.console.write_stop_text();
    } catch (const RunError& error) {
      return report_run_error(session, error);
    }
    return end_run(session, 0);
  } catch (const RunError& error) {
    return report_run_error(session, error);
  }
}

int run_program(const ConsoleStreams& streams) {
  PosixFileSystem files;
  return run_program(streams, files);
}

}  // namespace heatcap
