#include "text/console.h"

#include <gtest/gtest.h>

#include "support/memory_channels.h"

#include <cerrno>
#include <string>
#include <vector>

#include "text/free_output.h"
#include "text/layout.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

using fakes::MemorySink;

constexpr LineSplitter::Limits kConsoleLimits{130, true};

/// A console on memory, the standard streams being terminals or not.
struct ConsoleOnMemory {
  ConsoleOnMemory(std::string input, bool terminals)
      : in(std::move(input), kConsoleLimits), console(out, in, terminals) {}
  MemorySink out;
  StringLineSource in;
  Console console;
};

Statement record(std::string text) { return Statement{{std::move(text)}, false}; }

// ---------------------------------------------------------------------------
// The carriage-control character of a single record.

struct ControlCase {
  const char* record;
  const char* after_closed_line;  // bytes when nothing was written before
  const char* after_open_line;    // bytes after the record " x"
};

const ControlCase kControlCases[] = {
    {"0abc", "\r\nabc", "x\r\n\r\nabc"},
    {"+abc", "\rabc", "x\rabc"},
    {"1abc", "\r\n\f\r \rabc", "x\r\n\f\r \rabc"},
    {" abc", "abc", "x\r\nabc"},
    {"*abc", "abc", "x\r\nabc"},
    {"", "", "x\r\n"},  // an empty record counts as one blank
    {"a", "", "x\r\n"},
    {"     Eingabe unzulaessig!", "    Eingabe unzulaessig!", "x\r\n    Eingabe unzulaessig!"},
    {"*******************", "******************", "x\r\n******************"},
};

TEST(ConsoleOutput, CarriageControlCharacterSelectsThePrefix) {
  for (const bool terminals : {true, false}) {
    for (const ControlCase& c : kControlCases) {
      SCOPED_TRACE(testing::Message() << "record \"" << c.record << "\", terminals " << terminals);
      {
        ConsoleOnMemory closed("", terminals);
        closed.console.put(record(c.record));
        // Every record leaves its line open: the next one begins with CR LF.
        closed.console.put(record(" y"));
        EXPECT_EQ(std::string(c.after_closed_line) + "\r\ny", closed.out.bytes);
      }
      {
        ConsoleOnMemory open("", terminals);
        open.console.put(record(" x"));
        open.console.put(record(c.record));
        EXPECT_EQ(c.after_open_line, open.out.bytes);
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Whole console transcripts: records, reads, the stop and the end of the run.

struct Step {
  enum class Action { put, read_line, read_text, read_integer, stop };
  Action action;
  Statement statement = {};
};

Step put(std::string_view layout, std::initializer_list<FieldValue> values = {}) {
  return {Step::Action::put, format_statement(layout, values)};
}
Step put_free(std::initializer_list<std::string_view> texts) { return {Step::Action::put, free_statement(texts)}; }
const Step kReadLine{Step::Action::read_line};
const Step kReadText{Step::Action::read_text};
const Step kReadInteger{Step::Action::read_integer};
const Step kStop{Step::Action::stop};

constexpr const char* kDescriptionPrompt = "(1X,'                     Bezeichnung des Bauteils: ',$)";
constexpr const char* kNamePrompt = "(1X,'          Name der Ergebnisdatei (ohne Ext.): ',$)";
constexpr const char* kDimensionPrompt = "(5X,'Zwei- oder dreidimensionale Berechnung (2/3): ',$)";
constexpr const char* kRefused = "(5X,'Eingabe unzulaessig!')";
constexpr const char* kAsymmetry = "(1X,I2,'te Harmonische: Asymmetrie ',F8.4,' %')";
constexpr const char* kDeclarationTitle = "(/,1X,'Produktdeklaration',/,'*******************',/)";
constexpr const char* kDeclarationThickness = "(1X,'                      Bauteildicke: ',F6.3,' [m]')";

struct TranscriptCase {
  const char* what;
  bool terminals;
  std::string input;
  std::vector<Step> steps;
  std::string out;                   // console output, the end of the run included
  std::vector<std::string> answers;  // what the reads took
  std::string error;                 // the run-time error report, if any
};

const TranscriptCase kTranscripts[] = {
    // The dialogue: answers typed on the prompt's line.
    {"dialogue with a refused dimension, terminals",
     true,
     "Ziegelwand\nwand\n1\n2\n",
     {put(kDescriptionPrompt), kReadLine, put(kNamePrompt), kReadText, put(kDimensionPrompt), kReadInteger,
      put(kRefused), put(kDimensionPrompt), kReadInteger},
     "                     Bezeichnung des Bauteils: "
     "          Name der Ergebnisdatei (ohne Ext.): "
     "    Zwei- oder dreidimensionale Berechnung (2/3): "
     "    Eingabe unzulaessig!"
     "\r\n    Zwei- oder dreidimensionale Berechnung (2/3): ",
     {"Ziegelwand" + std::string(50, ' '), "wand", "1", "2"},
     ""},
    {"dialogue with a refused dimension, piped: a record after a prompt is written whole",
     false,
     "Ziegelwand\nwand\n1\n2\n",
     {put(kDescriptionPrompt), kReadLine, put(kNamePrompt), kReadText, put(kDimensionPrompt), kReadInteger,
      put(kRefused), put(kDimensionPrompt), kReadInteger},
     "                     Bezeichnung des Bauteils: "
     "           Name der Ergebnisdatei (ohne Ext.): "
     "     Zwei- oder dreidimensionale Berechnung (2/3): "
     "     Eingabe unzulaessig!"
     "\r\n    Zwei- oder dreidimensionale Berechnung (2/3): "
     "\r\n",
     {"Ziegelwand" + std::string(50, ' '), "wand", "1", "2"},
     ""},

    // A read after a record without "$": the answer goes on the next line.
    {"acknowledgement of the asymmetry line, terminals",
     true,
     "\n   \nok\n",
     {put(kAsymmetry, {std::int32_t{3}, 0.15F}), kReadText, put("(1X,'naechste')")},
     " 3te Harmonische: Asymmetrie    .1500 %\r\nnaechste\r\n",
     {"ok"},
     ""},
    {"acknowledgement of the asymmetry line, piped",
     false,
     "\n   \nok\n",
     {put(kAsymmetry, {std::int32_t{3}, 0.15F}), kReadText, put("(1X,'naechste')")},
     " 3te Harmonische: Asymmetrie    .1500 %\r\nnaechste\r\n",
     {"ok"},
     ""},
    {"stop after the acknowledgement, terminals: the read ended the line",
     true,
     "ok\n",
     {put(kAsymmetry, {std::int32_t{3}, 0.15F}), kReadText, kStop},
     " 3te Harmonische: Asymmetrie    .1500 %\r\nStop - Program terminated.\r\n",
     {"ok"},
     ""},
    {"stop after the acknowledgement, piped: the output's line is still open",
     false,
     "ok\n",
     {put(kAsymmetry, {std::int32_t{3}, 0.15F}), kReadText, kStop},
     " 3te Harmonische: Asymmetrie    .1500 %\r\nStop - Program terminated.\r\n\r\n",
     {"ok"},
     ""},

    // Continuation without a read in between.
    {"a record after a prompt shows its control character",
     true,
     "",
     {put("(1X,'Frage: ',$)"), {Step::Action::put, record("0abc")}},
     "Frage: 0abc\r\n",
     {},
     ""},
    {"only the first record of the next statement continues the line",
     false,
     "",
     {put("(1X,'a',/,1X,'b',$)"), put("(1X,'q',/,1X,'r')")},
     "a\r\nb q\r\nr\r\n",
     {},
     ""},

    // The stop.
    {"stop before any output", true, "", {kStop}, "Stop - Program terminated.\r\n", {}, ""},
    {"stop before any output, piped", false, "", {kStop}, "Stop - Program terminated.\r\n", {}, ""},
    {"stop after a record", true, "", {put("(1X,'x')"), kStop}, "x\r\nStop - Program terminated.\r\n\r\n", {}, ""},
    {"stop right after a prompt",
     true,
     "",
     {put("(1X,'Frage: ',$)"), kStop},
     "Frage: \r\nStop - Program terminated.\r\n\r\n",
     {},
     ""},
    {"stop after a prompt and its answer, terminals",
     true,
     "7\n",
     {put("(1X,'Frage: ',$)"), kReadInteger, kStop},
     "Frage: Stop - Program terminated.\r\n",
     {"7"},
     ""},
    {"stop after a prompt and its answer, piped",
     false,
     "7\n",
     {put("(1X,'Frage: ',$)"), kReadInteger, kStop},
     "Frage: \r\nStop - Program terminated.\r\n\r\n",
     {"7"},
     ""},
    {"product declaration title after other output, then a stop",
     true,
     "",
     {put("(1X,'vorher')"), put(kDeclarationTitle), put(kDeclarationThickness, {0.365F}), kStop},
     "vorher"
     "\r\n"
     "\r\nProduktdeklaration"
     "\r\n******************"
     "\r\n"
     "\r\n                      Bauteildicke:   .365 [m]"
     "\r\nStop - Program terminated.\r\n"
     "\r\n",
     {},
     ""},
    {"result file that cannot be opened, terminals",
     true,
     "Ziegelwand\ntest\n",
     {put(kDescriptionPrompt), kReadLine, put(kNamePrompt), kReadText, put_free({"Die Ergebnis-Datei", "    test.ERG"}),
      put_free({"laesst sich nicht oeffnen!"}), kStop},
     "                     Bezeichnung des Bauteils: "
     "          Name der Ergebnisdatei (ohne Ext.): "
     "Die Ergebnis-Datei    test.ERG"
     "\r\nlaesst sich nicht oeffnen!"
     "\r\nStop - Program terminated.\r\n"
     "\r\n",
     {"Ziegelwand" + std::string(50, ' '), "test"},
     ""},
    {"result file that cannot be opened, piped",
     false,
     "Ziegelwand\ntest\n",
     {put(kDescriptionPrompt), kReadLine, put(kNamePrompt), kReadText, put_free({"Die Ergebnis-Datei", "    test.ERG"}),
      put_free({"laesst sich nicht oeffnen!"}), kStop},
     "                     Bezeichnung des Bauteils: "
     "           Name der Ergebnisdatei (ohne Ext.): "
     " Die Ergebnis-Datei    test.ERG"
     "\r\nlaesst sich nicht oeffnen!"
     "\r\nStop - Program terminated.\r\n"
     "\r\n",
     {"Ziegelwand" + std::string(50, ' '), "test"},
     ""},

    // Read errors: the report, and the line end that the prompt still owes.
    {"letters for the dimension, terminals",
     true,
     "x\n",
     {put(kDimensionPrompt), kReadInteger},
     "    Zwei- oder dreidimensionale Berechnung (2/3): \r\n",
     {},
     "\r\nrun-time error F6101: READ(CON)\r\n- invalid integer\r\n"},
    {"letters for the dimension, piped",
     false,
     "x\n",
     {put(kDimensionPrompt), kReadInteger},
     "    Zwei- oder dreidimensionale Berechnung (2/3): \r\n",
     {},
     "\r\nrun-time error F6101: READ(CON)\r\n- invalid integer\r\n"},
    {"end of the console input after an answer, terminals",
     true,
     "Ziegelwand\n",
     {put(kDescriptionPrompt), kReadLine, put(kNamePrompt), kReadText},
     "                     Bezeichnung des Bauteils: "
     "          Name der Ergebnisdatei (ohne Ext.): "
     "\r\n",
     {"Ziegelwand" + std::string(50, ' ')},
     "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
    {"end of the console input after an answer, piped",
     false,
     "Ziegelwand\n",
     {put(kDescriptionPrompt), kReadLine, put(kNamePrompt), kReadText},
     "                     Bezeichnung des Bauteils: "
     "           Name der Ergebnisdatei (ohne Ext.): "
     "\r\n",
     {"Ziegelwand" + std::string(50, ' ')},
     "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
    {"a Ctrl-Z line ends the console input",
     true,
     "\x1a\r\n2\n",
     {put(kDimensionPrompt), kReadInteger},
     "    Zwei- oder dreidimensionale Berechnung (2/3): \r\n",
     {},
     "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
    {"no description line at all",
     true,
     "",
     {put(kDescriptionPrompt), kReadLine},
     "                     Bezeichnung des Bauteils: \r\n",
     {},
     "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
    {"a description line of 131 characters",
     true,
     std::string(131, 'd') + "\n",
     {put(kDescriptionPrompt), kReadLine},
     "                     Bezeichnung des Bauteils: \r\n",
     {},
     "\r\nrun-time error F6407: READ(CON)\r\n- console input line longer than 130 characters\r\n"},
    {"a free-form answer line of 131 characters",
     true,
     std::string(131, '2') + "\n",
     {put(kDimensionPrompt), kReadInteger},
     "    Zwei- oder dreidimensionale Berechnung (2/3): \r\n",
     {},
     "\r\nrun-time error F6407: READ(CON)\r\n- console input line longer than 130 characters\r\n"},
};

/// Runs the steps as the program does: a run-time error ends them, and the
/// end of the run follows in every case.
void run_transcript(const TranscriptCase& c, std::string& out, std::vector<std::string>& answers, std::string& error) {
  ConsoleOnMemory run(c.input, c.terminals);
  try {
    for (const Step& step : c.steps) {
      switch (step.action) {
        case Step::Action::put:
          run.console.put(step.statement);
          break;
        case Step::Action::read_line:
          answers.push_back(run.console.read_line().str());
          break;
        case Step::Action::read_text:
          answers.push_back(run.console.read(ValueKind::text).text);
          break;
        case Step::Action::read_integer:
          answers.push_back(std::to_string(run.console.read(ValueKind::integer).integer));
          break;
        case Step::Action::stop:
          run.console.write_stop_text();
          break;
      }
    }
  } catch (const RunError& e) {
    error = run_error_text(e);
  }
  run.console.finish();
  out = run.out.bytes;
}

TEST(ConsoleTranscript, BytesOfWholeRuns) {
  for (const TranscriptCase& c : kTranscripts) {
    SCOPED_TRACE(c.what);
    std::string out;
    std::vector<std::string> answers;
    std::string error;
    run_transcript(c, out, answers, error);
    EXPECT_EQ(c.out, out);
    EXPECT_EQ(c.answers, answers);
    EXPECT_EQ(c.error, error);
  }
}

// ---------------------------------------------------------------------------
// The "(A60)" read of the description.

TEST(ConsoleReadLine, TakesOneWholeLineOfSixtyCharacters) {
  const std::string sixty = std::string(59, 'a') + "b";
  ConsoleOnMemory run("\n" + sixty + "cdefghij\n  a, b/ 'c' *\r\n" + std::string(130, 'e') + "\r\nlast", true);
  EXPECT_EQ(std::string(60, ' '), run.console.read_line().str());  // an empty line does not wait
  EXPECT_EQ(sixty, run.console.read_line().str());
  EXPECT_EQ("  a, b/ 'c' *" + std::string(47, ' '), run.console.read_line().str());
  EXPECT_EQ(std::string(60, 'e'), run.console.read_line().str());
  EXPECT_EQ("last" + std::string(56, ' '), run.console.read_line().str());
  EXPECT_EQ("", run.out.bytes);
}

// ---------------------------------------------------------------------------
// Console records that cannot be written.

TEST(ConsoleOutput, FailedWritesEndTheRunWithTheirNumber) {
  struct FailureCase {
    int error_code;
    int number;
  };
  for (const FailureCase& f : {FailureCase{ENOSPC, 6422}, FailureCase{EACCES, 6421}, FailureCase{EIO, 6421}}) {
    SCOPED_TRACE(f.error_code);
    ConsoleOnMemory run("", true);
    run.console.put(record(" x"));
    run.out.failure = f.error_code;
    try {
      run.console.put(record(" y"));
      ADD_FAILURE() << "the record was taken";
    } catch (const RunError& e) {
      EXPECT_EQ('F', e.letter);
      EXPECT_EQ(f.number, e.number);
      EXPECT_EQ("WRITE(CON)", e.source);
    }
    EXPECT_THROW(run.console.write_stop_text(), RunError);
    EXPECT_NO_THROW(run.console.finish());  // the end of the run goes on regardless
    EXPECT_EQ("x", run.out.bytes);
  }
}

}  // namespace
}  // namespace heatcap
