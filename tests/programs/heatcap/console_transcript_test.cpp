// The console bytes of whole runs, with standard input and output both
// terminals (one line state for reads and writes) or not (each keeps its
// own, so a record after a prompt is written whole on the prompt's line).

#include <gtest/gtest.h>

#include "support/dialogue_screen.h"
#include "support/memory_run.h"

#include <string>

namespace heatcap {
namespace {

using fakes::MemoryRun;

using namespace screen;

// Piped, a record after a prompt keeps its first character: one blank more.
std::string whole(const std::string& shown) { return " " + shown; }

const std::string kAnswersSelectedDay = "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n24\n";
const std::string kAnswersAllPeriods = "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n0\n";
const std::string kTerminalDialogue =
    kDescription + kResultName + kDimension + kWidth + kThickness + kDensity + kSurface + kPeriod;
const std::string kPipedDialogue = kDescription + whole(kResultName) + whole(kDimension) + whole(kWidth) +
                                   whole(kThickness) + whole(kDensity) + whole(kSurface) + whole(kPeriod);

std::string matrix_with_asymmetry(double period) {
  return fakes::matrix_file_bytes(testing::homogeneous_layer_matrix(0.3, 0.2, 800, 900, 0.13, 1, period, 0.01));
}

struct TranscriptCase {
  const char* what;
  bool terminals;
  const char* asymmetric_file;  // the matrix file that is 1 % asymmetric, if any
  std::string input;
  std::string out;     // every console byte
  std::string errors;  // every byte of the error stream
};

const TranscriptCase kTranscripts[] = {
    // The answer is typed on the prompt's line; a refused dimension is asked
    // again on a line of its own.
    {"refused dimension, terminals", true, nullptr, "Ziegelwand\nwand\n1\n2\n",
     kDescription + kResultName + kDimension + "    Eingabe unzulaessig!" + "\r\n" + kDimension + kWidth + "\r\n",
     "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
    {"refused dimension, piped", false, nullptr, "Ziegelwand\nwand\n1\n2\n",
     kDescription + whole(kResultName) + whole(kDimension) + "     Eingabe unzulaessig!" + "\r\n" + kDimension +
         whole(kWidth) + "\r\n",
     "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},

    // The acknowledgement of an asymmetry line is typed on the next line;
    // empty and blank lines do not end its read.
    {"asymmetry acknowledged, terminals", true, "3600.ILW", kAnswersSelectedDay + "\n   \nok\n",
     kTerminalDialogue + " 2te Harmonische: Asymmetrie   1.0050 %" + "\r\n" + kTestwandDeclaration + "\r\n" + kStop +
         "\r\n",
     ""},
    {"asymmetry acknowledged, piped", false, "3600.ILW", kAnswersSelectedDay + "\n   \nok\n",
     kPipedDialogue + "  2te Harmonische: Asymmetrie   1.0050 %" + "\r\n" + kTestwandDeclaration + "\r\n" + kStop +
         "\r\n",
     ""},

    // A stop right after the acknowledgement: on terminals the read has
    // ended the line; piped, the output's line is still open.
    {"stop after the acknowledgement, terminals", true, "604800.ILW", kAnswersAllPeriods + "ok\n",
     kTerminalDialogue + " 4te Harmonische: Asymmetrie   1.0050 %" + "\r\n" + kStop, ""},
    {"stop after the acknowledgement, piped", false, "604800.ILW", kAnswersAllPeriods + "ok\n",
     kPipedDialogue + "  4te Harmonische: Asymmetrie   1.0050 %" + "\r\n" + kStop + "\r\n", ""},

    // A message after a prompt, then the stop.
    {"result file refused, terminals", true, nullptr, "Ziegelwand\ntest\n",
     kDescription + kResultName + "Die Ergebnis-Datei    test.ERG" + "\r\nlaesst sich nicht oeffnen!" + "\r\n" + kStop +
         "\r\n",
     ""},
    {"result file refused, piped", false, nullptr, "Ziegelwand\ntest\n",
     kDescription + whole(kResultName) + " Die Ergebnis-Datei    test.ERG" + "\r\nlaesst sich nicht oeffnen!" + "\r\n" +
         kStop + "\r\n",
     ""},

    // Read errors: the report, and the line end that the prompt still owes.
    {"letters for the dimension, terminals", true, nullptr, "Ziegelwand\nwand\nx\n",
     kDescription + kResultName + kDimension + "\r\n", "\r\nrun-time error F6101: READ(CON)\r\n- invalid integer\r\n"},
    {"letters for the dimension, piped", false, nullptr, "Ziegelwand\nwand\nx\n",
     kDescription + whole(kResultName) + whole(kDimension) + "\r\n",
     "\r\nrun-time error F6101: READ(CON)\r\n- invalid integer\r\n"},
    {"end of the console input after an answer, terminals", true, nullptr, "Ziegelwand\n",
     kDescription + kResultName + "\r\n", "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
    {"end of the console input after an answer, piped", false, nullptr, "Ziegelwand\n",
     kDescription + whole(kResultName) + "\r\n",
     "\r\nrun-time error F6501: READ(CON)\r\n- end of file encountered\r\n"},
};

TEST(ConsoleTranscript, BytesOfWholeRuns) {
  for (const TranscriptCase& c : kTranscripts) {
    SCOPED_TRACE(c.what);
    MemoryRun run;
    run.lay_standard_files();
    run.files.refuse("test.ERG");
    if (c.asymmetric_file != nullptr) {
      const std::string name = c.asymmetric_file;
      run.files.add_file(name, matrix_with_asymmetry(std::stod(name)));
    }
    run.run(c.input, c.terminals);
    EXPECT_EQ(c.out, run.out);
    EXPECT_EQ(c.errors, run.err);
  }
}

}  // namespace
}  // namespace heatcap
