// Whole runs of heatcap-section on files in memory: the description, its
// includes and the period list read from a MemoryFileSystem, the folder
// written into it, and a failing run that leaves it as it was.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "files/memory_file_system.h"
#include "formats/matrix_folder.h"
#include "programs/heatcap_section/section_program.h"
#include "support/program_run.h"
#include "support/section_fixtures.h"
#include "support/section_program_runs.h"

namespace heatcap::testing {
namespace {

namespace fs = std::filesystem;

/// One brick throughout, between two environments on y = 0 and y = 0.365 m.
const std::string kBrickJunction =
    "size 0.25 0.365\nmaterial brick 0.45 1600 1000\nfill brick\nenvironment one 20\nenvironment two 0\n"
    "boundary one 0.13 0 0 0.25 0\nboundary two 0.13 0 0.365 0.25 0.365\ncell 0.02\n";

/// Every file of a memory file system with its bytes.
std::map<std::string, std::string> everything(const fakes::MemoryFileSystem& files) {
  // Names go into an ordered map, so two snapshots are equal exactly when the same names hold the
  // same bytes. Folders are not in it, which is why the tests compare folder_names() as well.
  std::map<std::string, std::string> all;
  for (const std::string& name : files.names()) all[name] = files.contents(name);
  return all;
}

/// The files below `folder/`, by their names there.
std::map<std::string, std::string> folder_in(const fakes::MemoryFileSystem& files, const std::string& folder) {
  std::map<std::string, std::string> inside;
  for (const auto& [name, bytes] : everything(files)) {
    // Searching backwards from position 0 can match only at the start of the name. The slash in
    // the prefix keeps a neighbour such as "out2/x" apart from "out", and the + 1 drops it again:
    // with the folder "out", "out/answers.txt" is filed as "answers.txt".
    if (name.rfind(folder + "/", 0) == 0) inside[name.substr(folder.size() + 1)] = bytes;
  }
  return inside;
}

/// What a run on files in memory printed.
struct ConsoleOfRun {
  // No test expects -1, so a value that was never filled in cannot pass for a finished run.
  int status = -1;
  std::string out, err;
};

/// The program's run function on `files`; `heatcap` is the program the
/// printed command names.
ConsoleOfRun run_in_memory(fakes::MemoryFileSystem& files, const std::vector<std::string>& arguments,
                           const std::string& heatcap = "heatcap") {
  // The pointers refer to the strings in `arguments`, which must outlive the call. No null pointer
  // ends the list, so the count passed along is the only bound.
  std::vector<const char*> argv{"heatcap-section"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::ostringstream out, err;
  ConsoleOfRun run;
  run.status =
      section_program::run_section_program(static_cast<int>(argv.size()), argv.data(), files, out, err, heatcap);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Gives the comparison with the disk its own suite name while keeping the base's `dir`, `write`
// and `section`. The other tests here need no fixture, as they work in memory alone.
struct SectionInMemory : SectionProgramRuns {};

// Runs each case twice with the same arguments, as a process in a scratch folder and as a function
// call in memory, then compares console text, result folder, picture and report byte for byte.
TEST_F(SectionInMemory, RunsWriteTheBytesTheProgramWritesOnTheDisk) {
  struct Case {
    const char* what;
    std::string description;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"a layered wall", section::testing::kPlasteredBrick, {"--periods", "0,3600,86400,604800"}},
      {"a block with a cavity, its picture and report",
       section::testing::kBlockWithCavity,
       {"--periods", "0,86400", "--svg", "wall.svg", "--report", "wall.html"}},
      {"a junction of two environments", kBrickJunction, {"--periods", "0,86400", "--svg", "wall.svg"}},
  };
  // The heatcap that the program beside it names, as the built one prints it.
  const std::string heatcap = fs::canonical(kHeatcapProgram).string();
  for (const Case& c : cases) {
    fakes::MemoryFileSystem files;
    // Each case gets its own folder, so the wall.html of the second case cannot turn up in the
    // third, which asks for a picture but no report.
    ScratchFolder place;
    dir = place.path();
    std::vector<std::string> arguments{"wall.section", "--out", "out"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    write("wall.section", c.description);
    const ProgramRun on_disk = section(arguments);
    // Without a good run on the disk there is nothing to compare with, so the test stops here; the
    // checks of the run in memory go on after a failure.
    ASSERT_EQ(0, on_disk.status) << c.what << on_disk.err;

    files.add_file("wall.section", c.description);
    // The printed text names the heatcap program, so the path has to be passed in: with the
    // default "heatcap" the two console texts would differ.
    const ConsoleOfRun in_memory = run_in_memory(files, arguments, heatcap);
    EXPECT_EQ(0, in_memory.status) << c.what << in_memory.err;
    EXPECT_EQ("", in_memory.err) << c.what;
    EXPECT_EQ(on_disk.out, in_memory.out) << c.what;
    std::map<std::string, std::string> written;
    for (const std::string& name : folder_listing(dir / "out")) written[name] = read_file(dir / "out" / name);
    // Both maps are keyed by names relative to the folder, so one comparison finds a missing file,
    // an extra file and differing bytes.
    EXPECT_EQ(written, folder_in(files, "out")) << c.what;
    for (const char* beside : {"wall.svg", "wall.html"}) {
      // The picture and the report lie beside "out", where the folder comparison does not reach. A
      // file that neither run wrote, such as both of them for the layered wall, counts as
      // agreement.
      EXPECT_EQ(fs::exists(dir / beside), files.exists(beside)) << c.what << " " << beside;
      if (files.exists(beside)) {
        EXPECT_EQ(read_file(dir / beside), files.contents(beside)) << c.what;
      }
    }
    EXPECT_EQ(std::vector<std::string>{"out"}, files.folder_names()) << c.what;
  }
}

TEST(SectionRunInMemory, IncludesAndThePeriodListComeFromTheFileSystem) {
  fakes::MemoryFileSystem files;
  files.add_folder("walls");
  files.add_folder("walls/lib");
  // Only the parent of the output folder is laid out; results/wall has to be made by the run, and
  // the folder list at the end shows it.
  files.add_folder("results");
  files.add_file("walls/lib/brick.section", "units mm\nmaterial brick 450e-3 1600 1000\n");
  // The include says lib/brick.section while the file is walls/lib/brick.section, so the run
  // succeeds only if the name is taken from the folder of the including file.
  files.add_file("walls/wall.section", "include lib/brick.section\nwidth 0.25\nlayer brick 0.365\n");
  files.add_file("hours", "Perioden\n0\n3600\n86400\n");
  const ConsoleOfRun run =
      run_in_memory(files, {"walls/wall.section", "--out", "results/wall", "--periods-file", "hours"});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("", run.err);
  EXPECT_NE(std::string::npos, run.out.find("wrote results/wall/PERIODS, 3 matrix files and results/wall/answers.txt"))
      << run.out;

  // heatcap-dyn's reader of the folder finds the periods of the list.
  const Result<MatrixSet> folder = read_matrix_folder(files, "results/wall");
  ASSERT_TRUE(folder) << folder.problem().message;
  std::vector<std::int32_t> periods_s;
  for (const PeriodMatrix& entry : folder->entries) periods_s.push_back(entry.period_s);
  EXPECT_EQ((std::vector<std::int32_t>{0, 3600, 86400}), periods_s);
  EXPECT_EQ((std::vector<std::string>{"results", "results/wall", "walls", "walls/lib"}), files.folder_names());
}

TEST(SectionRunInMemory, AFailingRunLeavesTheFilesAsTheyWere) {
  const std::string old_periods = "Perioden\n0\n";
  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string message;
    // A plain function pointer is enough because the lambdas capture nothing. Each changes the
    // common files for its own case.
    void (*lay)(fakes::MemoryFileSystem& files);
  };
  const Case cases[] = {
      {"a matrix file that cannot be written",
       {"wall.section", "--out", "out", "--periods", "0,3600"},
       "cannot write out/3600.ILW: No space left on device",
       [](fakes::MemoryFileSystem& files) { files.fail_writes("out/3600.ILW", ENOSPC); }},
      {"a refused picture",
       {"wall.section", "--out", "out", "--periods", "0", "--svg", "out/picture.svg"},
       "cannot write out/picture.svg: Permission denied",
       [](fakes::MemoryFileSystem& files) { files.refuse("out/picture.svg"); }},
      {"a picture in a missing folder",
       {"wall.section", "--out", "fresh", "--periods", "0", "--svg", "pictures/wall.svg"},
       "cannot write pictures/wall.svg: No such file or directory",
       [](fakes::MemoryFileSystem&) {}},
      {"a missing period list",
       {"wall.section", "--out", "out", "--periods-file", "hours"},
       "cannot read hours: No such file or directory",
       [](fakes::MemoryFileSystem&) {}},
      {"a period list heatcap would refuse",
       {"wall.section", "--out", "out", "--periods-file", "hours"},
       "hours:2: the first period must be 0, the steady state",
       [](fakes::MemoryFileSystem& files) { files.add_file("hours", "Perioden\n3600\n"); }},
      {"a missing description",
       {"none.section", "--out", "out"},
       "cannot read none.section: No such file or directory",
       [](fakes::MemoryFileSystem&) {}},
      {"an include that cannot be read",
       {"included.section", "--out", "out"},
       "included.section:1:9: cannot include 'layers.section': cannot read layers.section: a read error",
       [](fakes::MemoryFileSystem& files) {
         // The expected position 1:9 is that of the included name: "include " fills the first
         // eight columns.
         files.add_file("included.section", "include layers.section\n");
         files.add_file("layers.section", "width 0.25\n");
         files.fail_reads_at("layers.section", 3);
       }},
      {"a faulty description",
       {"faulty.section", "--out", "out"},
       "faulty.section:2:21: the density must be greater than 0 kg/m³, got -1",
       [](fakes::MemoryFileSystem& files) {
         // The expected 2:21 points at the -1: "material brick 0.45 " takes 20 characters.
         files.add_file("faulty.section", "width 0.25\nmaterial brick 0.45 -1 1000\nlayer brick 0.3\n");
       }},
  };
  for (const Case& c : cases) {
    fakes::MemoryFileSystem files;
    files.add_file("wall.section", section::testing::kPlasteredBrick);
    files.add_folder("out");
    files.add_file("out/PERIODS", old_periods);
    // This text is unlike real answers, so overwriting shows even with --periods 0, where a new
    // PERIODS might equal the old one.
    files.add_file("out/answers.txt", "earlier answers");
    c.lay(files);
    // Taken after `lay`, so that the files a case adds for itself count as the state to be kept.
    const std::map<std::string, std::string> before = everything(files);
    const std::vector<std::string> folders = files.folder_names();
    const ConsoleOfRun run = run_in_memory(files, c.arguments);
    EXPECT_EQ(1, run.status) << c.what;
    EXPECT_EQ("heatcap-section: " + c.message + "\n", run.err) << c.what;
    EXPECT_EQ("", run.out) << c.what;
    EXPECT_EQ(before, everything(files)) << c.what;
    // Matters most for the case with --out fresh: that folder did not exist before, and a failed
    // run must not leave it behind, even empty.
    EXPECT_EQ(folders, files.folder_names()) << c.what;
    // A file still open after the error path would show here, though names and bytes were
    // unchanged.
    EXPECT_EQ(std::vector<std::string>{}, files.open_files()) << c.what;
  }
}

TEST(SectionRunInMemory, APreviewWritesItsPictureAlone) {
  fakes::MemoryFileSystem files;
  files.add_file("block.section", section::testing::kBlockWithCavity);
  const ConsoleOfRun run = run_in_memory(files, {"block.section", "--preview", "--svg", "block.svg"});
  ASSERT_EQ(0, run.status) << run.err;
  // The complete list of names, so a PERIODS, matrix or answers file written by a preview would
  // fail the test.
  EXPECT_EQ((std::vector<std::string>{"block.section", "block.svg"}), files.names());
  EXPECT_EQ(0U, files.contents("block.svg").find("<?xml")) << files.contents("block.svg").substr(0, 80);
  EXPECT_NE(std::string::npos, run.out.find("wrote picture block.svg")) << run.out;
}

}  // namespace
}  // namespace heatcap::testing
