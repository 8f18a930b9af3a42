// Bad input of every kind, end to end: each case gives its exact error
// report (or message) and exit status, and the result report keeps every
// record written before the failure: it is a leading part of the report
// that the same run writes with good input.

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fixture_setup.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;
using heatcap::testing::read_file;
using heatcap::testing::visible;
using heatcap::testing::write_file;

namespace {

const fs::path kGoodRun = fs::path(HEATCAP_CASES) / "typical_selected_period";
const std::vector<std::string> kGoodAnswers = {"Testwand", "wand", "2", "1", "0.3", "800", "0.13", "24"};

/// Lays the files of the good run into the scratch folder's run/.
void lay_good_run(const fs::path& scratch) {
  fs::create_directories(scratch / "run");
  fs::copy(kGoodRun / "input", scratch / "run", fs::copy_options::recursive);
  EXPECT_EQ("", heatcap::testing::apply_setup(kGoodRun / "setup", scratch / "run"));
}

struct BadInput {
  const char* name;
  std::vector<std::string> answers;  // lines typed, each ended by LF
  const char* periods = nullptr;     // replaces PERIODS when set
  const char* setup = "";            // further setup directives
  std::string error_report;          // exact bytes on the error stream
  int status = 1;
  int report_lines = -1;    // lines the report keeps; -1: no report file
  std::string console_end;  // the console output ends with this
};

std::string report_error(const char* number_and_source, const char* message) {
  return std::string("\r\nrun-time error ") + number_and_source + "\r\n- " + message + "\r\n";
}

std::vector<std::string> with_answer(int question, std::string answer) {
  std::vector<std::string> answers = kGoodAnswers;
  answers[static_cast<std::size_t>(question)] = std::move(answer);
  return answers;
}

std::vector<std::string> first_answers(int count) { return {kGoodAnswers.begin(), kGoodAnswers.begin() + count}; }

// Report lines of the good run: the head is 2 lines (after the result name),
// the first echo piece 8 (after the density), the surface resistance 1, the
// period 1.
//
// Letters for the dimension, the end of input at the description and at the
// surface resistance, an entry beyond the 32-bit range and a period list
// that is a folder are whole fixture cases (cases/end_dialogue_* and
// cases/end_periods_*), checked byte for byte there.
const std::vector<BadInput>& cases() {
  static const std::string stop = "\r\nStop - Program terminated.\r\n\r\n";
  static const std::string f6101 = report_error("F6101: READ(CON)", "invalid integer");
  static const std::string f6103 = report_error("F6103: READ(CON)", "invalid real");
  static const std::string f6501 = report_error("F6501: READ(CON)", "end of file encountered");
  static const std::vector<BadInput> all = {
      {"decimal_for_the_dimension", with_answer(2, "2.0"), nullptr, "", f6101, 1, 2, ""},
      {"dimension_out_of_range", with_answer(2, "2147483648"), nullptr, "",
       report_error("F6100: READ(CON)", "integer overflow"), 1, 2, ""},
      {"letters_for_the_width", with_answer(3, "breit"), nullptr, "", f6103, 1, 2, ""},
      {"thickness_too_large_for_a_single", with_answer(4, "1e39"), nullptr, "",
       report_error("F6104: READ(CON)", "real overflow"), 1, 2, ""},
      {"density_too_large_for_a_double", with_answer(5, "1e400"), nullptr, "",
       report_error("F6102: READ(CON)", "real value too large for a double"), 1, 2, ""},
      {"quoted_number", with_answer(2, "'2'"), nullptr, "",
       report_error("F6504: READ(CON)", "quoted or parenthesised value where a number is expected"), 1, 2, ""},
      {"parenthesised_number", with_answer(6, "(0.13)"), nullptr, "",
       report_error("F6504: READ(CON)", "quoted or parenthesised value where a number is expected"), 1, 10, ""},
      {"repeat_count_zero", with_answer(2, "0*2"), nullptr, "",
       report_error("F6502: READ(CON)", "invalid repeat count"), 1, 2, ""},
      {"two_repeat_counts", with_answer(7, "2*2*24"), nullptr, "",
       report_error("F6503: READ(CON)", "more than one repeat count in a value"), 1, 11, ""},
      {"base_out_of_range", with_answer(2, "1#1"), nullptr, "",
       report_error("F6303: READ(CON)", "base of a based integer outside 2 to 36"), 1, 2, ""},
      {"second_hash", with_answer(2, "16#2#2"), nullptr, "",
       report_error("F6302: READ(CON)", "more than one # in a based integer"), 1, 2, ""},
      {"description_line_too_long", with_answer(0, std::string(131, 'x')), nullptr, "",
       report_error("F6407: READ(CON)", "console input line longer than 130 characters"), 1, -1, ""},
      {"answer_line_too_long", with_answer(4, "0.3" + std::string(128, ' ')), nullptr, "",
       report_error("F6407: READ(CON)", "console input line longer than 130 characters"), 1, 2, ""},
      {"ctrl_z_for_the_density", with_answer(5, "\x1a"), nullptr, "", f6501, 1, 2, ""},
      {"end_of_input_at_the_result_name", first_answers(1), nullptr, "", f6501, 1, -1, ""},
      {"end_of_input_at_the_dimension", first_answers(2), nullptr, "", f6501, 1, 2, ""},
      {"end_of_input_at_the_width", first_answers(3), nullptr, "", f6501, 1, 2, ""},
      {"end_of_input_at_the_thickness", first_answers(4), nullptr, "", f6501, 1, 2, ""},
      {"end_of_input_at_the_density", first_answers(5), nullptr, "", f6501, 1, 2, ""},
      {"end_of_input_at_the_period", first_answers(7), nullptr, "", f6501, 1, 11, ""},
      {"end_of_input_at_the_asymmetry_pause", kGoodAnswers, nullptr,
       "layer 3600.ILW d=0.3 lambda=0.2 rho=800 c=900 rs=0.13 area=1 period=3600 asym=0.01", f6501, 1, 23, ""},
      {"empty_period_list", kGoodAnswers, "", "", report_error("F6501: READ(PERIODS)", "end of file encountered"), 1,
       -1, ""},
      {"blank_period_list", kGoodAnswers, " \r\n\r\n\t\n", "",
       report_error("F6501: READ(PERIODS)", "end of file encountered"), 1, -1, ""},
      {"letters_in_the_period_list", kGoodAnswers, "Perioden\n0\nStunde\n", "",
       report_error("F6101: READ(PERIODS)", "invalid integer"), 1, -1, ""},
      {"quoted_period", kGoodAnswers, "Perioden\n'0'\n", "",
       report_error("F6504: READ(PERIODS)", "quoted or parenthesised value where a number is expected"), 1, -1, ""},
      {"empty_matrix_file", kGoodAnswers, nullptr, "doubles 3600.ILW", "", 1, 23,
       "Dateiende erreicht!\r\nLeitwert-Datei    3600.ILW\r\nStop - Program terminated.\r\n\r\n"},
      {"matrix_file_cut_inside_an_element", kGoodAnswers, nullptr, "doubles 86400.ILW 1 2 3\npad 86400.ILW 4", "", 1,
       23, "Dateiende erreicht!\r\nLeitwert-Datei   86400.ILW\r\nStop - Program terminated.\r\n\r\n"},
      {"matrix_file_is_a_folder", kGoodAnswers, nullptr, "folder 604800.ILW", "", 1, 53,
       "Die Leitwert-Datei  604800.ILW\r\nlaesst sich nicht oeffnen!\r\nStop - Program terminated.\r\n\r\n"},
  };
  return all;
}

class BadInputRun : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputRun, ReportsAndKeepsEveryRecord) {
  const BadInput& c = GetParam();
  const heatcap::testing::ScratchFolder scratch_folder;
  const fs::path& scratch = scratch_folder.path();
  lay_good_run(scratch);
  const fs::path run_dir = scratch / "run";
  if (c.periods != nullptr) write_file(run_dir / "PERIODS", c.periods);
  if (*c.setup != '\0') {
    std::string setup = c.setup;
    for (const char* name : {"PERIODS", "3600.ILW", "86400.ILW", "604800.ILW"}) {
      if (setup.find(std::string(" ") + name) != std::string::npos) fs::remove(run_dir / name);
    }
    write_file(scratch / "setup", setup + "\n");
    ASSERT_EQ("", heatcap::testing::apply_setup(scratch / "setup", run_dir));
  }
  std::string typed;
  for (const std::string& answer : c.answers) typed += answer + "\n";
  write_file(scratch / "answers", typed);

  const auto run = heatcap::testing::run_heatcap(run_dir, scratch / "answers", scratch);
  ASSERT_FALSE(run.timed_out);
  EXPECT_EQ(visible(c.error_report), visible(run.err));
  EXPECT_EQ(c.status, run.status);
  const std::string& end = c.console_end;
  EXPECT_TRUE(run.out.size() >= end.size() && run.out.compare(run.out.size() - end.size(), end.size(), end) == 0)
      << "console ends with:\n"
      << visible(run.out.substr(run.out.size() > 200 ? run.out.size() - 200 : 0));

  const fs::path report = run_dir / "wand.ERG";
  if (c.report_lines < 0) {
    EXPECT_FALSE(fs::exists(report)) << "no report is opened before the result name";
  } else {
    const std::string good = read_file(kGoodRun / "expected" / "files" / "wand.ERG");
    std::size_t cut = 0;
    for (int line = 0; line < c.report_lines; ++line) cut = good.find("\r\n", cut) + 2;
    EXPECT_EQ(visible(good.substr(0, cut)), visible(read_file(report)));
  }
  EXPECT_FALSE(fs::exists(run_dir / "wand.XLS")) << "the selected-period mode opens no capacity table";
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInputRun, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A result file on a full disk: its name is a link to the device that is
// always full. The run ends with F6422 and every other file keeps its records.
TEST(DiskFull, ResultReportEndsTheRunWithTheDiskFullReport) {
  const heatcap::testing::ScratchFolder scratch_folder;
  const fs::path& scratch = scratch_folder.path();
  lay_good_run(scratch);
  const fs::path run_dir = scratch / "run";
  fs::create_symlink("/dev/full", run_dir / "wand.ERG");
  write_file(scratch / "answers", "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n24\n");

  const auto run = heatcap::testing::run_heatcap(run_dir, scratch / "answers", scratch);
  EXPECT_EQ(visible("\r\nrun-time error F6422: WRITE(wand.ERG)\r\n- record cannot be written: disk full\r\n"),
            visible(run.err));
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("Perioden\n0\n3600\n86400\n604800\n", read_file(run_dir / "PERIODS")) << "input files stay as they are";
}

TEST(DiskFull, CapacityTableEndsTheRunAndTheReportKeepsItsRecords) {
  const heatcap::testing::ScratchFolder scratch_folder;
  const fs::path& scratch = scratch_folder.path();
  lay_good_run(scratch);
  const fs::path run_dir = scratch / "run";
  fs::create_symlink("/dev/full", run_dir / "wand.XLS");
  write_file(scratch / "answers", "Testwand\nwand\n2\n1\n0.3\n800\n0.13\n0\n");

  const auto run = heatcap::testing::run_heatcap(run_dir, scratch / "answers", scratch);
  EXPECT_EQ(visible("\r\nrun-time error F6422: WRITE(wand.XLS)\r\n- record cannot be written: disk full\r\n"),
            visible(run.err));
  EXPECT_EQ(1, run.status);
  // The report holds everything up to the first periodic entry's corrected
  // matrix block, whose capacity row could not be written.
  const std::string report = read_file(run_dir / "wand.ERG");
  const std::string last = "     Unterschied zwischen den beiden Oberflaechen:    .00 %\r\n";
  ASSERT_GE(report.size(), last.size());
  EXPECT_EQ(last, report.substr(report.size() - last.size()));
  EXPECT_EQ(1U, std::count(report.begin(), report.end(), '%')) << "one corrected matrix block";
}

}  // namespace
