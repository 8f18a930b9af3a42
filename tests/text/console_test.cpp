#include "text/console.h"

#include <gtest/gtest.h>

#include "support/memory_channels.h"

#include <cerrno>
#include <string>
#include <vector>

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

Statement record(std::string_view text) { return Statement{{text}, false}; }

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
    {"     eingerueckt", "    eingerueckt", "x\r\n    eingerueckt"},  // 5X shows four blanks
    {"*****", "****", "x\r\n****"},                                   // an asterisk is a control character too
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
// The line state over records, reads, the stop text and the console's end.
// The program's own records and the ends of whole runs are in
// tests/run/console_transcript_test.cpp.

struct Step {
  enum class Action { put, read_text, read_integer, stop };
  Action action;
  Statement statement = {};
};

Step put(std::string_view layout) { return {Step::Action::put, format_statement(layout)}; }
const Step kReadText{Step::Action::read_text};
const Step kReadInteger{Step::Action::read_integer};
const Step kStop{Step::Action::stop};

struct LineStateCase {
  const char* what;
  bool terminals;
  std::string input;
  std::vector<Step> steps;
  std::string out;  // console output, the console's end included
};

const LineStateCase kLineStateCases[] = {
    // A read after a record without "$": the answer goes on the next line.
    {"read after a record, terminals: the read writes the line end",
     true,
     "\n   \nok\n",
     {put("(1X,'Hinweis')"), kReadText, put("(1X,'naechste')")},
     "Hinweis\r\nnaechste\r\n"},
    {"read after a record, piped: the next record writes it",
     false,
     "\n   \nok\n",
     {put("(1X,'Hinweis')"), kReadText, put("(1X,'naechste')")},
     "Hinweis\r\nnaechste\r\n"},

    // Continuation without a read in between.
    {"a record after a prompt shows its control character",
     true,
     "",
     {put("(1X,'Frage: ',$)"), {Step::Action::put, record("0abc")}},
     "Frage: 0abc\r\n"},
    {"only the first record of the next statement continues the line",
     false,
     "",
     {put("(1X,'a',/,1X,'b',$)"), put("(1X,'q',/,1X,'r')")},
     "a\r\nb q\r\nr\r\n"},

    // The stop text, and the line end that the end of the run still owes.
    {"stop before any output", true, "", {kStop}, "Stop - Program terminated.\r\n"},
    {"stop before any output, piped", false, "", {kStop}, "Stop - Program terminated.\r\n"},
    {"stop after a record", true, "", {put("(1X,'x')"), kStop}, "x\r\nStop - Program terminated.\r\n\r\n"},
    {"stop right after a prompt",
     true,
     "",
     {put("(1X,'Frage: ',$)"), kStop},
     "Frage: \r\nStop - Program terminated.\r\n\r\n"},
    {"stop after a prompt and its answer, terminals",
     true,
     "7\n",
     {put("(1X,'Frage: ',$)"), kReadInteger, kStop},
     "Frage: Stop - Program terminated.\r\n"},
    {"stop after a prompt and its answer, piped",
     false,
     "7\n",
     {put("(1X,'Frage: ',$)"), kReadInteger, kStop},
     "Frage: \r\nStop - Program terminated.\r\n\r\n"},
};

TEST(ConsoleLineState, RecordsReadsAndTheStop) {
  for (const LineStateCase& c : kLineStateCases) {
    SCOPED_TRACE(c.what);
    ConsoleOnMemory run(c.input, c.terminals);
    for (const Step& step : c.steps) {
      switch (step.action) {
        case Step::Action::put:
          run.console.put(step.statement);
          break;
        case Step::Action::read_text:
          EXPECT_EQ("ok", run.console.read(ValueKind::text).text);
          break;
        case Step::Action::read_integer:
          EXPECT_EQ(7, run.console.read(ValueKind::integer).integer);
          break;
        case Step::Action::stop:
          run.console.write_stop_text();
          break;
      }
    }
    run.console.finish();
    EXPECT_EQ(c.out, run.out.bytes);
  }
}

// ---------------------------------------------------------------------------
// Reads that fail: the report's number on the console channel; the prompt's
// line end is still owed to the end of the run.

struct ReadFailureCase {
  const char* what;
  std::string input;
  bool whole_line;  // the "(A60)" read, or a free-form integer
  int number;
};

const ReadFailureCase kReadFailures[] = {
    {"no line at all", "", true, 6501},
    {"a line of 131 characters", std::string(131, 'd') + "\n", true, 6407},
    {"a free-form answer line of 131 characters", std::string(131, '2') + "\n", false, 6407},
    {"a Ctrl-Z line ends the input", "\x1a\r\n2\n", false, 6501},
    {"letters for an integer", "x\n", false, 6101},
};

TEST(ConsoleRead, FailuresEndTheRunWithTheirNumber) {
  for (const bool terminals : {true, false}) {
    for (const ReadFailureCase& c : kReadFailures) {
      SCOPED_TRACE(testing::Message() << c.what << ", terminals " << terminals);
      ConsoleOnMemory run(c.input, terminals);
      run.console.put(format_statement("(1X,'Frage: ',$)"));
      try {
        if (c.whole_line) {
          run.console.read_line();
        } else {
          run.console.read(ValueKind::integer);
        }
        ADD_FAILURE() << "the read succeeded";
      } catch (const RunError& error) {
        EXPECT_EQ('F', error.letter);
        EXPECT_EQ(c.number, error.number);
        EXPECT_EQ("READ(CON)", error.source);
      }
      run.console.finish();
      EXPECT_EQ("Frage: \r\n", run.out.bytes);
    }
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
