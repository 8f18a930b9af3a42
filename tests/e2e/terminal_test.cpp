// The program on a terminal: standard input and output are the slave side of
// a pseudo-terminal, so prompts and reads share one console line state. The
// terminal is put into raw mode before the program starts: it neither echoes
// what is typed nor turns LF into CR LF, so the bytes read from the master
// side are exactly the bytes the program wrote. Each answer is typed only
// once the screen ends with the text that asks for it.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/dialogue_screen.h"
#include "support/fixture_setup.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// The questions as the screen shows them: no line end between them, since
// on a terminal the line end after an answer is the user's own Enter.
using namespace heatcap::screen;

/// Once the screen ends with `shown`, `typed` is typed.
struct Step {
  std::string shown;
  std::string typed;
};

struct TerminalCase {
  std::string name{};
  std::string periods{};   // the PERIODS file
  std::string setup{};     // directives of fixture_setup.h for the matrix files
  std::string case_dir{};  // instead of the two above: a case folder whose input/ and setup are laid,
                           // and whose expected/files/ the run must leave
  std::vector<Step> steps{};
  std::string screen{};  // every byte of the console output
  std::string errors{};  // every byte of the error stream
  int status = 0;
};

using heatcap::testing::read_file;
using heatcap::testing::visible;

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct TerminalRun {
  std::string screen, errors;
  int status = -1;
  std::string problem;  // empty when the run went as planned
};

/// The master side of the terminal and everything read from it so far.
class Screen {
 public:
  explicit Screen(int master) : master_(master) {}

  /// Reads what arrives within `wait_ms`; marks the screen closed when the
  /// slave side has been closed by the program.
  void pump(int wait_ms) {
    pollfd poll_fd{master_, POLLIN, 0};
    if (poll(&poll_fd, 1, wait_ms) <= 0) return;
    char buffer[4096];
    const ssize_t count = read(master_, buffer, sizeof buffer);
    if (count > 0) {
      bytes_.append(buffer, static_cast<std::size_t>(count));
    } else if (count == 0 || errno != EINTR) {
      closed_ = true;  // EIO: no slave descriptor is open any more
    }
  }

  const std::string& bytes() const { return bytes_; }
  bool closed() const { return closed_; }

 private:
  int master_;
  std::string bytes_;
  bool closed_ = false;
};

TerminalRun run_on_terminal(const fs::path& run_dir, const fs::path& scratch, const std::vector<Step>& steps) {
  TerminalRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
    run.problem = "no pseudo-terminal";
    return run;
  }
  const char* slave_name = ptsname(master);
  const int slave = slave_name ? open(slave_name, O_RDWR | O_NOCTTY) : -1;
  termios mode{};
  if (slave < 0 || tcgetattr(slave, &mode) != 0) {
    close(master);
    run.problem = "the slave side cannot be opened";
    return run;
  }
  cfmakeraw(&mode);
  if (tcsetattr(slave, TCSANOW, &mode) != 0) {
    close(slave);
    close(master);
    run.problem = "raw mode cannot be set";
    return run;
  }

  const fs::path err_path = scratch / "stderr";
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (chdir(run_dir.c_str()) != 0 || err < 0) _exit(127);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(slave);
    close(err);
    close(master);
    execl(HEATCAP_BINARY, "heatcap", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);

  Screen screen(master);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (const Step& step : steps) {
    while (!ends_with(screen.bytes(), step.shown) && !screen.closed() && std::chrono::steady_clock::now() < deadline) {
      screen.pump(20);
    }
    if (!ends_with(screen.bytes(), step.shown)) {
      run.problem = "the screen never ended with \"" + visible(step.shown) + "\"";
      break;
    }
    if (write(master, step.typed.data(), step.typed.size()) != static_cast<ssize_t>(step.typed.size())) {
      run.problem = "typing failed";
      break;
    }
  }

  int wait_status = 0;
  bool ended = false;
  while (std::chrono::steady_clock::now() < deadline) {
    screen.pump(20);
    if (!ended && waitpid(child, &wait_status, WNOHANG) == child) ended = true;
    if (ended && screen.closed()) break;
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &wait_status, 0);
    if (run.problem.empty()) run.problem = "the program did not end";
  }
  close(master);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  run.screen = screen.bytes();
  run.errors = read_file(err_path);
  return run;
}

/// The dialogue of a wall 0.3 m thick, 800 kg/m3, surface resistances 0.13,
/// in a two-dimensional section 1 m wide, asking for `hours`.
std::vector<Step> plain_dialogue(const std::string& hours) {
  return {{kDescription, "Testwand\n"}, {kResultName, "wand\n"}, {kDimension, "2\n"},  {kWidth, "1\n"},
          {kThickness, "0.3\n"},        {kDensity, "800\n"},     {kSurface, "0.13\n"}, {kPeriod, hours + "\n"}};
}

const std::string kPlainQuestions =
    kDescription + kResultName + kDimension + kWidth + kThickness + kDensity + kSurface + kPeriod;

const std::string kTestwandLayers =
    "layer 0.ILW d=0.3 lambda=0.2 rho=800 c=900 rs=0.13 area=1 period=0\n"
    "layer 86400.ILW d=0.3 lambda=0.2 rho=800 c=900 rs=0.13 area=1 period=86400\n";

std::vector<TerminalCase> terminal_cases() {
  std::vector<TerminalCase> cases;

  // A header-only list in the all-periods mode: nothing but the dialogue.
  // Every read ends the line that its prompt left open, so no question is
  // preceded by a line end of the program's own, and the stop finds no open
  // line: no CR LF before the stop text and none after it.
  cases.push_back({.name = "QuestionsShareTheLineWithTheirAnswers",
                   .periods = "Perioden\n",
                   .steps = plain_dialogue("0"),
                   .screen = kPlainQuestions + kStop});

  // A refused dimension: the read has ended the prompt's line, so the
  // message needs no line end before it; the repeated question opens a new
  // line after the message.
  {
    std::vector<Step> steps = plain_dialogue("0");
    steps.insert(steps.begin() + 2, {kDimension, "1\n"});
    steps[3].shown = "    Eingabe unzulaessig!\r\n" + kDimension;
    cases.push_back({.name = "RefusedDimensionIsShownAfterTheAnswer",
                     .periods = "Perioden\n",
                     .steps = steps,
                     .screen = kDescription + kResultName + kDimension + "    Eingabe unzulaessig!\r\n" + kDimension +
                               kWidth + kThickness + kDensity + kSurface + kPeriod + kStop});
  }

  // The typical selected-period run of the brick wall, 0.25 m wide section:
  // the questions, the product declaration and the stop after it.
  cases.push_back({.name = "SelectedPeriodRun",
                   .case_dir = "golden_selected_period",
                   .steps = {{kDescription, "Ziegelwand 36,5 cm\n"},
                             {kResultName, "ziegel\n"},
                             {kDimension, "2\n"},
                             {kWidth, "0.25\n"},
                             {kThickness, "0.365\n"},
                             {kDensity, "800\n"},
                             {kSurface, "0.17\n"},
                             {kPeriod, "24\n"}},
                   .screen = kPlainQuestions +
                             "\r\nProduktdeklaration"
                             "\r\n******************"
                             "\r\n"
                             "\r\n                      Bauteildicke:   .365 [m]"
                             "\r\naequivalente Waermeleitfaehigkeit:  .1600 [W/m*K]"
                             "\r\n                     Massendichte:  800.0 [kg/cbm]"
                             "\r\n    aequivalente Waermekapazitaet:  1.000 [kJ/kg*K]"
                             "\r\n"
                             "\r\nwirksame Waermespeicherkapazitaet:   41.827 [kJ/qm*K]"
                             "\r\n" +
                             kStop + "\r\n"});

  // The acknowledgement read after an asymmetry line ends that line first,
  // so the answer is typed on the next line; a skipped entry pauses too.
  {
    std::vector<Step> steps = plain_dialogue("24");
    steps.push_back({" 2te Harmonische: Asymmetrie    .2002 %\r\n", "ok\n"});
    cases.push_back({.name = "AsymmetryIsAcknowledgedOnTheNextLine",
                     .periods = "Perioden\n0\n3600\n86400\n",
                     .setup = kTestwandLayers +
                              "layer 3600.ILW d=0.3 lambda=0.2 rho=800 c=900 rs=0.13 area=1 period=3600 asym=0.002\n",
                     .steps = steps,
                     .screen = kPlainQuestions + " 2te Harmonische: Asymmetrie    .2002 %\r\n" + kTestwandDeclaration +
                               "\r\n" + kStop + "\r\n"});
  }

  // An answer that cannot be read: the read never ended, so the prompt's
  // line is still open and the end of the run closes it.
  cases.push_back({.name = "UnreadableAnswerLeavesThePromptLineOpen",
                   .periods = "Perioden\n",
                   .steps = {{kDescription, "Testwand\n"}, {kResultName, "wand\n"}, {kDimension, "x\n"}},
                   .screen = kDescription + kResultName + kDimension + "\r\n",
                   .errors = "\r\nrun-time error F6101: READ(CON)\r\n- invalid integer\r\n",
                   .status = 1});
  return cases;
}

void PrintTo(const TerminalCase& c, std::ostream* out) { *out << c.name; }

class TerminalRunTest : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(TerminalRunTest, ShowsExpectedBytes) {
  const TerminalCase& c = GetParam();
  const heatcap::testing::ScratchFolder scratch_folder;
  const fs::path& scratch = scratch_folder.path();
  const fs::path run_dir = scratch / "run";
  fs::create_directories(run_dir);
  const fs::path case_dir = fs::path(HEATCAP_CASES) / c.case_dir;
  if (!c.case_dir.empty()) {
    fs::copy(case_dir / "input", run_dir, fs::copy_options::recursive);
    ASSERT_EQ("", heatcap::testing::apply_setup(case_dir / "setup", run_dir));
  } else {
    std::ofstream(run_dir / "PERIODS", std::ios::binary) << c.periods;
    std::ofstream(scratch / "setup", std::ios::binary) << c.setup;
    ASSERT_EQ("", heatcap::testing::apply_setup(scratch / "setup", run_dir));
  }

  const TerminalRun run = run_on_terminal(run_dir, scratch, c.steps);
  EXPECT_EQ("", run.problem) << "screen so far:\n" << visible(run.screen);
  EXPECT_EQ(visible(c.screen), visible(run.screen)) << "console output";
  EXPECT_EQ(visible(c.errors), visible(run.errors)) << "error stream";
  EXPECT_EQ(c.status, run.status) << "exit status";

  // The files do not depend on the console line rule.
  if (!c.case_dir.empty()) {
    for (const auto& entry : fs::directory_iterator(case_dir / "expected" / "files")) {
      const fs::path left = run_dir / entry.path().filename();
      EXPECT_EQ(visible(read_file(entry.path())), visible(read_file(left))) << "file " << left.filename();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Terminal, TerminalRunTest, ::testing::ValuesIn(terminal_cases()),
                         [](const ::testing::TestParamInfo<TerminalCase>& info) { return info.param.name; });

}  // namespace
