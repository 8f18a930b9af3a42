/*
 * Lays a folder with a period list and one matrix file per period on the real disk, reads it with
 * read_matrix_folder() and compares the entries with matrices computed from the same wall. The
 * other tests first rename, rewrite or damage parts of that folder. Failures are compared as the
 * full path, a line number where the period list is at fault, and the reason.
 */
#include "formats/matrix_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "files/posix_file_system.h"
#include "formats/matrix_file.h"
#include "support/scratch_folder.h"
#include "support/wall_matrices.h"

namespace heatcap {
namespace {

namespace fs = std::filesystem;

// The files on disk and the expected matrices both come from this wall and kFiles, so the two
// sides of a comparison must be given the same pair.
const std::vector<walls::Layer> kWall = {{0.3, 0.2, 800, 900}};
const walls::SectionFiles kFiles{0.13, 0.13, 0.25};

// The stream is a temporary, destroyed at the end of the statement, so the bytes are in the file
// before the next step reads it. Existing contents are replaced.
void write_file(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The framework builds a new fixture for each test, so a folder changed by one test does not reach
// another.
class ReadMatrixFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = scratch_.path() / "wall";
    walls::lay_wall_folder(folder_, kWall, {0, 3600, 86400}, kFiles);
  }
  heatcap::testing::ScratchFolder scratch_;
  fs::path folder_;
  PosixFileSystem files_;
};

// Compares the encoded bytes, which is stricter than comparing numbers: 0 and -0 differ here.
bool same_bytes(const CondMatrix& a, const CondMatrix& b) { return encode_matrix(a) == encode_matrix(b); }

TEST_F(ReadMatrixFolder, EveryEntryWithItsMatrixAndFileName) {
  const Result<MatrixSet> read = read_matrix_folder(files_, folder_);
  ASSERT_TRUE(read.ok()) << read.problem().message;
  const MatrixSet& set = read.value();
  ASSERT_EQ(3U, set.entries.size());
  const std::int32_t periods[] = {0, 3600, 86400};
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(periods[k], set.entries[k].period_s);
    // The source is the file's name alone, without the folder.
    EXPECT_EQ(std::to_string(periods[k]) + ".ILW", set.entries[k].source);
    EXPECT_TRUE(same_bytes(walls::section_matrix(kWall, periods[k], kFiles), set.entries[k].section_W_per_K));
  }
}

TEST_F(ReadMatrixFolder, FilesNamedAfterTheEntriesAsWritten) {
  // 03600 is the period 3600 s in the file 03600.ILW; a remark after the
  // number is ignored, bytes after the 64th too.
  fs::rename(folder_ / "3600.ILW", folder_ / "03600.ILW");
  std::ofstream(folder_ / "86400.ILW", std::ios::binary | std::ios::app) << "trailing bytes";
  // The empty line makes no entry, so three are expected, and the comma ends the number 86400.
  // This list must match the renaming above: the file is looked for under the entry's text, not
  // under its value.
  write_file(folder_ / "PERIODS", "Perioden in Sekunden\n0\n03600 eine Stunde\n\n86400, ein Tag\n");
  const Result<MatrixSet> read = read_matrix_folder(files_, folder_);
  ASSERT_TRUE(read.ok()) << read.problem().message;
  const MatrixSet& set = read.value();
  ASSERT_EQ(3U, set.entries.size());
  EXPECT_EQ(3600, set.entries[1].period_s);
  EXPECT_EQ("03600.ILW", set.entries[1].source);
  EXPECT_TRUE(same_bytes(walls::section_matrix(kWall, 3600, kFiles), set.entries[1].section_W_per_K));
  EXPECT_TRUE(same_bytes(walls::section_matrix(kWall, 86400, kFiles), set.entries[2].section_W_per_K));
}

struct BadFolder {
  const char* name;
  std::function<void(const fs::path&)> spoil;
  std::string file;  // in the folder, with the line of a period list's fault
  std::string why;
};

TEST_F(ReadMatrixFolder, WhatHeatcapCouldNotReadNamedWithItsPath) {
  // The lambda keeps its own copy of the text, because it runs in the loop below, long after the
  // argument is gone.
  auto periods = [](const std::string& text) {
    return [text](const fs::path& folder) { write_file(folder / "PERIODS", text); };
  };
  std::string too_many = "Perioden\n";
  for (int k = 0; k <= 20; ++k) too_many += std::to_string(k * 3600) + "\n";
  const std::string cannot_open = "the period list cannot be opened (a missing file, a folder or no data)";
  const std::string matrix_cannot_open = "the matrix file cannot be opened (a missing file, a folder or no data)";
  const std::vector<BadFolder> cases = {
      {"period list missing", [](const fs::path& folder) { fs::remove(folder / "PERIODS"); }, "PERIODS", cannot_open},
      {"period list is a folder",
       [](const fs::path& folder) {
         // The file must go first, since a folder cannot be created under a name that a file
         // holds.
         fs::remove(folder / "PERIODS");
         fs::create_directory(folder / "PERIODS");
       },
       "PERIODS", cannot_open},
      {"first entry not the steady state", periods("Perioden\n3600\n0\n"), "PERIODS:2",
       "the first period of the list is not 0, the steady state"},
      {"header without entries", periods("Perioden\n"), "PERIODS:1",
       "the period list has no entry; the first must be 0, the steady state"},
      {"more than twenty entries", periods(too_many), "PERIODS:22",
       "the period list has more than 20 entries, the most heatcap reads"},
      {"entry not a whole number", periods("Perioden\n0\n1.5\n"), "PERIODS:3",
       "the period list cannot be read as heatcap reads it: invalid integer"},
      {"entry not a whole number after an empty line", periods("Perioden\n0\n\n3600\n1.5\n"), "PERIODS:5",
       "the period list cannot be read as heatcap reads it: invalid integer"},
      {"the steady state after an empty line and a remark", periods("Perioden\n\n3600 eine Stunde\n"), "PERIODS:3",
       "the first period of the list is not 0, the steady state"},
      {"empty period list", periods(""), "PERIODS:1",
       "the period list cannot be read as heatcap reads it: end of file encountered"},
      {"matrix file missing", [](const fs::path& folder) { fs::remove(folder / "86400.ILW"); }, "86400.ILW",
       matrix_cannot_open},
      {"matrix file is a folder",
       [](const fs::path& folder) {
         fs::remove(folder / "0.ILW");
         fs::create_directory(folder / "0.ILW");
       },
       "0.ILW", matrix_cannot_open},
      {"matrix file of 63 bytes", [](const fs::path& folder) { fs::resize_file(folder / "3600.ILW", 63); }, "3600.ILW",
       "the matrix file is shorter than its 64 bytes"},
      {"empty matrix file", [](const fs::path& folder) { write_file(folder / "3600.ILW", ""); }, "3600.ILW",
       "the matrix file is shorter than its 64 bytes"},
  };
  for (const BadFolder& bad : cases) {
    SCOPED_TRACE(bad.name);
    // Each case starts from a whole folder, so that only its own damage can cause the failure.
    // Removing everything first matters because a case may leave a folder where a file has to be
    // written.
    fs::remove_all(folder_);
    walls::lay_wall_folder(folder_, kWall, {0, 3600, 86400}, kFiles);
    bad.spoil(folder_);
    const Result<MatrixSet> read = read_matrix_folder(files_, folder_);
    ASSERT_FALSE(read.ok());
    // For the period list, bad.file carries the line number, as in PERIODS:22, so the joined path
    // serves as text for the message and is not opened.
    EXPECT_EQ((folder_ / bad.file).string() + ": " + bad.why, read.problem().message);
  }
}

}  // namespace
}  // namespace heatcap
