/*
 * Asks for the run's inputs in a fixed order, stores them in the session and echoes the numbers to
 * the report as they arrive. The result name has to come before the numbers, since it names the
 * report file that takes their echo. The period comes last and decides how the dialogue ends: with
 * the table file open, or with the index of one list entry. StopRun leaves the dialogue when a
 * file cannot be opened or the period is not in the list.
 */
#include "programs/heatcap/dialogue.h"

#include <optional>
#include <span>

#include "formats/period_match.h"
#include "report/dialogue_texts.h"
#include "report/file_messages.h"
#include "report/report_head.h"
#include "text/file_name_field.h"
#include "text/run_end.h"
#include "thermal/period_length.h"

namespace heatcap {
namespace {

/// The answer to a numeric question. A number typed with a decimal comma is
/// read as the part before the comma, as every free-form read does; the
/// error stream says so, and a failed write there does not end the run.
FreeRead read_number(Session& session, Question question, ValueKind kind) {
  write_question(session.console, question);
  FreeRead answer = session.console.read(kind);
  if (!answer.comma_field.empty()) session.err.write_all(decimal_comma_hint(answer.comma_field));
  return answer;
}

// Any outcome other than a value keeps `current`, so what the session already holds serves as the
// default.
float read_real(Session& session, Question question, float current) {
  const FreeRead answer = read_number(session, question, ValueKind::real);
  return answer.outcome == FreeRead::Outcome::value ? answer.real : current;
}

std::int32_t read_integer(Session& session, Question question, std::int32_t current) {
  const FreeRead answer = read_number(session, question, ValueKind::integer);
  return answer.outcome == FreeRead::Outcome::value ? answer.integer : current;
}

// Never returns null: a file that cannot be opened is reported on the console and ends the run, so
// callers use the result unchecked.
std::unique_ptr<OutputTextFile> open_result_file(Session& session, std::string_view extension) {
  const FileNameField field(session.result_name, extension);
  auto file = OutputTextFile::open(session.files, field.file_name());
  if (!file) {
    write_result_file_not_opened(session.console, field.field());
    throw StopRun{};
  }
  return file;
}

void select_period(Session& session) {
  SelectedPeriod& selected = session.selected;
  selected.seconds = seconds_of_hours(selected.hours);
  // Limited to the entries in use: the unused slots of the array hold 0 and could otherwise be
  // taken for a period of 0 s.
  const std::span<const std::int32_t> list(session.periods.periods.data(),
                                           static_cast<std::size_t>(session.periods.count));
  // -1 marks "not found" and does not outlive this function as a usable index, since StopRun
  // follows.
  selected.index = selected_entry(list, selected.seconds).value_or(-1);
  if (selected.index == -1) {
    write_period_not_in_list(session.console, selected.seconds);
    throw StopRun{};
  }
}

}  // namespace

void run_dialogue(Session& session) {
  Component& component = session.component;
  write_question(session.console, Question::description);
  component.description = session.console.read_line();

  write_question(session.console, Question::result_name);
  if (const FreeRead name = session.console.read(ValueKind::text); name.outcome == FreeRead::Outcome::value) {
    session.result_name = Text8(name.text);
  }
  session.report = open_result_file(session, ".ERG");
  write_report_head(*session.report, component.description);

  // Starts at a value the loop refuses, so a first answer without a value is asked again. After a
  // refused 5, such an answer keeps the 5 and is refused too.
  std::int32_t dimension = 0;
  for (;;) {
    dimension = read_integer(session, Question::dimension, dimension);
    if (dimension == 2 || dimension == 3) break;
    write_input_refused(session.console);
  }
  // In the plane the length question is skipped and 1 m is set, replacing whatever length the
  // session held.
  component.length = dimension == 2 ? 1.0F : read_real(session, Question::length, component.length);
  component.width = read_real(session, Question::width, component.width);
  component.thickness = read_real(session, Question::thickness, component.thickness);
  component.density = read_real(session, Question::density, component.density);
  // The order here is thickness, length, width, unlike that of the questions. All are floats, so
  // the compiler would not notice a swap.
  write_input_echo_dimensions(*session.report, component.thickness, component.length, component.width,
                              component.density);

  session.surface.rs1 = read_real(session, Question::surface_resistance, session.surface.rs1);
  // One answer serves both sides; the later evaluation takes rs1 and rs2 separately.
  session.surface.rs2 = session.surface.rs1;
  write_input_echo_surface_resistance(*session.report, session.surface.rs1);

  session.selected.hours = read_real(session, Question::period, session.selected.hours);
  write_input_echo_period(*session.report, session.selected.hours);

  // Decided only after the echo, so the period is already written to the report when select_period
  // stops the run.
  if (session.selected.all_periods()) {
    session.table = open_result_file(session, ".XLS");
  } else {
    select_period(session);
  }
}

}  // namespace heatcap
