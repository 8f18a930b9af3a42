/*
 * Puts pi and the period list into the session for the later stages of the run; each failure
 * writes its own console message and then throws StopRun.
 */
#include "programs/heatcap/start_up.h"

#include "report/file_messages.h"
#include "text/run_end.h"
#include "thermal/pi.h"

namespace heatcap {
void start_up(Session& session) {
  session.pi = pi_single();
  session.period_file = InputTextFile::open(session.files, kPeriodListName);
  if (!session.period_file) {
    write_period_list_not_opened(session.console);
    throw StopRun{};
  }
  const PeriodListLoad load = load_period_list(*session.period_file, kPeriodListName);
  switch (load.outcome) {
    case PeriodListLoad::Outcome::loaded:
      break;
    case PeriodListLoad::Outcome::zeroth_harmonic_missing:
      write_zeroth_harmonic_missing(session.console);
      throw StopRun{};
    case PeriodListLoad::Outcome::too_many_entries:
      write_period_list_too_long(session.console);
      throw StopRun{};
  }
  // Only a loaded list gets here; the period file stays open in the session.
  session.periods = load.list;
}

}  // namespace heatcap
