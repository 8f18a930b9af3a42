// The built heatcap-dyn on folders of matrix files made by the layer
// physics: the published values, the same characteristics whatever surface
// resistances the matrices include, heatcap's κ, the result files, and bad
// input that ends with a message, exit status 1 and nothing written.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "formats/folder_description.h"
#include "formats/matrix_file.h"
#include "support/program_run.h"
#include "support/scratch_folder.h"
#include "support/wall_matrices.h"

namespace heatcap::dyn {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::read_file;
using testing::write_file;

/// A fresh scratch folder per test: run/ is the working directory.
class FolderRuns : public ::testing::Test {
 protected:
  // run/ has to exist before a test lays folders in it or starts a program there. Results, the
  // heatcap answers and run/ all hang below scratch_, so scratch_ is set first.
  void SetUp() override {
    scratch_ = scratch_folder_.path();
    fs::create_directories(run_dir());
  }
  testing::ScratchFolder scratch_folder_;
  // Built from scratch_, so it gives the right path only once SetUp has run.
  fs::path run_dir() const { return scratch_ / "run"; }
  // The program starts in run/, so tests pass relative names such as "wall" and the expected
  // messages repeat those names unchanged. No answers are written for it: its input is the command
  // line and the files of the folder.
  ProgramRun dyn(const std::vector<std::string>& arguments) const {
    return testing::run_program(HEATCAP_DYN_BINARY, arguments, run_dir(), scratch_ / "no-input", scratch_);
  }
  // heatcap asks its questions in a dialogue, so the answers are written to a file and fed in as
  // input, one per line. That file lies beside run/, not in `folder`, which serves as the working
  // directory: heatcap finds the matrix files there and leaves its .XLS table there.
  ProgramRun heatcap(const fs::path& folder, const std::string& answers) const {
    write_file(scratch_ / "answers", answers);
    return testing::run_program(HEATCAP_BINARY, {}, folder, scratch_ / "answers", scratch_);
  }
  fs::path scratch_;
};

/// A CSV file as its header fields and rows of fields.
struct Csv {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  // Looks a cell up by column name, so the tests do not depend on the column order. The check on
  // the name is an EXPECT because ASSERT cannot be used in a function that returns a value; for an
  // unknown column the index is then header.size(), and at() throws if the row has no field there.
  double number(std::size_t row, const std::string& column) const {
    const auto at = std::find(header.begin(), header.end(), column);
    EXPECT_NE(header.end(), at) << column;
    std::string text = rows.at(row).at(static_cast<std::size_t>(at - header.begin()));
    // std::stod is given a decimal point whichever mark the file uses: "0,352" becomes "0.352".
    // The field separator is ';', so a comma inside a cell can be replaced freely.
    std::replace(text.begin(), text.end(), ',', '.');
    return std::stod(text);
  }
};

// A separator at the very end adds no empty field: "a\nb\n" gives two lines, not three. The count
// of console lines in the first test relies on this. An empty text gives no fields.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> fields;
  std::istringstream in(text);
  for (std::string field; std::getline(in, field, separator);) fields.push_back(field);
  return fields;
}

Csv read_csv(const fs::path& path) {
  Csv csv;
  std::string text = read_file(path);
  std::size_t start = 0;
  // Searches for CR LF as a pair, so a line ended by a bare LF is not split off and runs on into
  // the next one.
  for (std::size_t end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
    const std::vector<std::string> fields = split(text.substr(start, end - start), ';');
    // The first line with fields becomes the header and later ones become rows.
    if (csv.header.empty()) {
      csv.header = fields;
    } else {
      csv.rows.push_back(fields);
    }
    start = end + 2;
  }
  // After the loop `start` is just past the last CR LF. For "a;b\r\n1;2\r\n" it is 10, the size of
  // the text; anything left over without a line end makes the two differ.
  EXPECT_EQ(text.size(), start) << "every line ends with CR LF";
  return csv;
}

// Lets a result be compared by equality with a value published to a few decimals. 0.35217 with 3
// decimals becomes 352 / 1000, and since both numbers are exact the division yields the same
// double as the literal 0.352.
double rounded(double value, int decimals) {
  return std::round(value * std::pow(10, decimals)) / std::pow(10, decimals);
}

/// A multi-layer wall: plaster, masonry, insulation, plaster.
const std::vector<walls::Layer> kMasonryWall = {
    {0.015, 0.7, 1400, 1000}, {0.175, 0.45, 1600, 1000}, {0.06, 0.04, 30, 1400}, {0.01, 0.9, 1800, 1000}};
// Seconds, from one hour to seven days, after the leading 0 that stands for the steady state. The
// steady state gets no row in the results, so these eight entries give seven rows.
const std::vector<std::int32_t> kPeriods = {0, 3600, 10800, 21600, 43200, 86400, 172800, 604800};

TEST_F(FolderRuns, PublishedValuesFromTheMatrixFilesOfTheWall) {
  // area_m2 is the area the matrices are laid for, and geometry tells the program the same area:
  // 0.25 m by 1 m of depth in two dimensions, 0.25 m by 0.4 m = 0.1 m² in three. The results are
  // per square metre, so both sections must give the same published values.
  struct Section {
    const char* name;
    double area_m2;
    std::vector<std::string> geometry;
  };
  for (const Section& section :
       {Section{"two-dimensional, 0.25 m wide", 0.25, {"--width", "0.25"}},
        Section{"three-dimensional, 0.25 m by 0.4 m", 0.1, {"--dim", "3", "--width", "0.25", "--length", "0.4"}}}) {
    SCOPED_TRACE(section.name);
    // Without this the second section could be judged by the characteristics.csv and .svg that the
    // first one left.
    fs::remove_all(run_dir() / "wall");
    walls::lay_wall_folder(run_dir() / "wall", walls::published_external_wall(), {0, 3600, 86400, 604800},
                           {0.13, 0.04, section.area_m2});
    // States the resistances the matrices were just laid with, 0.13 and 0.04; the default would
    // take 0.13 on both sides.
    std::vector<std::string> arguments = {"wall", "--included-rs", "0.13,0.04"};
    arguments.insert(arguments.end(), section.geometry.begin(), section.geometry.end());
    const ProgramRun run = dyn(arguments);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.err);
    const Csv csv = read_csv(run_dir() / "wall" / "characteristics.csv");
    // Four periods less the steady state leave three rows, with 86400 s in row 1. This must stop
    // the test on failure because the lines below index that row.
    ASSERT_EQ(3U, csv.rows.size());
    EXPECT_EQ(86400, csv.number(1, "T [s]"));
    EXPECT_EQ(24, csv.number(1, "T [h]"));
    EXPECT_EQ(0.352, rounded(csv.number(1, "f [-]"), 3));
    EXPECT_EQ(0.088, rounded(csv.number(1, "|Y12| [W/(m2K)]"), 3));
    EXPECT_EQ(9.09, rounded(csv.number(1, "Y12 delay [h]"), 2));
    EXPECT_EQ(1.744, rounded(csv.number(1, "|Y11| [W/(m2K)]"), 3));
    EXPECT_EQ(5.991, rounded(csv.number(1, "|Y22| [W/(m2K)]"), 3));
    EXPECT_EQ(25.09, rounded(csv.number(1, "kappa1 [kJ/(m2K)]"), 2));
    EXPECT_TRUE(fs::exists(run_dir() / "wall" / "characteristics.svg"));

    // The console shows the same table: names, units, then the same cells.
    const std::vector<std::string> lines = split(run.out, '\n');
    // One line for the building situation, one for names and one for units come before the rows: 3
    // + 3 = 6 lines. The assertion also guards lines[3 + k] below.
    ASSERT_EQ(3 + csv.rows.size(), lines.size());
    EXPECT_EQ("building situation: Rs1 = 0.13 m²K/W (side 1), Rs2 = 0.04 m²K/W (side 2)", lines[0]);
    for (std::size_t k = 0; k < csv.rows.size(); ++k) {
      // Splitting at white space undoes the padding of the console table. What remains is compared
      // as text with the CSV fields, so a difference in the number of digits shown would fail too.
      std::istringstream cells(lines[3 + k]);
      std::vector<std::string> shown;
      for (std::string cell; cells >> cell;) shown.push_back(cell);
      EXPECT_EQ(csv.rows[k], shown);
    }
  }
}

// Lays one wall three times with different surface resistances inside the matrices and tells the
// program which ones. Once it has taken them out and put in those of the building situation, the
// three tables must agree; the first serves as the reference.
TEST_F(FolderRuns, SameCharacteristicsWhateverSurfaceResistancesTheMatricesInclude) {
  struct Variant {
    const char* folder;
    walls::SectionFiles files;
    std::vector<std::string> option;
  };
  // The option has to match the first two numbers of `files`, since the same figures with a wrong
  // declaration would describe another wall. The third number, 0.25 m², belongs to the --width
  // 0.25 given to all variants.
  const std::vector<Variant> variants = {
      {"none", {0, 0, 0.25}, {"--surface-to-surface"}},
      {"both_0.13", {0.13, 0.13, 0.25}, {}},  // the default
      {"inside_0.13_outside_0.04", {0.13, 0.04, 0.25}, {"--included-rs", "0.13,0.04"}},
  };
  std::vector<Csv> tables;
  for (const Variant& variant : variants) {
    walls::lay_wall_folder(run_dir() / variant.folder, kMasonryWall, kPeriods, variant.files);
    std::vector<std::string> arguments = {variant.folder, "--width", "0.25"};
    arguments.insert(arguments.end(), variant.option.begin(), variant.option.end());
    const ProgramRun run = dyn(arguments);
    ASSERT_EQ(0, run.status) << run.err;
    tables.push_back(read_csv(run_dir() / variant.folder / "characteristics.csv"));
  }
  // Checks the reference itself, 8 - 1 = 7 rows; otherwise three equally short tables would pass.
  ASSERT_EQ(kPeriods.size() - 1, tables[0].rows.size());
  for (std::size_t v = 1; v < tables.size(); ++v) {
    ASSERT_EQ(tables[0].rows.size(), tables[v].rows.size());
    for (std::size_t k = 0; k < tables[0].rows.size(); ++k) {
      for (const std::string& column : tables[0].header) {
        SCOPED_TRACE(std::string(variants[v].folder) + ", row " + std::to_string(k) + ", " + column);
        const double want = tables[0].number(k, column);
        // Seven significant digits, time shifts to 4 decimals.
        EXPECT_NEAR(want, tables[v].number(k, column), std::max(1e-6 * std::abs(want), 1e-4));
      }
    }
  }
}

/// The κ column of heatcap's all-periods capacity table, J/(m²·K), with the
/// unit of the last of the 7 significant digits that heatcap prints (the
/// field may show more, as zeros).
struct PrintedCapacity {
  double kappa_J, unit_J;
};

// Takes the number after the first ';' of a line. std::stod stops at the first character that is
// not part of a number, so further fields do no harm, but it throws on a line with text in that
// place, such as a heading.
std::vector<PrintedCapacity> capacity_table(const fs::path& path) {
  std::vector<PrintedCapacity> column;
  std::istringstream lines(read_file(path));
  for (std::string line; std::getline(lines, line);) {
    const double kappa = std::stod(line.substr(line.find(';') + 1));
    // The power of ten of the leading digit, less 6, is the seventh significant digit. For
    // 123456.7 the logarithm is about 5.09, its floor 5, and the unit 10^-1 = 0.1. This needs a κ
    // greater than 0.
    column.push_back({kappa, std::pow(10.0, std::floor(std::log10(kappa)) - 6)});
  }
  return column;
}

/// heatcap's κ against heatcap-dyn's, both as printed to 7 significant
/// digits: within one unit of heatcap's last digit. (heatcap forms κ through
/// singles, which leaves it up to about a unit from the exact value; where a
/// wall's resistance is below the surface resistances taken out, that grows.)
void expect_heatcaps_kappa(const std::vector<PrintedCapacity>& printed, const Csv& csv) {
  // The rows are matched by position, so both tables must list the same periods in the same order.
  // A failure here leaves this helper but not the test that called it.
  ASSERT_EQ(printed.size(), csv.rows.size());
  for (std::size_t k = 0; k < printed.size(); ++k) {
    SCOPED_TRACE(csv.rows[k][0] + " s");
    // The factor 1000 turns kJ into the J that heatcap prints. The tiny allowance of 1e-9 keeps a
    // difference of exactly one unit from failing through binary rounding.
    EXPECT_NEAR(printed[k].kappa_J, 1000 * csv.number(k, "kappa eff [kJ/(m2K)]"), printed[k].unit_J * (1 + 1e-9));
  }
}

// Runs both programs on the same folder: heatcap with its dialogue, heatcap-dyn with options that
// describe the same section. Then it compares the κ columns period by period.
TEST_F(FolderRuns, EffectiveCapacityIsHeatcapsWithinItsLastDigit) {
  // Walls in the consistent convention: environment to environment with the
  // same Rs on both sides, flows counted out of the component.
  struct Case {
    const char* name;
    double area;
    std::string answers;                 // heatcap's dialogue, all periods
    std::vector<std::string> arguments;  // heatcap-dyn's options
  };
  // The answers and the options must describe one geometry. In three dimensions the dialogue takes
  // 0.4 before 0.25, while the options name them. 0.26 is the thickness of kMasonryWall: 0.015 +
  // 0.175 + 0.06 + 0.01.
  const std::vector<Case> cases = {
      {"two-dimensional, 0.25 m wide", 0.25, "Wand\nwand\n2\n0.25\n0.26\n1400\n0.13\n0\n", {"--width", "0.25"}},
      {"three-dimensional, 0.25 m by 0.4 m",
       0.1,
       "Wand\nwand\n3\n0.4\n0.25\n0.26\n1400\n0.13\n0\n",
       {"--dim", "3", "--width", "0.25", "--length", "0.4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = run_dir() / "section";
    fs::remove_all(folder);
    // 0.13 on both sides is what heatcap-dyn assumes without --included-rs, which is why the cases
    // give no such option; the 0.13 in the answers says the same to heatcap.
    walls::lay_wall_folder(folder, kMasonryWall, kPeriods, {0.13, 0.13, c.area});
    const ProgramRun declared = heatcap(folder, c.answers);
    ASSERT_EQ(0, declared.status) << declared.err;
    std::vector<std::string> arguments = {"section"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const ProgramRun run = dyn(arguments);
    ASSERT_EQ(0, run.status) << run.err;
    // The answer "wand" names the table, so heatcap must have run before wand.XLS can be read
    // here.
    expect_heatcaps_kappa(capacity_table(folder / "wand.XLS"), read_csv(folder / "characteristics.csv"));
  }
}

// Works on a copy, so neither program writes into the examples folder itself.
TEST_F(FolderRuns, TheShippedExampleAsHeatcapDeclaresIt) {
  const fs::path folder = run_dir() / "wall";
  fs::copy(fs::path(HEATCAP_EXAMPLES) / "wall", folder, fs::copy_options::recursive);
  // The example comes with its picture. Removing the copy ensures that the comparison at the end
  // reads one drawn by this run.
  fs::remove(folder / "characteristics.svg");
  const ProgramRun declared = heatcap(folder, "Beispiel\nwall\n2\n0.25\n0.365\n800\n0.17\n0\n");
  ASSERT_EQ(0, declared.status);
  // 0.17 on both sides repeats the 0.17 given to heatcap above, so both programs take the same
  // resistances as included.
  const ProgramRun run = dyn({"wall", "--included-rs", "0.17,0.17", "--width", "0.25"});
  ASSERT_EQ(0, run.status) << run.err;
  expect_heatcaps_kappa(capacity_table(folder / "wall.XLS"), read_csv(folder / "characteristics.csv"));
  // The picture in examples/ is the one the program draws.
  EXPECT_EQ(read_file(fs::path(HEATCAP_EXAMPLES) / "wall" / "characteristics.svg"),
            read_file(folder / "characteristics.svg"));
}

TEST_F(FolderRuns, OutFolderAndDecimalComma) {
  walls::lay_wall_folder(run_dir() / "wall", kMasonryWall, kPeriods, {0.13, 0.13, 1.0});
  fs::create_directory(run_dir() / "results");
  ASSERT_EQ(0, dyn({"wall", "--width", "1"}).status);
  const ProgramRun run = dyn({"wall", "--width", "1", "--out", "results", "--decimal-comma"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_TRUE(fs::exists(run_dir() / "results" / "characteristics.svg"));
  const std::string with_point = read_file(run_dir() / "wall" / "characteristics.csv");
  const std::string with_comma = read_file(run_dir() / "results" / "characteristics.csv");
  // Turning the commas back into points must reproduce the other file byte for byte, which also
  // shows that the option touches nothing but the decimal mark.
  std::string converted = with_comma;
  std::replace(converted.begin(), converted.end(), ',', '.');
  EXPECT_EQ(with_point, converted);
  // The comparison above would also hold if --decimal-comma did nothing; this one would not.
  EXPECT_NE(with_point, with_comma);
}

TEST_F(FolderRuns, AMissingOutFolderIsMadeAndAMissingFolderIsNamed) {
  walls::lay_wall_folder(run_dir() / "wall", kMasonryWall, kPeriods, {0.13, 0.13, 1.0});
  // Neither results nor results/wall exists yet, so both levels have to be made.
  const ProgramRun made = dyn({"wall", "--width", "1", "--out", "results/wall"});
  ASSERT_EQ(0, made.status) << made.err;
  EXPECT_TRUE(fs::exists(run_dir() / "results/wall/characteristics.csv"));
  EXPECT_TRUE(fs::exists(run_dir() / "results/wall/characteristics.svg"));

  const ProgramRun missing = dyn({"nowhere", "--width", "1"});
  EXPECT_EQ(1, missing.status);
  EXPECT_EQ("heatcap-dyn: cannot read the folder nowhere: No such file or directory\n", missing.err);
  // PERIODS exists but is a regular file, which gets its own message instead of the one for a
  // missing folder.
  const ProgramRun file = dyn({"wall/PERIODS", "--width", "1"});
  EXPECT_EQ(1, file.status);
  EXPECT_EQ("heatcap-dyn: wall/PERIODS is not a folder: give the folder that holds PERIODS\n", file.err);
}

/// A folder.json as heatcap-section writes it for `wall`.
FolderDescription described_wall(SectionKind kind, double rs1, double rs2) {
  FolderDescription d;
  d.program = "heatcap-section";
  d.program_version = HEATCAP_VERSION;
  d.description_file = "wall.section";
  d.title = "wall.section";
  // Width and thickness are those of the matrices the tests lay: 0.25 m² per metre of depth and
  // the 0.26 m of kMasonryWall. A width that differs from --width counts as a contradiction.
  d.width_m = 0.25;
  d.thickness_m = 0.26;
  d.mean_density_kg_per_m3 = 1400;
  d.kind = kind;
  d.periods_s = {kPeriods.begin(), kPeriods.end()};
  // The order matters: side 1 first, then side 2, as in --included-rs.
  d.environments = {{"side 1", "y = 0", rs1}, {"side 2", "y = thickness", rs2}};
  return d;
}

// Two folders hold the same matrices; one is explained by options, the other by its folder.json.
// Equal result files show that the description replaces the options, and the cases after that show
// that an option may repeat it but not contradict it.
TEST_F(FolderRuns, FolderJsonGivesWhatTheCommandLineNeedNotSay) {
  walls::lay_wall_folder(run_dir() / "told", kMasonryWall, kPeriods, {0.13, 0.04, 0.25});
  walls::lay_wall_folder(run_dir() / "described", kMasonryWall, kPeriods, {0.13, 0.04, 0.25});
  write_file(run_dir() / "described/folder.json",
             folder_description_text(described_wall(SectionKind::layered_exact, 0.13, 0.04)));
  ASSERT_EQ(0, dyn({"told", "--width", "0.25", "--included-rs", "0.13,0.04"}).status);
  const ProgramRun run = dyn({"described"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(read_file(run_dir() / "told/characteristics.csv"), read_file(run_dir() / "described/characteristics.csv"));
  // What agrees with the file may be said as well.
  EXPECT_EQ(0, dyn({"described", "--dim", "2", "--width", "0.25", "--included-rs", "0.13,0.04"}).status);

  struct Contradiction {
    std::vector<std::string> options;
    std::string err;
  };
  const std::vector<Contradiction> cases = {
      {{"--width", "0.275"}, "heatcap-dyn: --width 0.275 contradicts described/folder.json: width 0.25 m\n"},
      {{"--dim", "3", "--length", "1"}, "heatcap-dyn: --dim 3 contradicts described/folder.json: dimension 2\n"},
      {{"--included-rs", "0.13,0.13"},
       "heatcap-dyn: --included-rs 0.13,0.13 contradicts described/folder.json: the matrices include 0.13 and 0.04 "
       "m²K/W (side 1, side 2)\n"},
      {{"--surface-to-surface"},
       "heatcap-dyn: --surface-to-surface contradicts described/folder.json: the matrices include 0.13 and 0.04 "
       "m²K/W (side 1, side 2)\n"},
  };
  for (const Contradiction& c : cases) {
    SCOPED_TRACE(c.options[0]);
    // The accepted runs above left a result file. It is removed first, so that its absence after
    // the refused run shows that nothing was written.
    fs::remove(run_dir() / "described/characteristics.csv");
    std::vector<std::string> arguments = {"described"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun refused = dyn(arguments);
    EXPECT_EQ(1, refused.status);
    EXPECT_EQ(c.err, refused.err);
    EXPECT_FALSE(fs::exists(run_dir() / "described/characteristics.csv"));
  }
}

TEST_F(FolderRuns, ATwoDimensionalFolderKeepsTheResistancesItWasSolvedWith) {
  // The same matrices, marked as a layered wall and as a two-dimensional
  // section: the layered one may move its resistances, the other not.
  for (const auto& [name, kind] :
       {std::pair{"layered", SectionKind::layered_grid}, std::pair{"grid", SectionKind::two_dimensional_grid}}) {
    // Resistances of 0 on both sides, as described_wall(kind, 0, 0) then states: the matrices
    // reach from surface to surface.
    walls::lay_wall_folder(run_dir() / name, kMasonryWall, kPeriods, {0, 0, 0.25});
    write_file(run_dir() / name / "folder.json", folder_description_text(described_wall(kind, 0, 0)));
  }
  const ProgramRun layered = dyn({"layered"});
  ASSERT_EQ(0, layered.status) << layered.err;
  // A position of 0 means that the output begins with this line. With no option given, the layered
  // folder is moved from 0 and 0 to 0.13 and 0.04.
  EXPECT_EQ(0U, layered.out.find("building situation: Rs1 = 0.13 m²K/W (side 1), Rs2 = 0.04 m²K/W (side 2)\n"));
  const ProgramRun grid = dyn({"grid"});
  ASSERT_EQ(0, grid.status) << grid.err;
  EXPECT_EQ(0U, grid.out.find("building situation: Rs1 = 0 m²K/W (side 1), Rs2 = 0 m²K/W (side 2)\n"));
  // One resistance moved, then both. The pair with 0.13 and 0.04 has to stay last, because the
  // comparison after the loop uses the file which that pass leaves.
  for (const std::vector<std::string>& moved :
       {std::vector<std::string>{"--rs2", "0.04"}, std::vector<std::string>{"--rs1", "0.13", "--rs2", "0.04"}}) {
    std::vector<std::string> arguments = {"grid"};
    arguments.insert(arguments.end(), moved.begin(), moved.end());
    fs::remove(run_dir() / "grid/characteristics.csv");
    const ProgramRun refused = dyn(arguments);
    EXPECT_EQ(1, refused.status);
    EXPECT_NE(std::string::npos, refused.err.find("or accept the approximation with --approximate-rs\n"))
        << refused.err;
    EXPECT_FALSE(fs::exists(run_dir() / "grid/characteristics.csv"));
    // The same request with the approximation accepted: it now succeeds, but the warning must
    // still appear.
    arguments.push_back("--approximate-rs");
    const ProgramRun forced = dyn(arguments);
    EXPECT_EQ(0, forced.status);
    EXPECT_NE(std::string::npos, forced.err.find("heatcap-dyn: warning: grid/folder.json: ")) << forced.err;
  }
  // Forced, the two-dimensional folder gives what the layered one gives.
  EXPECT_EQ(read_file(run_dir() / "layered/characteristics.csv"), read_file(run_dir() / "grid/characteristics.csv"));
}

TEST_F(FolderRuns, AnAsymmetricMatrixIsRemarkedAndUsed) {
  walls::lay_wall_folder(run_dir() / "wall", kMasonryWall, {0, 3600, 86400}, {0.13, 0.13, 1.0});
  const fs::path file = run_dir() / "wall" / "3600.ILW";
  const std::string bytes = read_file(file);
  // Views the bytes in place without copying them, so `bytes` must outlive the call. The fixed
  // extent promises kMatrixFileBytes bytes; a shorter string would be read past its end.
  CondMatrix matrix = decode_matrix(std::span<const unsigned char, kMatrixFileBytes>(
      reinterpret_cast<const unsigned char*>(bytes.data()), kMatrixFileBytes));
  // Makes L21 0.997 times L12. Measured against their mean, 0.9985, the gap of 0.003 is 0.3005 %,
  // the figure in the warning below.
  matrix.l21 = {matrix.l12.re.value() * 0.997, matrix.l12.im.value() * 0.997};
  const auto spoilt = encode_matrix(matrix);
  write_file(file, std::string(spoilt.begin(), spoilt.end()));
  const ProgramRun run = dyn({"wall", "--width", "1"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("heatcap-dyn: warning: 3600.ILW: L12 and L21 differ by 0.3005 %; their mean is used\n", run.err);
  EXPECT_TRUE(fs::exists(run_dir() / "wall" / "characteristics.csv"));
}

/// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Paths are taken relative to the folder and serve as sorted keys, so two snapshots compare
    // equal whatever order the directory is walked in. Folders are entered as well, which makes a
    // new empty one show up as a change.
    files[fs::relative(entry.path(), folder).string()] = entry.is_regular_file() ? read_file(entry.path()) : "<folder>";
  }
  return files;
}

// Writes the eight bytes of a double with the lowest first, whatever the byte order of the
// machine; 1.0 ends in F0 3F. Eight values make the 64 bytes of a matrix file, as real and
// imaginary parts of L11, L21, L12 and L22 in that order, so the fifth value is the real part of
// L12.
std::string doubles(std::initializer_list<double> values) {
  std::string bytes;
  for (const double value : values) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i) bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
  }
  return bytes;
}

struct BadInput {
  const char* name;
  // Receives a folder that is complete and valid apart from what this function does to it, so the
  // message can be traced to a single fault. Cases whose fault lies in the options leave the
  // folder as it is.
  std::function<void(const fs::path&)> spoil;
  std::vector<std::string> options;
  std::string err;
};

TEST_F(FolderRuns, BadInputEndsWithAMessageAndWritesNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The returned function runs long after this call has ended, so it keeps its own copy of the
  // bytes. The name is kept as a pointer, which suits the string literals passed here.
  auto file = [](const char* name, const std::string& bytes) {
    return [name, bytes](const fs::path& folder) { write_file(folder / name, bytes); };
  };
  const std::vector<std::string> kWidth = {"--width", "0.25"};
  // The expected messages are compared whole. The 2.181 m²·K/W in one of them is the layers' 1.921
  // plus 0.13 on each side; the claimed 1 + 2 = 3 exceeds it, so nothing would be left for the
  // wall.
  const std::vector<BadInput> cases = {
      {"missing matrix file", [](const fs::path& folder) { fs::remove(folder / "86400.ILW"); }, kWidth,
       "heatcap-dyn: wall/86400.ILW: the matrix file cannot be opened (a missing file, a folder or no data)\n"},
      {"short matrix file", file("3600.ILW", std::string(40, '\0')), kWidth,
       "heatcap-dyn: wall/3600.ILW: the matrix file is shorter than its 64 bytes\n"},
      {"period list without the steady state", file("PERIODS", "Perioden\n3600\n86400\n"), kWidth,
       "heatcap-dyn: wall/PERIODS:2: the first period of the list is not 0, the steady state\n"},
      {"no period list", [](const fs::path& folder) { fs::remove(folder / "PERIODS"); }, kWidth,
       "heatcap-dyn: wall/PERIODS: the period list cannot be opened (a missing file, a folder or no data)\n"},
      {"period list entry not a number", file("PERIODS", "Perioden\n0\neine Stunde\n"), kWidth,
       "heatcap-dyn: wall/PERIODS:3: the period list cannot be read as heatcap reads it: invalid integer\n"},
      {"steady state only", file("PERIODS", "Perioden\n0\n"), kWidth,
       "heatcap-dyn: there is no periodic entry: the period list holds the steady state only\n"},
      {"width of 0",
       [](const fs::path&) {},
       {"--width", "0"},
       "heatcap-dyn: --width 0: the width of the calculated section must be a number of metres greater than 0\n"},
      {"not a number in a matrix file", file("86400.ILW", doubles({-1, 0.1, 0.9, 0, nan, 0.2, -1, 0.1})), kWidth,
       "heatcap-dyn: 86400.ILW: the real part of L12 is not a finite number\n"},
      {"infinity in the steady state", file("0.ILW", doubles({-0.5, 0, 0.5, 0, 0.5, 0, -0.5, -inf})), kWidth,
       "heatcap-dyn: 0.ILW: the imaginary part of L22 is not a finite number\n"},
      {"more surface resistance included than the wall has",
       [](const fs::path&) {},
       {"--width", "0.25", "--included-rs", "1,2"},
       "heatcap-dyn: 0.ILW: the matrices cannot include surface resistances of 1 and 2 m²·K/W: the steady-state "
       "resistance from environment to environment is 2.181 m²·K/W\n"},
      {"an output folder where a file is",
       [](const fs::path&) {},
       {"--width", "0.25", "--out", "wall/PERIODS/results"},
       "heatcap-dyn: cannot make folder wall/PERIODS/results: Not a directory\n"},
      {"an output folder where the file system makes none",
       [](const fs::path&) {},
       {"--width", "0.25", "--out", "/proc/heatcap-dyn-out"},
       "heatcap-dyn: cannot make folder /proc/heatcap-dyn-out: the file system of /proc takes no new folders (No such "
       "file or directory)\n"},
      {"a report where the file system makes no files",
       [](const fs::path&) {},
       {"--width", "0.25", "--report", "/proc/heatcap-dyn.html"},
       "heatcap-dyn: cannot write /proc/heatcap-dyn.html: the file system of /proc takes no new files (No such file "
       "or directory)\n"},
      {"a folder.json that is not JSON",
       file("folder.json", "width 0.25\n"),
       {},
       "heatcap-dyn: wall/folder.json: not a JSON object\n"},
      {"a folder.json of another convention",
       file("folder.json", R"({"version": 1, "program": {"name": "x", "version": "1"},
           "description": {"file": "w", "title": "w"},
           "section": {"kind": "layered-exact", "dimension": 2, "width_m": 0.25, "length_m": 1,
                       "thickness_m": 0.3, "mean_density_kg_per_m3": 1000},
           "matrices": {"flows_counted": "into the component", "unit": "W/K of the whole section"},
           "periods_s": [0, 3600, 86400], "environments": []})"),
       {},
       "heatcap-dyn: wall/folder.json: the matrices are not counted as this program reads them (flows out of the "
       "component, into the environment, W/K of the whole section)\n"},
  };
  for (const BadInput& bad : cases) {
    SCOPED_TRACE(bad.name);
    const fs::path folder = run_dir() / "wall";
    fs::remove_all(folder);
    walls::lay_wall_folder(folder, kMasonryWall, {0, 3600, 86400}, {0.13, 0.13, 0.25});
    // A result from an earlier run must survive a refused one. The snapshots then catch a file
    // overwritten or deleted as well as one added.
    write_file(folder / "characteristics.csv", "from an earlier run\n");
    bad.spoil(folder);
    // Taken after the spoiling, so that the fault itself does not count as a change.
    const auto before = snapshot(folder);
    std::vector<std::string> arguments = {"wall"};
    arguments.insert(arguments.end(), bad.options.begin(), bad.options.end());
    const ProgramRun run = dyn(arguments);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(bad.err, run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(before, snapshot(folder));
  }
}

/// Rewrites the matrix file of `period` in `folder` as `change` makes it.
void change_matrix(const fs::path& folder, std::int32_t period, const std::function<void(CondMatrix&)>& change) {
  // The name follows from the period in seconds: 86400 gives 86400.ILW, and 0 gives 0.ILW, the
  // steady state.
  const fs::path file = folder / matrix_file_name(period);
  const std::string bytes = read_file(file);
  CondMatrix matrix = decode_matrix(std::span<const unsigned char, kMatrixFileBytes>(
      reinterpret_cast<const unsigned char*>(bytes.data()), kMatrixFileBytes));
  // Works on the decoded matrix in place; what it leaves there is encoded again and replaces the
  // file.
  change(matrix);
  const auto changed = encode_matrix(matrix);
  write_file(file, std::string(changed.begin(), changed.end()));
}

// Reverses the direction in which a flow is counted: -6.7 - 1.6i becomes 6.7 + 1.6i.
Complex negated(const Complex& c) { return {-c.re.value(), -c.im.value()}; }
// Keeps the real part and turns a lead in time into a lag of the same size.
Complex conjugated(const Complex& c) { return {c.re.value(), -c.im.value()}; }

struct MatrixFault {
  const char* name;
  // The period whose file is changed. The message may name another file, because some checks
  // compare a period with the steady state.
  std::int32_t period;
  std::function<void(CondMatrix&)> change;
  std::string err;
};

TEST_F(FolderRuns, MatricesNoPassiveComponentHasAreRefusedWithTheirPeriodAndCheck) {
  // Each once gave exit 0 and rows of nonsense (a lead of -0.48 h, a
  // negative decrement, a transmittance above the admittances).
  const std::vector<MatrixFault> cases = {
      {"a periodic matrix of zeros", 86400, [](CondMatrix& l) { l = CondMatrix{}; },
       "heatcap-dyn: 86400.ILW (period 86400 s): every element is 0; a component that conducts heat in the steady "
       "state takes up heat at every period\n"},
      {"a positive diagonal with a positive off-diagonal", 0,
       [](CondMatrix& l) {
         // Flips the diagonal alone, so that it gets the sign of the untouched L12.
         l.l11 = negated(l.l11);
         l.l22 = negated(l.l22);
       },
       "heatcap-dyn: 0.ILW: in the steady state L11 = 0.458415 W/K has the sign of L12 = 0.458415 W/K; the diagonal "
       "elements of a passive component have the sign opposite to the off-diagonal one (flows counted out of the "
       "component: L11 and L22 negative, L12 positive)\n"},
      {"a steady state counted the other way than the periods", 0,
       [](CondMatrix& l) {
         // With all four elements negated the steady state is still consistent in itself. The
         // conflict shows at the first period, whose L11 stays negative, and so the message names
         // 3600.ILW although 0.ILW was changed. The elements are passed in the order L11, L21,
         // L12, L22.
         l = {negated(l.l11), negated(l.l21), negated(l.l12), negated(l.l22)};
       },
       "heatcap-dyn: 3600.ILW (period 3600 s): the real part of L11, -6.71972 W/K, has the sign opposite to L11 of "
       "the steady state (0.ILW), 0.458415 W/K: the flows are counted the other way than in the steady state, or "
       "the matrix is not that of a passive component\n"},
      {"|L12| above |L11| and |L22|", 3600,
       [](CondMatrix& l) {
         // 1.5 · 6.71972 = 10.0796, above the bound of 6.88012. L12 and L21 are set alike, so no
         // difference between them is reported as well.
         l.l12 = l.l21 = Complex{1.5 * std::abs(l.l11.re.value()), 0};
       },
       "heatcap-dyn: 3600.ILW (period 3600 s): |Re L12| = 10.0796 W/K exceeds √(Re L11 · Re L22) = 6.88012 W/K; a "
       "passive component cannot give off more heat than it takes up\n"},
      {"a negative heat capacity", 3600,
       [](CondMatrix& l) {
         l = {conjugated(l.l11), conjugated(l.l21), conjugated(l.l12), conjugated(l.l22)};
       },
       "heatcap-dyn: 3600.ILW (period 3600 s): the flow into side 1 lags its temperature by 0.0195 h; the flow into a "
       "side of a passive component leads it, a lag needs a negative heat capacity\n"},
      {"an off-diagonal element storing more than both sides", 86400,
       [](CondMatrix& l) {
         // Keeps the real part, so the check on real parts has nothing to object to, and lifts the
         // imaginary part to three times that of L11: 4.84108 against the bound of 1.37016.
         l.l12 = l.l21 = Complex{l.l12.re.value(), 3 * std::abs(l.l11.im.value())};
       },
       "heatcap-dyn: 86400.ILW (period 86400 s): |Im L12| = 4.84108 W/K exceeds √(Im L11 · Im L22) = 1.37016 W/K, "
       "which needs a negative heat capacity\n"},
  };
  for (const MatrixFault& fault : cases) {
    SCOPED_TRACE(fault.name);
    const fs::path folder = run_dir() / "wall";
    fs::remove_all(folder);
    walls::lay_wall_folder(folder, kMasonryWall, {0, 3600, 86400}, {0.13, 0.13, 1.0});
    change_matrix(folder, fault.period, fault.change);
    const auto before = snapshot(folder);
    const ProgramRun run = dyn({"wall", "--width", "1"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(fault.err, run.err);
    EXPECT_EQ("", run.out);
    EXPECT_EQ(before, snapshot(folder));
  }
}

TEST_F(FolderRuns, MatricesALegitimateSetMayHoldAreRemarkedAndUsed) {
  struct Remarked {
    const char* name;
    // Builds the whole folder, unlike the spoiling functions above, since one case writes its
    // period list and matrices by hand.
    std::function<void(const fs::path&)> lay;
    std::vector<std::string> options;
    std::string err;
  };
  const std::vector<Remarked> cases = {
      {"a steady state of a component that conducts twice as well",
       [](const fs::path& folder) {
         walls::lay_wall_folder(folder, kMasonryWall, {0, 3600, 604800}, {0.13, 0.13, 1.0});
         // Doubling 0.458415 gives the 0.91683 of the warning. The 0.504105 at seven days lies
         // above the wall's own steady state but below the doubled one, which is what the remark
         // is about.
         change_matrix(folder, 0, [](CondMatrix& l) {
           l = {{2 * l.l11.re.value(), 0},
                {2 * l.l21.re.value(), 0},
                {2 * l.l12.re.value(), 0},
                {2 * l.l22.re.value(), 0}};
         });
       },
       {"--width", "1"},
       "heatcap-dyn: warning: 604800.ILW (period 604800 s): |Re L22| = 0.504105 W/K is smaller than the steady "
       "state's |L22| = 0.91683 W/K; that of a passive component grows as the period shortens (is the steady state "
       "that of the same component?)\n"},
      {"a steady state whose balance is open by 1 %",
       [](const fs::path& folder) {
         walls::lay_wall_folder(folder, kMasonryWall, {0, 3600, 86400}, {0.13, 0.13, 1.0});
         // The 1.0000 % is taken relative to L12: (1.01 - 1) / 1. Relative to the mean it would be
         // 0.9950 %.
         change_matrix(folder, 0, [](CondMatrix& l) { l.l11 = {1.01 * l.l11.re.value(), 0}; });
       },
       {"--width", "1"},
       "heatcap-dyn: warning: 0.ILW: in the steady state |L11| and |L12| differ by 1.0000 %: not all the heat that "
       "enters at one side leaves at the other\n"},
      {"a transmittance above one side's admittance",
       [](const fs::path& folder) {
         write_file(folder / "PERIODS", "Perioden\n0\n3600\n");
         write_file(folder / "0.ILW", doubles({-1, 0, 1, 0, 1, 0, -1, 0}));
         // Chosen to pass the checks that refuse and still earn a remark: Re L12 = 2 stays below
         // √(1 · 5) = 2.236 and Im L12 = 0.1 below √(0.1 · 0.5) = 0.224, yet |L12| = √4.01 =
         // 2.0025 exceeds |L11| = √1.01 = 1.00499.
         write_file(folder / "3600.ILW", doubles({-1, -0.1, 2, 0.1, 2, 0.1, -5, -0.5}));
       },
       {"--width", "1", "--surface-to-surface"},
       "heatcap-dyn: warning: 3600.ILW (period 3600 s): |L12| = 2.0025 W/K exceeds |L11| = 1.00499 W/K: more heat "
       "passes from side to side than side 1 takes up, which no wall's matrix does\n"},
  };
  for (const Remarked& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path folder = run_dir() / "wall";
    fs::remove_all(folder);
    // The case written by hand lays no wall, so the folder must exist before its files are
    // written.
    fs::create_directories(folder);
    c.lay(folder);
    std::vector<std::string> arguments = {"wall"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const ProgramRun run = dyn(arguments);
    EXPECT_EQ(0, run.status);
    // Compares everything sent to the error output, so a second, unexpected warning fails the case
    // too.
    EXPECT_EQ(c.err, run.err);
    EXPECT_NE("", run.out);
    EXPECT_TRUE(fs::exists(folder / "characteristics.csv"));
    EXPECT_TRUE(fs::exists(folder / "characteristics.svg"));
  }
}

}  // namespace
}  // namespace heatcap::dyn
