/*
 * Runs the whole program in memory and compares what each run leaves behind: exit status, console
 * output, error stream, written files and the names open at its end. A test first lays the
 * standard files, then lets its case replace or break some of them, and last starts the run with
 * the console answers as one string, one answer per line. The results in the MemoryRun are
 * meaningful only after that call. Two period tests check the run modes in detail; a table of run
 * ends and a table of comma answers are each walked by one loop with a fresh MemoryRun per case.
 */
#include "programs/heatcap/program.h"

#include <gtest/gtest.h>

#include "support/memory_run.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace heatcap {
namespace {

using fakes::MemoryRun;
using Names = std::vector<std::string>;

// A 2-D section 1 m wide, 0.3 m thick, 800 kg/m3, Rs 0.13; one day, or
// every period.
const std::string kSelectedDay = "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n24\n";
// The last answer is the period in hours, while the list and the matrix file names are in seconds:
// 24 selects entry 86400, and 0 asks for all entries.
const std::string kAllPeriods = "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n0\n";

// The record carries a line end of its own. The expectations in these tests append one more \r\n,
// because the console output ends with an empty line after the stop.
const std::string kStop = "Stop - Program terminated.\r\n";

bool ends_with(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction is unsigned: for a text shorter than the end
  // it would wrap around and compare would throw. An empty end matches every text, so a case with
  // an empty console_end leaves the console output unchecked.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  // The search resumes one character after the last hit, not after the whole part, so overlapping
  // hits count too: "aa" is found twice in "aaa". That matters for a part that starts and ends
  // with \r\n, since two neighbouring lines share one line end.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
  return found;
}

std::string layer_file(double period, double asymmetry = 0) {
  // The layer has the thickness, density, surface resistance and width that the answers above
  // give, 0.3, 800, 0.13 and 1. Its conductivity 0.2 therefore comes back as .200 W/m*K in the
  // steady-state end of the report. An asymmetry of 0.01 shows up on the console as 1.0050 %.
  return fakes::matrix_file_bytes(testing::homogeneous_layer_matrix(0.3, 0.2, 800, 900, 0.13, 1, period, asymmetry));
}

// ---------------------------------------------------------------------------
// The two run modes.

// Every entry is read and symmetrised; only the selected one is evaluated,
// with the product declaration on the console. The loop closes the period
// list and the report before the stop.
TEST(PeriodLoop, SelectedPeriodEvaluatesOnlyItsEntry) {
  MemoryRun run;
  run.lay_standard_files();
  run.run(kSelectedDay);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  // The whole layer would store 0.3 * 800 * .900 = 216 kJ/K per square metre; the effective
  // capacity for the daily period is the smaller 47.341.
  EXPECT_TRUE(ends_with(run.out,
                        "    aequivalente Waermekapazitaet:   .900 [kJ/kg*K]\r\n"
                        "\r\n"
                        "wirksame Waermespeicherkapazitaet:   47.341 [kJ/qm*K]\r\n" +
                            kStop + "\r\n"));
  const std::string& report = run.files.contents("wand.ERG");
  EXPECT_EQ(1U, count(report, "Periodisch eingeschwungene Berechnung"));
  // The line ends on both sides make this a match of one whole line, so a period line with a
  // different indentation is not counted.
  EXPECT_EQ(1U, count(report, "\r\n     Periodenlaenge:   24.0 h\r\n"));
  EXPECT_EQ(1U, count(report, "Korrigierte Matrix"));
  EXPECT_EQ(1U, count(report, "Kennwerte der thermischen Ersatzkonstruktion"));
  EXPECT_TRUE(ends_with(report, "   47.341 kJ/qm*K\r\n     **************************************************\r\n"));
  // The capacity table belongs to the run over all periods; a selected period must not even create
  // the file.
  EXPECT_FALSE(run.files.exists("wand.XLS"));
  EXPECT_EQ(Names{}, run.open_at_end);
  EXPECT_EQ(Names{}, run.files.open_files());
}

// Every periodic entry gets its corrected matrix block and its capacity
// row, in list order; the table is closed only by the end of the run.
TEST(PeriodLoop, AllPeriodsFillsTheCapacityTable) {
  MemoryRun run;
  run.lay_standard_files();
  run.run(kAllPeriods);
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("", run.err);
  // The stop follows the last prompt directly, so evaluating the whole list puts nothing on the
  // console in this mode.
  EXPECT_TRUE(ends_with(run.out, "Periodenlaenge (0: alle berechneten) [h]: \r\n" + kStop + "\r\n"));
  const std::string& table = run.files.contents("wand.XLS");
  // Three line ends are three rows and no heading, because the next check finds the first period
  // at position 0. Entry 0 of the list is the steady state and gets no row.
  EXPECT_EQ(3U, count(table, "\r\n"));
  EXPECT_EQ(0U, table.find("   3600.;"));
  EXPECT_EQ(table.find("\r\n") + 2, table.find("  86400.;"));
  // Periods are right-aligned in eight characters and followed by a semicolon. The last row is 21
  // characters long: 9 for " 604800.;", 10 for the rest and 2 for the line end, so nothing may
  // follow it.
  EXPECT_EQ(table.size() - 21, table.find(" 604800.;"));
  const std::string& report = run.files.contents("wand.ERG");
  EXPECT_EQ(3U, count(report, "Korrigierte Matrix"));
  EXPECT_EQ(0U, count(report, "Periodisch eingeschwungene Berechnung"));
  EXPECT_EQ(0U, count(report, "Kennwerte der thermischen Ersatzkonstruktion"));
  // Unlike the period list and the report, the table is still open when the run ends; the next
  // check shows that it is closed afterwards.
  EXPECT_EQ(Names{"wand.XLS"}, run.open_at_end);
  EXPECT_EQ(Names{}, run.files.open_files());
}

// ---------------------------------------------------------------------------
// Every way a run ends: what the console and the error stream show, which
// files are open at that moment (the end of the run closes them), and the
// last record that the result report keeps.

struct RunEndCase {
  // Names the case in the trace of a failure.
  const char* where;
  // May be empty, for the cases that run on the standard files unchanged; the test checks this
  // before calling it.
  std::function<void(MemoryRun&)> lay;  // the files; the standard files are laid first
  std::string answers;
  int status;
  std::string console_end;  // the console output ends with this
  std::string errors;       // every byte of the error stream
  // Compared element by element, so the order counts: the names stand sorted, digits before
  // capitals before small letters, and not in the order of opening.
  Names open_at_end;
  // Absent demands that wand.ERG does not exist. An empty string accepts any contents, which is
  // how the refused report is listed.
  std::optional<std::string> report_end;  // absent: there is no result report
};

// The end of the report tells how far a run came. The echo is its last part until entry 0 has been
// evaluated; after that the steady state is, until a later entry is evaluated. A failure at
// 3600.ILW or 86400.ILW therefore expects kSteadyStateEnd.
const std::string kEchoEnd = "   Periodenlaenge:   24.0 h\r\n";
const std::string kAllPeriodsEchoEnd = "Es sind alle berechneten Periodenlaengen abzuarbeiten.\r\n";
const std::string kSteadyStateEnd = "     aequivalente Waermeleitfaehigkeit:    .200 W/m*K\r\n\r\n";
const std::string kCannotBeOpened = "laesst sich nicht oeffnen!\r\n" + kStop + "\r\n";

std::string report_error(const std::string& number_and_source, const std::string& message) {
  // The report starts with a line end and has two lines, so F6501: READ(CON) with its message
  // gives the complete error stream of a run that has no hints.
  return "\r\nrun-time error " + number_and_source + "\r\n- " + message + "\r\n";
}

// Built on the first call and handed out by reference. The cases roughly follow the course of a
// run: period list, console dialogue, output files, matrix files, arithmetic, memory, normal end.
// Each failure expects status 1, and the open files show where it struck: a width answered as 0
// faults while 0.ILW is open, whereas a matrix file that cannot be opened is not among them.
const std::vector<RunEndCase>& run_end_cases() {
  static const std::vector<RunEndCase> cases = {
      {"period list missing",
       [](MemoryRun& run) { run.files = {}; },
       kSelectedDay,
       1,
       "Die Datei PERIODS laesst sich nicht oeffnen!\r\n" + kStop + "\r\n",
       "",
       {},
       std::nullopt},
      {"period list without any value",
       [](MemoryRun& run) { run.files.add_file("PERIODS", " \r\n"); },
       kSelectedDay,
       1,
       "",
       report_error("F6501: READ(PERIODS)", "end of file encountered"),
       {"PERIODS"},
       std::nullopt},
      {"entry of the period list not an integer",
       [](MemoryRun& run) { run.files.add_file("PERIODS", "Perioden\n0\n1h\n"); },
       kSelectedDay,
       1,
       "",
       report_error("F6101: READ(PERIODS)", "invalid integer"),
       {"PERIODS"},
       std::nullopt},
      {"entry 1 not 0",
       [](MemoryRun& run) { run.files.add_file("PERIODS", "Perioden\n3600\n0\n"); },
       kSelectedDay,
       1,
       "In der Periodenliste PERIODS fehlt die nullte Harmonische. Programmabbruch!\r\n" + kStop + "\r\n",
       "",
       {"PERIODS"},
       std::nullopt},
      {"period list with more than 20 entries",
       [](MemoryRun& run) {
         std::string list = "Perioden\n0\n";
         // Entry 0 and the hours 1 to 20 make 21 entries, one above the limit. The list is refused
         // before the report is opened, so the periods up to 72000 need no matrix files.
         for (int hours = 1; hours <= 20; ++hours) list += std::to_string(3600 * hours) + "\n";
         run.files.add_file("PERIODS", list);
       },
       kSelectedDay,
       1,
       "Die Periodenliste PERIODS hat mehr als 20 Eintraege. Programmabbruch!\r\n" + kStop + "\r\n",
       "",
       {"PERIODS"},
       std::nullopt},
      {"end of the console input before the result name",
       nullptr,
       "Testwand\n",
       1,
       "",
       report_error("F6501: READ(CON)", "end of file encountered"),
       {"PERIODS"},
       std::nullopt},
      {"console answer that cannot be read",
       nullptr,
       "Testwand\nwand\nzwei\n",
       1,
       "",
       report_error("F6101: READ(CON)", "invalid integer"),
       {"PERIODS", "wand.ERG"},
       "Testwand" + std::string(52, ' ') + "\r\n\r\n"},
      {"result report cannot be opened",
       [](MemoryRun& run) { run.files.refuse("wand.ERG"); },
       kSelectedDay,
       1,
       "Die Ergebnis-Datei    wand.ERG\r\n" + kCannotBeOpened,
       "",
       {"PERIODS"},
       ""},
      {"selected period not in the list",
       nullptr,
       "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n2\n",
       1,
       "(   7200. sec befindet sich nicht nicht in der Periodenliste PERIODS! Programmabbruch!\r\n" + kStop + "\r\n",
       "",
       {"PERIODS", "wand.ERG"},
       "   Periodenlaenge:    2.0 h\r\n"},
      {"capacity table cannot be opened",
       [](MemoryRun& run) { run.files.refuse("wand.XLS"); },
       kAllPeriods,
       1,
       "Die Ergebnis-Datei    wand.XLS\r\n" + kCannotBeOpened,
       "",
       {"PERIODS", "wand.ERG"},
       kAllPeriodsEchoEnd},
      {"matrix file cannot be opened",
       [](MemoryRun& run) {
         // Clearing the standard files leaves 3600 listed without its matrix file. Entry 0 keeps a
         // file, so the run gets past the steady state and stops at the second entry.
         run.files = {};
         run.files.add_file("PERIODS", "Perioden\n0\n3600\n");
         run.files.add_file("0.ILW", layer_file(0));
       },
       kAllPeriods,
       1,
       "Die Leitwert-Datei    3600.ILW\r\n" + kCannotBeOpened,
       "",
       {"PERIODS", "wand.ERG", "wand.XLS"},
       kSteadyStateEnd},
      {"matrix file shorter than 64 bytes",
       [](MemoryRun& run) { run.files.add_file("3600.ILW", layer_file(3600).substr(0, 32)); },
       kAllPeriods,
       1,
       "Dateiende erreicht!\r\nLeitwert-Datei    3600.ILW\r\n" + kStop + "\r\n",
       "",
       {"3600.ILW", "PERIODS", "wand.ERG", "wand.XLS"},
       kSteadyStateEnd},
      {"read error in a matrix file",
       [](MemoryRun& run) { run.files.fail_reads_at("3600.ILW", 16); },
       kAllPeriods,
       1,
       "Einlesefehler!\r\nLeitwert-Datei    3600.ILW\r\n" + kStop + "\r\n",
       "",
       {"3600.ILW", "PERIODS", "wand.ERG", "wand.XLS"},
       kSteadyStateEnd},
      {"console input ends at the pause after an asymmetry line",
       [](MemoryRun& run) { run.files.add_file("3600.ILW", layer_file(3600, 0.01)); },
       kSelectedDay,
       1,
       " 2te Harmonische: Asymmetrie   1.0050 %\r\n",
       report_error("F6501: READ(CON)", "end of file encountered"),
       {"3600.ILW", "PERIODS", "wand.ERG"},
       kSteadyStateEnd},
      {"floating-point fault",
       nullptr,
       "Testwand\nwand\n2\n0\n0.3\n800\n0.13\n24\n",
       1,
       "",
       report_error("M6101: MATH", "floating-point error: invalid"),
       {"0.ILW", "PERIODS", "wand.ERG"},
       kEchoEnd},
      {"memory failure",
       [](MemoryRun& run) { run.files.exhaust_memory_at("86400.ILW"); },
       kSelectedDay,
       1,
       "",
       report_error("R6700: MEMORY", "not enough memory for the run"),
       {"PERIODS", "wand.ERG"},
       kSteadyStateEnd},
      {"normal end after the last entry",
       nullptr,
       kAllPeriods,
       0,
       kStop + "\r\n",
       "",
       {"wand.XLS"},
       "     Unterschied zwischen den beiden Oberflaechen:    .00 %\r\n"},
  };
  return cases;
}

TEST(RunEnd, EveryEndClosesTheFilesOpenAtThatMoment) {
  for (const RunEndCase& c : run_end_cases()) {
    SCOPED_TRACE(c.where);
    MemoryRun run;
    run.lay_standard_files();
    // This must come after the standard files: laid in the other order, they would bring back the
    // files that a case has cleared.
    if (c.lay) c.lay(run);
    run.run(c.answers);
    EXPECT_EQ(c.status, run.status);
    // The failure text shows only what follows the last colon, usually the last prompt. Without a
    // colon rfind gives npos, and npos + 1 wraps to 0, so the whole output is shown.
    EXPECT_TRUE(ends_with(run.out, c.console_end)) << "console ends with\n" << run.out.substr(run.out.rfind(':') + 1);
    EXPECT_EQ(c.errors, run.err);
    // This list is the state at the moment the run ended; the next check asks the file store again
    // after the run has returned.
    EXPECT_EQ(c.open_at_end, run.open_at_end);
    EXPECT_EQ(Names{}, run.files.open_files()) << "every file is closed when the run has ended";
    if (c.report_end) {
      EXPECT_TRUE(ends_with(run.files.contents("wand.ERG"), *c.report_end)) << run.files.contents("wand.ERG");
    } else {
      EXPECT_FALSE(run.files.exists("wand.ERG"));
    }
  }
}

// ---------------------------------------------------------------------------
// Numbers typed with a decimal comma: the comma ends the free-form value, so
// the part before it is read; the error stream says so, and the console, the
// files and the exit status are those of the same run without the hint.

std::string hint(const std::string& field, const std::string& read_as) {
  // The quoted field is the number as typed, without the blanks around it or a unit: "  -1,5  h"
  // appears as -1,5. A sign is kept, so +800,5 is read as +800.
  return "Hinweis: \"" + field + "\" wird als " + read_as + " gelesen; Dezimalzahlen mit Punkt eingeben.\r\n";
}

// The dialogue's answers, one per line: description, result name, dimension,
// width, thickness, density, surface resistance, period.
std::string answer_lines(const std::vector<std::string>& answers) {
  std::string typed;
  // The last answer gets a line end too; a read after it meets the end of the console input.
  for (const std::string& answer : answers) typed += answer + "\n";
  return typed;
}

struct CommaCase {
  const char* what;
  std::vector<std::string> answers;
  std::string errors;  // every byte of the error stream
  int status;
  // Differs from wand.ERG only where the typed name itself contains a comma: 0,13 gives 0.ERG.
  std::string result_name;                            // the report's name
  std::string echo;                                   // a line of the report's input echo
  // Left out where the report alone shows the value that was read.
  std::optional<std::string> console = std::nullopt;  // a part of the console output
};

// The echo proves which value the run went on with. With 0,13 the resistance is echoed as .000,
// and the period -1,5 becomes -3600 seconds in the console message. For the dimension 2,5 the echo
// is the width 1.000 m, which shows that the 5 after the comma is not taken as the next answer.
const std::vector<CommaCase>& comma_cases() {
  static const std::vector<CommaCase> cases = {
      {"surface resistance 0,13",
       {"Testwand", "wand", "2", "1", "0.3", "800", "0,13", "24"},
       hint("0,13", "0"),
       0,
       "wand.ERG",
       "(beidseits):  .000 qm*K/W\r\n"},
      {"density 1254,9",
       {"Testwand", "wand", "2", "1", "0.3", "1254,9", "0.13", "0"},
       hint("1254,9", "1254"),
       0,
       "wand.ERG",
       "Ersatzkonstruktion: 1254. kg/cbm\r\n"},
      {"period -1,5, read as -1 h, which is not in the list",
       {"Testwand", "wand", "2", "1", "0.3", "800", "0.13", "  -1,5  h"},
       hint("-1,5", "-1"),
       1,
       "wand.ERG",
       "(beidseits):  .130 qm*K/W\r\n",  // a negative period has no echo
       "(  -3600. sec befindet sich nicht nicht in der Periodenliste PERIODS!"},
      {"dimension 2,5 of the integer question",
       {"Testwand", "wand", "2,5", "1", "0.3", "800", "0.13", "0"},
       hint("2,5", "2"),
       0,
       "wand.ERG",
       "Berechnungsausschnitts: 1.000 m\r\n"},
      {"a hint for each answer with a comma, in the order of the questions",
       {"Testwand", "wand", "2", "1,0", "0.3", "+800,5", "0,13", "0"},
       hint("1,0", "1") + hint("+800,5", "+800") + hint("0,13", "0"),
       0,
       "wand.ERG",
       "Ersatzkonstruktion:  800. kg/cbm\r\n"},
      {"0,13,5: a comma after the decimals is a list, no hint",
       {"Testwand", "wand", "2", "1", "0.3", "800", "0,13,5", "0"},
       "",
       0,
       "wand.ERG",
       "(beidseits):  .000 qm*K/W\r\n"},
      {"1, without decimals and ,5 without a number before the comma: no hint",
       {"Testwand", "wand", "2", "1,", "0.3", "800", "0.13", ",5"},
       "",
       0,
       "wand.ERG",
       "Es sind alle berechneten Periodenlaengen abzuarbeiten.\r\n"},
      {"a quoted number is an unreadable answer, not a hint",
       {"Testwand", "wand", "2", "1", "0.3", "800", "'0,13'", "0"},
       report_error("F6504: READ(CON)", "quoted or parenthesised value where a number is expected"),
       1,
       "wand.ERG",
       "Ersatzkonstruktion:  800. kg/cbm\r\n"},
      {"commas in the description and the result name, texts: no hint",
       {"Wand 0,13 m", "0,13", "2", "1", "0.3", "800", "0.13", "0"},
       "",
       0,
       "0.ERG",
       "Bauteil Wand 0,13 m"},
  };
  return cases;
}

TEST(DecimalComma, HintOnTheErrorStreamOnlyForANumberWithADecimalComma) {
  for (const CommaCase& c : comma_cases()) {
    SCOPED_TRACE(c.what);
    MemoryRun run;
    run.lay_standard_files();
    run.run(answer_lines(c.answers));
    EXPECT_EQ(c.errors, run.err);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(std::string::npos, run.out.find("Hinweis")) << "the console shows no hint";
    // A fatal check, because the next line reads the contents of this file; a failure here also
    // ends the loop over the remaining cases.
    ASSERT_TRUE(run.files.exists(c.result_name));
    EXPECT_NE(std::string::npos, run.files.contents(c.result_name).find(c.echo)) << run.files.contents(c.result_name);
    if (c.console) {
      EXPECT_NE(std::string::npos, run.out.find(*c.console)) << run.out;
    }
  }
}

// The hint changes nothing else: a run with 0,13 shows the console bytes and
// writes the files of the same run answered 0.
TEST(DecimalComma, RunIsTheRunOfThePartBeforeTheComma) {
  // Each run needs its own MemoryRun, since files, console and error stream are collected in it.
  MemoryRun with_comma, with_part;
  for (MemoryRun* run : {&with_comma, &with_part}) run->lay_standard_files();
  with_comma.run(answer_lines({"Testwand", "wand", "2", "1", "0.3", "1254,9", "0,13", "24"}));
  with_part.run(answer_lines({"Testwand", "wand", "2", "1", "0.3", "1254", "0", "24"}));
  EXPECT_EQ(hint("1254,9", "1254") + hint("0,13", "0"), with_comma.err);
  EXPECT_EQ("", with_part.err);
  // The two runs are compared with each other, not with fixed values, so a change that affects
  // both alike is not noticed here.
  EXPECT_EQ(with_part.status, with_comma.status);
  EXPECT_EQ(with_part.out, with_comma.out);
  // The report is the file to compare: with 24 as the period no capacity table is written.
  EXPECT_EQ(with_part.files.contents("wand.ERG"), with_comma.files.contents("wand.ERG"));
}

}  // namespace
}  // namespace heatcap
