/*
 * Takes each entry of the period list from its matrix file to the printed results. A matrix is
 * read, scaled to unit area and symmetrised before anything is evaluated from it. The first entry
 * gives the steady state and leaves lambda_eq in the session, where the equivalent layer of a
 * later periodic entry picks it up. The run mode then decides between a table row for each
 * periodic entry and a full declaration for the selected one. Both failures and the normal end
 * leave by throwing StopRun.
 */
#include "run/period_loop.h"

#include <optional>

#include "input/matrix_file.h"
#include "report/file_messages.h"
#include "report/result_records.h"
#include "run/period_match.h"
#include "text/file_name_field.h"
#include "text/run_end.h"
#include "thermal/c_equ_s.h"
#include "thermal/steady_state.h"
#include "thermal/surface_correction.h"
#include "thermal/symmetrise.h"

namespace heatcap {
namespace {

/// Opens, reads and scales the matrix of the entry; the file stays open
/// in the session until the entry's turn is over.
CondMatrix read_entry_matrix(Session& session, const Text8& name) {
  const FileNameField field(name, ".ILW");
  session.matrix_file = open_for_reading(field.file_name());
  if (!session.matrix_file) {
    write_matrix_file_not_opened(session.console, field.field());
    throw StopRun{};
  }
  // The reader takes its bytes through a callback, so it needs only the descriptor. The session
  // keeps ownership, and the file must stay open until read_matrix returns.
  const int fd = session.matrix_file.get();
  MatrixRead read = read_matrix([fd](char* out, std::size_t size) { return read_some(fd, out, size); });
  switch (read.outcome) {
    case MatrixRead::Outcome::read: break;
    case MatrixRead::Outcome::too_short:
      write_matrix_file_too_short(session.console, field.field());
      throw StopRun{};
    case MatrixRead::Outcome::read_error:
      write_matrix_file_unreadable(session.console, field.field());
      throw StopRun{};
  }
  scale_to_unit_area(read.matrix, session.component.width, session.component.length);
  return read.matrix;
}

// Works on the caller's matrix in place, so it has to run before any evaluation. When a warning is
// due, the run waits for a console answer before it goes on.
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
  // The cast drops the fraction: 3600.9 becomes 3600.
  return static_cast<std::int32_t>(selected.seconds);  // in range: the dialogue refuses others
}

// Compares lengths, not list positions: a selection of 3600 s matches entries from 3599 to 3601 s.
// The heading shows the selected length rather than the one in the list.
void print_uncorrected_if_selected(Session& session, const CondMatrix& matrix, std::int32_t period) {
  if (within_one_second(selected_whole_seconds(session.selected), period)) {
    write_uncorrected_matrix(*session.report, session.selected.seconds, matrix.l11, matrix.l12, matrix.l22);
  }
}

void evaluate_steady_state(Session& session, const CondMatrix& matrix) {
  const Transmittance steady = steady_transmittance(matrix);
  const SurfaceResistances& surface = session.surface;
  RecordChannel& report = *session.report;
  write_steady_state_heading(report);
  write_length_related_conductance(report, steady.u, session.component.width, session.component.length);
  write_transmittance(report, steady.u);
  write_thermal_resistance(report, component_resistance(steady.total_resistance, surface.rs1, surface.rs2));
  // Kept in the session because the periodic entries have no steady-state matrix of their own to
  // derive it from.
  session.lambda_eq =
      equivalent_conductivity(session.component.thickness, steady.total_resistance, surface.rs1, surface.rs2);
  write_equivalent_conductivity(report, session.lambda_eq);
}

void declare_equivalent_layer(Session& session, const ArealHeatCapacity& capacity) {
  const Component& component = session.component;
  // c is 0 until the solver has run, so the layer must not be printed before solution.solved has
  // been checked.
  EquivalentLayer layer{component.thickness, session.lambda_eq, component.density, 0, capacity.kappa};
  const EquivalentLayerReport solution =
      C_EQU_S(component.thickness, session.lambda_eq, component.density, capacity.period, capacity.kappa, layer.c);
  // Stops before any part of the declaration is written; the corrected matrix of this entry is
  // already in the report by then.
  if (!solution.solved) {
    write_no_equivalent_layer(session.console);
    throw StopRun{};
  }
  if (solution.by_bisection) write_bisection_note(session.console);
  write_product_declaration(session.console, layer);
  write_equivalent_layer(*session.report, layer);
}

// The corrected matrix goes to the report in both modes. The table is dereferenced only in the
// all-periods mode and has to be open by then, while lambda_eq is needed only for a single
// selected period.
void evaluate_periodic_entry(Session& session, const CondMatrix& matrix, std::int32_t period) {
  const CorrectedMatrix corrected = correct_for_surface_resistances(matrix, session.surface.rs1, session.surface.rs2);
  write_corrected_matrix(*session.report, corrected.mean_diagonal, corrected.l12);
  write_surface_difference(*session.report, surface_difference(corrected));
  const ArealHeatCapacity capacity = areal_heat_capacity(corrected, period, session.pi);
  if (session.selected.all_periods()) {
    write_capacity_row(*session.table, capacity.period, capacity.kappa);
  } else {
    declare_equivalent_layer(session, capacity);
  }
}

}  // namespace

void run_period_loop(Session& session) {
  const PeriodList& list = session.periods;
  // k counts from 1 because it is compared with selected.index and printed as the position; only
  // the array access uses k - 1. An empty list goes straight to the stop.
  for (std::int32_t k = 1; k <= list.count; ++k) {
    const auto slot = static_cast<std::size_t>(k - 1);
    const std::int32_t period = list.periods[slot];
    CondMatrix matrix = read_entry_matrix(session, list.names[slot]);
    check_symmetry(session, matrix, k);
    if (k == 1) {
      evaluate_steady_state(session, matrix);
    } else {
      print_uncorrected_if_selected(session, matrix, period);
      // Skipping affects the evaluation only. With five entries and index 3, entries 2, 4 and 5
      // are still read and checked, so a missing file among them ends the run as well.
      const bool skipped = !session.selected.all_periods() && k != session.selected.index;
      if (!skipped) evaluate_periodic_entry(session, matrix, period);
    }
    session.matrix_file.reset();
  }
  session.period_file.reset();
  session.report.reset();
  // This is the regular end too: run_program answers StopRun with the stop text and status 0.
  throw StopRun{};
}

}  // namespace heatcap
