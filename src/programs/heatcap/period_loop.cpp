/*
 * Takes the entries of the period list one by one through read_entry_matrix and check_symmetry to
 * an evaluation, with the Session carrying what outlives a turn. Entry 1 is the steady state; it
 * yields lambda_eq, which declare_equivalent_layer needs for a later entry, so the order of the
 * list matters. A matrix that cannot be had is reported on the console and ends the loop by
 * StopRun, with the open files left in the session.
 */
#include "programs/heatcap/period_loop.h"

#include "formats/matrix_file.h"
#include "formats/period_match.h"
#include "programs/heatcap/evaluation.h"
#include "report/asymmetry_line.h"
#include "report/capacity_row.h"
#include "report/file_messages.h"
#include "report/matrix_blocks.h"
#include "text/file_name_field.h"
#include "text/run_end.h"
#include "thermal/period_length.h"
#include "thermal/symmetrise.h"
#include "thermal/unit_area.h"

namespace heatcap {
namespace {

/// Opens, reads and scales the matrix of the entry; the file stays open
/// in the session until the entry's turn is over.
CondMatrix read_entry_matrix(Session& session, const Text8& name) {
  const FileNameField field = matrix_file_field(name);
  session.matrix_file = session.files.open_input(field.file_name());
  if (!session.matrix_file) {
    write_matrix_file_not_opened(session.console, field.field());
    throw StopRun{};
  }
  InputFile& file = *session.matrix_file;
  MatrixRead read = read_matrix([&file](char* out, std::size_t size) { return file.read(out, size); });
  switch (read.outcome) {
    case MatrixRead::Outcome::read:
      break;
    case MatrixRead::Outcome::too_short:
      write_matrix_file_too_short(session.console, field.field());
      throw StopRun{};
    case MatrixRead::Outcome::read_error:
      write_matrix_file_unreadable(session.console, field.field());
      throw StopRun{};
  }
  // Reached only with a fully read matrix, as the other outcomes have thrown; the scaling works in
  // place.
  scale_to_unit_area(read.matrix, session.component.width, session.component.length);
  return read.matrix;
}

// Symmetrises in place whether or not a warning is due, so the evaluations work on the changed
// matrix. After a warning the run waits for an answer on the console.
void check_symmetry(Session& session, CondMatrix& matrix, std::int32_t position) {
  const Asymmetry asymmetry = symmetrise(matrix);
  if (asymmetry.needs_warning()) {
    write_asymmetry_line(session.console, position, asymmetry.printed);
    session.console.read(ValueKind::text);  // the acknowledgement; its text is not used
  }
}

/// The whole seconds of the selection, the value a periodic entry is
/// matched against (0 in the all-periods mode).
std::int32_t selected_whole_seconds(const SelectedPeriod& selected) {
  return static_cast<std::int32_t>(selected.seconds);  // in range: the dialogue refuses others
}

// Goes by the period and not by the list position, so it can also print for an entry that the loop
// then skips.
void print_uncorrected_if_selected(Session& session, const CondMatrix& matrix, std::int32_t period) {
  if (within_one_second(selected_whole_seconds(session.selected), period)) {
    write_uncorrected_matrix(*session.report, hours_of_seconds(session.selected.seconds), matrix.l11, matrix.l12,
                             matrix.l22);
  }
}

}  // namespace

void run_period_loop(Session& session) {
  const PeriodList& list = session.periods;
  for (std::int32_t k = 1; k <= list.count; ++k) {
    // Positions count from 1 and the arrays from 0: entry 1 is in slot 0.
    const auto slot = static_cast<std::size_t>(k - 1);
    const std::int32_t period = list.periods[slot];
    CondMatrix matrix = read_entry_matrix(session, list.names[slot]);
    check_symmetry(session, matrix, k);
    if (k == 1) {
      session.lambda_eq = evaluate_steady_state(*session.report, matrix, session.component, session.surface);
    } else {
      print_uncorrected_if_selected(session, matrix, period);
      // With index 3 selected, entry 2 is skipped and entry 3 evaluated. A skipped entry has still
      // been read and checked, so its file must exist and it can still raise the asymmetry
      // warning.
      const bool skipped = !session.selected.all_periods() && k != session.selected.index;
      if (!skipped) {
        const ArealHeatCapacity capacity =
            evaluate_periodic_entry(*session.report, matrix, session.surface, period, session.pi);
        if (session.selected.all_periods()) {
          // The table must already be open in the all-periods mode; the pointer is used here
          // without a test.
          write_capacity_row(*session.table, capacity.period, capacity.kappa);
        } else {
          declare_equivalent_layer(session.console, *session.report, session.component, session.lambda_eq, capacity);
        }
      }
    }
    session.matrix_file.reset();
  }
  session.period_file.reset();
  session.report.reset();
}

}  // namespace heatcap
