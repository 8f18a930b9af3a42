/*
 * Writes the console messages for a period list, result file or matrix file that cannot be used.
 * Fixed sentences go through layouts, while messages naming a file are built as free statements
 * and put as two records. None of these functions ends the run; the caller has to stop after the
 * message.
 */
#include "report/file_messages.h"

#include "text/free_output.h"

namespace heatcap {
namespace {

constexpr LayoutString kZerothHarmonicMissing =
    "(1X,'In der Periodenliste PERIODS fehlt die nullte ','Harmonische. Programmabbruch!')";
// The limit of 20 is part of the text, so it has to follow any change to the list's capacity.
constexpr LayoutString kTooManyEntries =
    "(1X,'Die Periodenliste PERIODS hat mehr als 20 Eintraege. ','Programmabbruch!')";
// Second record of both messages about named files that do not open; the first record carries the
// name.
constexpr std::string_view kCannotBeOpened = "laesst sich nicht oeffnen!";

}  // namespace

void write_period_list_not_opened(RecordChannel& console) {
  console.put(free_statement({"Die Datei PERIODS laesst sich nicht oeffnen!"}));
}

void write_zeroth_harmonic_missing(RecordChannel& console) { write_fmt(console, kZerothHarmonicMissing); }

void write_period_list_too_long(RecordChannel& console) { write_fmt(console, kTooManyEntries); }

void write_result_file_not_opened(RecordChannel& console, std::string_view field) {
  console.put(free_statement({"Die Ergebnis-Datei", field}));
  console.put(free_statement({kCannotBeOpened}));
}

void write_matrix_file_not_opened(RecordChannel& console, std::string_view field) {
  console.put(free_statement({"Die Leitwert-Datei", field}));
  console.put(free_statement({kCannotBeOpened}));
}

// Here the reason comes first and the file name second, the reverse of the messages for files that
// do not open.
void write_matrix_file_too_short(RecordChannel& console, std::string_view field) {
  console.put(free_statement({"Dateiende erreicht!"}));
  console.put(free_statement({"Leitwert-Datei", field}));
}

void write_matrix_file_unreadable(RecordChannel& console, std::string_view field) {
  console.put(free_statement({"Einlesefehler!"}));
  console.put(free_statement({"Leitwert-Datei", field}));
}

}  // namespace heatcap
