// folder.json: what heatcap-section writes reads back as it was, and a
// table of texts that cannot be used, each with its message.

#include "formats/folder_description.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "files/memory_file_system.h"

namespace heatcap {
namespace {

// The tests below cut and replace pieces of this description's text, so changing a value here
// means changing those pieces too. Version, dimension, length and accuracy are left at their
// defaults.
FolderDescription stud_wall() {
  FolderDescription d;
  d.program = "heatcap-section";
  d.program_version = "1.0";
  d.description_file = "walls/stud.section";
  d.title = "stud.section";
  d.width_m = 0.6;
  d.thickness_m = 0.1;
  d.mean_density_kg_per_m3 = 1.0 / 3;  // a value with every digit in use
  d.kind = SectionKind::two_dimensional_grid;
  d.periods_s = {0, 3600, 86400};
  d.environments = {{"side 1", "y = 0", 0.13}, {"side 2", "y = thickness", 0.04}};
  return d;
}

TEST(FolderDescription, WhatIsWrittenReadsBackAsItWas) {
  for (const SectionKind kind : {SectionKind::layered_exact, SectionKind::layered_grid,
                                 SectionKind::two_dimensional_grid, SectionKind::junction_grid}) {
    FolderDescription written = stud_wall();
    written.kind = kind;
    const std::string text = folder_description_text(written);
    ASSERT_EQ('\n', text.back());
    const Result<FolderDescription> read = parse_folder_description(text, "folder.json");
    ASSERT_TRUE(read) << read.problem().message;
    const FolderDescription& d = read.value();
    EXPECT_EQ(kFolderDescriptionVersion, d.version);
    EXPECT_EQ(written.program, d.program);
    EXPECT_EQ(written.program_version, d.program_version);
    EXPECT_EQ(written.description_file, d.description_file);
    EXPECT_EQ(written.title, d.title);
    EXPECT_EQ(kind, d.kind);
    // The dimension here and the length of 1 below were not set by stud_wall(): they are the
    // defaults, and must survive the round trip as well.
    EXPECT_EQ(2, d.dimension);
    EXPECT_EQ(written.width_m, d.width_m);
    EXPECT_EQ(1, d.length_m);
    EXPECT_EQ(written.thickness_m, d.thickness_m);
    EXPECT_EQ(written.mean_density_kg_per_m3, d.mean_density_kg_per_m3);
    EXPECT_EQ(written.periods_s, d.periods_s);
    // Must stop the test on a wrong count, since the next lines index the second environment.
    ASSERT_EQ(2U, d.environments.size());
    EXPECT_EQ("side 2", d.environments[1].name);
    EXPECT_EQ("y = thickness", d.environments[1].face);
    // included() hands the resistances of the two environments back as those of side 1 and side 2.
    EXPECT_EQ(0.13, d.included().side1_m2K_per_W);
    EXPECT_EQ(0.04, d.included().side2_m2K_per_W);
  }
}

TEST(FolderDescription, TheTextStatesTheConventionAndTheKindInWords) {
  const std::string text = folder_description_text(stud_wall());
  // Looks for pieces instead of comparing the whole text, so keys may be added or moved; the
  // spelling of each key and the single space after its colon are still fixed.
  for (const char* part : {"\"version\": 1", "\"kind\": \"two-dimensional-grid\"",
                           "\"flows_counted\": \"out of the component, into the environment\"",
                           "\"unit\": \"W/K of the whole section\"", "\"width_m\": 0.6", "\"environments\": ["}) {
    EXPECT_NE(std::string::npos, text.find(part)) << part << " in\n" << text;
  }
}

/// The written text with one piece replaced.
std::string with(const std::string& from, const std::string& to) {
  std::string text = folder_description_text(stud_wall());
  // Finds the first occurrence only, so the piece must be long enough to name the intended place.
  const std::size_t at = text.find(from);
  // An ASSERT cannot be used in a function that returns a value. If the piece is absent, this
  // reports it, and replace() then throws std::out_of_range because npos lies past the end.
  EXPECT_NE(std::string::npos, at) << from;
  return text.replace(at, from.size(), to);
}

TEST(FolderDescription, TextsThatCannotBeUsed) {
  struct Case {
    std::string text, message;
  };
  // Each text made by with() differs from a usable one in a single place, so the message can come
  // from that change alone. The piece 3600 hits the second period: 86400 does not contain it. The
  // first three texts fail before any key is looked up, the third because its closing brace is
  // missing.
  const Case cases[] = {
      {"", "f.json: not a JSON object"},
      {"[1, 2]", "f.json: not a JSON object"},
      {"{\"version\": 1", "f.json: not a JSON object"},
      {with("\"version\": 1", "\"version\": 2"), "f.json: version 2 is newer than this program reads (1)"},
      {with("\"version\": 1", "\"version\": 1.5"), "f.json: \"version\" must be a whole number from 1"},
      {with("\"version\": 1", "\"versio\": 1"), "f.json: missing \"version\""},
      {with("\"width_m\": 0.6", "\"width_m\": \"0.6\""), "f.json: \"width_m\" must be a number"},
      {with("\"width_m\": 0.6", "\"width_m\": -0.6"), "f.json: \"width_m\" must be greater than 0"},
      {with("\"dimension\": 2", "\"dimension\": 4"), "f.json: \"dimension\" must be 2 or 3"},
      {with("two-dimensional-grid", "three-dimensional"), "f.json: unknown section kind \"three-dimensional\""},
      {with("out of the component, into the environment", "into the component"),
       "f.json: the matrices are not counted as this program reads them (flows out of the component, into the "
       "environment, W/K of the whole section)"},
      {with("\"title\": \"stud.section\"", "\"name\": \"stud.section\""),
       "f.json: missing \"title\" in \"description\""},
      {with("3600", "3600.5"), "f.json: \"periods_s\" must be a list of whole seconds"},
      {with("0.04", "-0.04"), "f.json: the surface resistance of side 2 must be 0 m²·K/W or more"},
  };
  for (const Case& c : cases) {
    const Result<FolderDescription> read = parse_folder_description(c.text, "f.json");
    ASSERT_FALSE(read) << c.message;
    EXPECT_EQ(c.message, read.problem().message);
  }
}

/// The stud solved on three grids, the cell limit stopping the refinement.
FolderDescription stud_wall_on_grids() {
  // The numbers fit together. The cells double along both axes, so 860 x 144 = 123840 cells lead
  // to 4 x 123840 = 495360 for the next grid. The values differ by 0.0065424 and then 0.0025138, a
  // ratio of 2.6, whose base-2 logarithm is about 1.4, the observed order. The error 1.3e-3 over
  // 0.434 gives the relative 3.0e-3, above the target of 1e-3.
  FolderDescription d = stud_wall();
  // The accuracy is optional; emplace() creates it inside d, and the reference fills it in place.
  FolderAccuracy& a = d.accuracy.emplace();
  a.target = 1e-3;
  a.within_target = false;
  a.stopped_by = "cell-limit";
  a.next_cells = 495360;
  a.largest_relative_error = 3.0e-3;
  a.u_error_W_per_m2K = 1.3e-3;
  a.observed_order = 1.4;
  a.grids = {{215, 36, 0.4432853}, {430, 72, 0.4367429}, {860, 144, 0.4342291}};
  // Counts from 0, so 2 names the last of the three grids.
  a.written_grid = 2;
  return d;
}

TEST(FolderDescription, TheAccuracyOfAGridReadsBackAsItWasAndAnErrorNotEstimatedAsNull) {
  // Infinity stands for an error that was not estimated. JSON has no such number, so it is written
  // as null and must come back as infinity.
  for (const double error : {3.0e-3, std::numeric_limits<double>::infinity()}) {
    FolderDescription written = stud_wall_on_grids();
    written.accuracy->largest_relative_error = error;
    written.accuracy->u_error_W_per_m2K = error;
    const std::string text = folder_description_text(written);
    // Holds both ways: null must appear for the infinite error and must not for the finite one.
    EXPECT_EQ(std::isinf(error), text.find("\"largest_relative_error\": null") != std::string::npos) << text;
    const Result<FolderDescription> read = parse_folder_description(text, "folder.json");
    ASSERT_TRUE(read) << read.problem().message;
    // The optional is dereferenced next, which is undefined when it is empty.
    ASSERT_TRUE(read.value().accuracy.has_value());
    const FolderAccuracy& a = *read.value().accuracy;
    const FolderAccuracy& w = *written.accuracy;
    EXPECT_EQ(w.target, a.target);
    EXPECT_EQ(w.within_target, a.within_target);
    EXPECT_EQ(w.stopped_by, a.stopped_by);
    EXPECT_EQ(w.next_cells, a.next_cells);
    EXPECT_EQ(error, a.largest_relative_error);
    EXPECT_EQ(error, a.u_error_W_per_m2K);
    EXPECT_EQ(w.observed_order, a.observed_order);
    ASSERT_EQ(3U, a.grids.size());
    EXPECT_EQ(860, a.grids[2].cells_x);
    EXPECT_EQ(144, a.grids[2].cells_y);
    EXPECT_EQ(0.4342291, a.grids[2].u_W_per_m2K);
    EXPECT_EQ(2, a.written_grid);
  }
  // Without one (a closed form), none is read.
  const Result<FolderDescription> exact = parse_folder_description(folder_description_text(stud_wall()), "f.json");
  ASSERT_TRUE(exact);
  EXPECT_FALSE(exact.value().accuracy.has_value());
}

TEST(FolderDescription, AThreeDimensionalSectionKeepsItsLengthAndItsCellsAlongZ) {
  FolderDescription written = stud_wall_on_grids();
  written.kind = SectionKind::three_dimensional_grid;
  written.dimension = 3;
  written.length_m = 0.125;
  // Whole-number division gives 107, 215 and 430 cells along z; the last is checked after reading.
  for (FolderGrid& grid : written.accuracy->grids) grid.cells_z = grid.cells_x / 2;
  const std::string text = folder_description_text(written);
  EXPECT_NE(std::string::npos, text.find("\"kind\": \"three-dimensional-grid\"")) << text;
  const Result<FolderDescription> read = parse_folder_description(text, "folder.json");
  ASSERT_TRUE(read) << read.problem().message;
  EXPECT_EQ(SectionKind::three_dimensional_grid, read.value().kind);
  EXPECT_EQ(3, read.value().dimension);
  EXPECT_EQ(0.125, read.value().length_m);
  ASSERT_EQ(3U, read.value().accuracy->grids.size());
  EXPECT_EQ(430, read.value().accuracy->grids[2].cells_z);
  // A grid of the plane writes no "cells_z", and reads back without one.
  const std::string plane = folder_description_text(stud_wall_on_grids());
  EXPECT_EQ(std::string::npos, plane.find("cells_z")) << plane;
  const Result<FolderDescription> plane_read = parse_folder_description(plane, "folder.json");
  ASSERT_TRUE(plane_read) << plane_read.problem().message;
  // Zero is what cells_z holds when the text does not give it.
  EXPECT_EQ(0, plane_read.value().accuracy->grids[2].cells_z);
}

TEST(FolderDescription, AccuraciesThatCannotBeUsed) {
  // Works as with() does, but on the description that has an accuracy, which with() lacks.
  auto changed = [](const std::string& from, const std::string& to) {
    std::string text = folder_description_text(stud_wall_on_grids());
    const std::size_t at = text.find(from);
    EXPECT_NE(std::string::npos, at) << from;
    return text.replace(at, from.size(), to);
  };
  struct Case {
    std::string text, message;
  };
  // With three grids the indices run from 0 to 2, so 3 names none. A 0 is not taken for false. The
  // pieces that remove a key take its comma along, so that the text stays valid JSON and the
  // missing key is what gets reported; for cells_y that is the first grid's.
  const Case cases[] = {
      {changed("\"written_grid\": 2", "\"written_grid\": 3"), "f.json: \"written_grid\" must name one of the grids"},
      {changed("\"within_target\": false", "\"within_target\": 0"), "f.json: \"within_target\" must be true or false"},
      {changed("\"largest_relative_error\": 0.003", "\"largest_relative_error\": -0.003"),
       "f.json: \"largest_relative_error\" must be a number of 0 or more, or null"},
      {changed("\"stopped_by\": \"cell-limit\",", ""), "f.json: missing \"stopped_by\" in \"accuracy\""},
      {changed("\"cells_y\": 36,", ""), "f.json: missing \"cells_y\" in a grid"},
  };
  for (const Case& c : cases) {
    const Result<FolderDescription> read = parse_folder_description(c.text, "f.json");
    ASSERT_FALSE(read) << c.message;
    EXPECT_EQ(c.message, read.problem().message);
  }
}

TEST(FolderDescription, AFolderWithoutOneHasNone) {
  fakes::MemoryFileSystem files;
  for (const char* folder : {"wall", "other", "bad"}) files.add_folder(folder);
  files.add_file("wall/folder.json", folder_description_text(stud_wall()));
  files.add_file("other/PERIODS", "Perioden\n0\n");
  // An empty object is valid JSON, so it passes the first check and fails at the version.
  files.add_file("bad/folder.json", "{}");
  // The result has two layers: the outer one fails when a description is there but cannot be used,
  // the inner optional is empty when the folder has none. Callers must check both before using the
  // description.
  const auto found = read_folder_description(files, "wall");
  ASSERT_TRUE(found);
  ASSERT_TRUE(found->has_value());
  EXPECT_EQ(0.6, (*found)->width_m);
  const auto none = read_folder_description(files, "other");
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  const auto bad = read_folder_description(files, "bad");
  ASSERT_FALSE(bad);
  // The message starts with the path inside the folder, not with the bare file name.
  EXPECT_EQ("bad/folder.json: missing \"version\"", bad.problem().message);
}

}  // namespace
}  // namespace heatcap
