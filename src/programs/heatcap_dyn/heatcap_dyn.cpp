/*
 * Carries one command line through to the written results: the options are checked, the folder is
 * read under a shared lock, the situation is resolved, the matrices are evaluated and the output
 * files are committed as one set. A stage that fails writes a message to the error stream and
 * returns a status at once, so the later stages can rely on the values before them. The table goes
 * to the console last, after the commit has succeeded.
 */
#include "programs/heatcap_dyn/heatcap_dyn.h"

#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <optional>
#include <ostream>

#include "characteristics/characteristics_table.h"
#include "characteristics/decimal_text.h"
#include "files/file_set.h"
#include "files/posix_file_system.h"
#include "formats/folder_description.h"
#include "formats/matrix_folder.h"
#include "html_report/html_report.h"
#include "programs/heatcap_dyn/folder_situation.h"
#include "programs/heatcap_dyn/options.h"
#include "svg/characteristics_chart.h"

namespace heatcap::dyn {
namespace {

// Status 2 is for a command line that cannot be parsed or lacks a needed option; an option that
// parses but has an impossible value, such as a width of 0, gives status 1.
constexpr int kDone = 0;
constexpr int kBadInput = 1;
constexpr int kUsageError = 2;

void complain(std::ostream& err, std::string_view message) { err << "heatcap-dyn: " << message << '\n'; }

/// The folder's own name for the chart title ("wall" for examples/wall/.).
std::string folder_name(const std::filesystem::path& folder) {
  std::error_code error;
  // Resolving the path first gives "." or a path with a trailing slash its real folder name. If
  // resolving fails, the path is used as typed, and where no last component exists, as for the
  // root, the whole path stands in.
  const std::filesystem::path full = std::filesystem::weakly_canonical(std::filesystem::absolute(folder), error);
  const std::string name = (error ? folder : full).filename().string();
  return name.empty() ? folder.string() : name;
}

svg::ChartCaption caption(const Options& options, const characteristics::Situation& situation,
                          const characteristics::SetCharacteristics& set) {
  return {fmt::format("Dynamic thermal characteristics: {}", folder_name(options.folder)),
          fmt::format("Building situation: Rs1 = {} m²K/W (side 1), Rs2 = {} m²K/W (side 2); U = {} W/(m²K)",
                      situation.building.side1_m2K_per_W, situation.building.side2_m2K_per_W,
                      characteristics::significant_digits(set.u_W_per_m2K, 4, '.'))};
}

/// The run's HTML report (--report).
std::string report_text(const Options& options, const characteristics::Situation& situation,
                        const characteristics::SetCharacteristics& set, const svg::ChartCaption& chart,
                        std::string chart_svg, std::string command) {
  html_report::FolderReport report;
  report.title = chart.title;
  report.folder = options.folder.string();
  // The situation holds what folder.json and the command line say together.
  report.length_m = options.length_m;
  report.width_m = situation.section_area_m2 / options.length_m;
  report.dimension = options.dimension;
  report.included = situation.included;
  report.building = situation.building;
  report.characteristics = set;
  report.chart_svg = std::move(chart_svg);
  report.command = std::move(command);
  return html_report::folder_report(report);
}

/// Why `folder` cannot be read as a folder, or an empty text.
std::string missing_folder(const std::filesystem::path& folder) {
  // stat follows symbolic links, so a link to a folder counts as a folder.
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    return fmt::format("cannot read the folder {}: {}", folder.string(), std::strerror(errno));
  }
  if (!S_ISDIR(status.st_mode))
    return fmt::format("{} is not a folder: give the folder that holds PERIODS", folder.string());
  return {};
}

}  // namespace

int run_heatcap_dyn(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  const CommandLine line = read_command_line(argc, argv, out, err);
  switch (line.outcome) {
    case CommandLine::Outcome::run:
      break;
    // The parser has already written the answer to a help or version request, so nothing is left
    // to do.
    case CommandLine::Outcome::answered:
      return kDone;
    case CommandLine::Outcome::usage_error:
      return kUsageError;
  }
  const Options& options = line.options;
  // Comes before any access to the folder, so a bad number is reported even when the folder does
  // not exist.
  if (const std::string problem = bad_value(options); !problem.empty()) {
    complain(err, problem);
    return kBadInput;
  }

  if (const std::string missing = missing_folder(options.folder); !missing.empty()) {
    complain(err, missing);
    return kBadInput;
  }

  PosixFileSystem folder_files;
  // Held while reading, so that no writer changes the folder half-way;
  // a folder that cannot be locked is one read_matrix_folder reports.
  std::optional<Result<FolderLock>> reading(FolderLock::take(options.folder, FolderLock::Kind::shared));
  // Both results are only stored while the lock is held and judged after it is released; reading
  // them under one lock keeps the description and the matrices from the same state of the folder.
  const Result<std::optional<FolderDescription>> described = read_folder_description(folder_files, options.folder);
  const Result<MatrixSet> read = read_matrix_folder(folder_files, options.folder);
  // Ends the lock before the evaluation and the output, whose default target is this same folder.
  reading.reset();
  if (!described) {
    complain(err, described.problem().message);
    return kBadInput;
  }
  const Result<FolderSituation> resolved =
      situation_for(options, described.value(), (options.folder / kFolderDescriptionName).string());
  if (!resolved) {
    complain(err, resolved.problem().message);
    // Only a usage problem, such as a missing --width, gets the hint at --help and status 2; a
    // contradiction with folder.json gives status 1.
    if (resolved.problem().kind != Problem::Kind::usage) return kBadInput;
    err << "Run heatcap-dyn --help for the options.\n";
    return kUsageError;
  }
  for (const std::string& warning : resolved->warnings) complain(err, "warning: " + warning);
  // Judged after the situation, so when --width is missing and a matrix is unreadable too, the
  // user hears about the width first.
  if (!read) {
    complain(err, read.problem().message);
    return kBadInput;
  }
  // The table and the chart show periods; the folder reader has seen to
  // the steady state first.
  if (read->entries.size() < 2) {
    complain(err, "there is no periodic entry: the period list holds the steady state only");
    return kBadInput;
  }
  const characteristics::Situation& situation = resolved->situation;
  const Result<characteristics::SetCharacteristics> evaluation = characteristics::evaluate_set(read.value(), situation);
  if (!evaluation) {
    complain(err, evaluation.problem().message);
    return kBadInput;
  }
  const characteristics::SetCharacteristics& set = evaluation.value();
  for (const std::string& warning : set.warnings) complain(err, "warning: " + warning);

  // Without --out the csv and the chart go beside the matrices they come from.
  const std::filesystem::path target = options.out.empty() ? options.folder : options.out;
  FileSet files;
  // Files are collected here and written by commit below; the decimal comma is passed to the csv
  // alone.
  files.add(target / "characteristics.csv", characteristics::csv_text(set, options.decimal_comma));
  const svg::ChartCaption chart_caption = caption(options, situation, set);
  std::string chart = svg::characteristics_chart(set.periods, chart_caption);
  if (!options.report.empty()) {
    files.add(options.report,
              report_text(options, situation, set, chart_caption, chart, html_report::command_line(argc, argv)));
  }
  // The chart is moved only now because the report above takes its own copy; moving it earlier
  // would leave the report without a chart.
  files.add(target / "characteristics.svg", std::move(chart));
  // Made when missing, as heatcap-section makes its --out folder.
  files.make_folder(target);
  if (const Status written = files.commit(); !written) {
    complain(err, written.problem().message);
    return kBadInput;
  }
  out << characteristics::situation_line(situation.building) << characteristics::console_text(set);
  return kDone;
}

}  // namespace heatcap::dyn
