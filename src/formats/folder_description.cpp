/*
 * Converts the description of a matrix folder to JSON text and back, and connects that text to the
 * folder's files. Writing assembles one ordered object from the structure. Reading goes through
 * small field helpers that throw at the first unusable value, and parse_folder_description turns
 * the throw into a problem that names the source. Both directions share the table of kinds and the
 * convention constants, but the JSON keys are spelled out in each, so a renamed key must change in
 * the writer and the parser together.
 */
#include "formats/folder_description.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "files/whole_file.h"

namespace heatcap {
namespace {

using nlohmann::json;

/// folder.json is a page of text; the bound keeps a device from filling memory.
constexpr std::size_t kMostDescriptionBytes = std::size_t{1} << 20;

// Serves both directions: section_kind_name looks up the word, the parser looks up the kind. A new
// kind needs a row here, or it is written as an empty word that the parser then refuses.
constexpr std::pair<SectionKind, std::string_view> kKindNames[] = {
    {SectionKind::layered_exact, "layered-exact"},
    {SectionKind::layered_grid, "layered-grid"},
    {SectionKind::two_dimensional_grid, "two-dimensional-grid"},
    {SectionKind::three_dimensional_grid, "three-dimensional-grid"},
    {SectionKind::junction_grid, "junction-grid"},
};

/// Thrown inside the reader at the first field that cannot be used.
struct Unfit {
  // The text after the source name in the final message; parse_folder_description catches it, so
  // it does not reach callers.
  std::string message;
};

// Returns a reference into the parsed document, which must outlive it. `where` is appended to the
// message as it stands, so it starts with its own space, as in " in a grid".
const json& field(const json& object, const char* name, const std::string& where) {
  if (!object.is_object() || !object.contains(name)) throw Unfit{"missing \"" + std::string(name) + "\"" + where};
  return object.at(name);
}

std::string text_field(const json& object, const char* name, const std::string& where = "") {
  const json& value = field(object, name, where);
  // The type is tested before get, because nlohmann throws its own exception on a mismatch and the
  // parser's catch takes only Unfit. The other helpers keep the same order.
  if (!value.is_string()) throw Unfit{"\"" + std::string(name) + "\" must be a text"};
  return value.get<std::string>();
}

double number_field(const json& object, const char* name, const std::string& where = "") {
  const json& value = field(object, name, where);
  if (!value.is_number()) throw Unfit{"\"" + std::string(name) + "\" must be a number"};
  return value.get<double>();
}

double positive_field(const json& object, const char* name) {
  const double value = number_field(object, name);
  if (!std::isfinite(value) || value <= 0) throw Unfit{"\"" + std::string(name) + "\" must be greater than 0"};
  return value;
}

/// A non-negative number; JSON has no infinity, so null stands for an
/// error that was not estimated.
double error_field(const json& object, const char* name, const std::string& where) {
  const json& value = field(object, name, where);
  if (value.is_null()) return std::numeric_limits<double>::infinity();
  // Negating the comparison, rather than testing for less than 0, also refuses a NaN.
  if (!value.is_number() || !(value.get<double>() >= 0)) {
    throw Unfit{"\"" + std::string(name) + "\" must be a number of 0 or more, or null"};
  }
  return value.get<double>();
}

nlohmann::ordered_json error_value(double error) {
  // The counterpart of error_field: an infinite error is written as null and read back as
  // infinity.
  if (std::isfinite(error)) return error;
  return nullptr;
}

nlohmann::ordered_json accuracy_json(const FolderAccuracy& a) {
  nlohmann::ordered_json grids = nlohmann::ordered_json::array();
  for (const FolderGrid& g : a.grids) {
    // The key is left out for a plane grid and accuracy_of then leaves cells_z at 0, so both kinds
    // of grid survive writing and reading.
    if (g.cells_z > 0) {
      grids.push_back(
          {{"cells_x", g.cells_x}, {"cells_y", g.cells_y}, {"cells_z", g.cells_z}, {"u_W_per_m2K", g.u_W_per_m2K}});
    } else {
      grids.push_back({{"cells_x", g.cells_x}, {"cells_y", g.cells_y}, {"u_W_per_m2K", g.u_W_per_m2K}});
    }
  }
  return {
      {"target_relative_error", a.target},
      {"within_target", a.within_target},
      {"stopped_by", a.stopped_by},
      {"next_cells", a.next_cells},
      {"largest_relative_error", error_value(a.largest_relative_error)},
      {"u_error_W_per_m2K", error_value(a.u_error_W_per_m2K)},
      {"observed_order", a.observed_order},
      {"grids", grids},
      {"written_grid", a.written_grid},
  };
}

FolderAccuracy accuracy_of(const json& object) {
  const std::string where = " in \"accuracy\"";
  FolderAccuracy a;
  a.target = number_field(object, "target_relative_error", where);
  const json& within = field(object, "within_target", where);
  if (!within.is_boolean()) throw Unfit{"\"within_target\" must be true or false"};
  a.within_target = within.get<bool>();
  a.stopped_by = text_field(object, "stopped_by", where);
  a.next_cells = static_cast<long>(number_field(object, "next_cells", where));
  a.largest_relative_error = error_field(object, "largest_relative_error", where);
  a.u_error_W_per_m2K = error_field(object, "u_error_W_per_m2K", where);
  a.observed_order = number_field(object, "observed_order", where);
  const json& grids = field(object, "grids", where);
  if (!grids.is_array()) throw Unfit{"\"grids\" must be a list"};
  for (const json& grid : grids) {
    // The entry is added first and filled in place; if a field fails, the throw discards the whole
    // FolderAccuracy with it.
    FolderGrid& g = a.grids.emplace_back();
    g.cells_x = static_cast<long>(number_field(grid, "cells_x", " in a grid"));
    g.cells_y = static_cast<long>(number_field(grid, "cells_y", " in a grid"));
    if (grid.is_object() && grid.contains("cells_z"))
      g.cells_z = static_cast<long>(number_field(grid, "cells_z", " in a grid"));
    g.u_W_per_m2K = number_field(grid, "u_W_per_m2K", " in a grid");
  }
  a.written_grid = static_cast<long>(number_field(object, "written_grid", where));
  // The index counts from 0: three grids allow 0 to 2. The lower bound of 1 on the size lets the
  // default 0 pass with an empty list.
  if (a.written_grid < 0 || static_cast<std::size_t>(a.written_grid) >= std::max<std::size_t>(a.grids.size(), 1)) {
    throw Unfit{"\"written_grid\" must name one of the grids"};
  }
  return a;
}

}  // namespace

dynamic::SurfaceResistances FolderDescription::included() const {
  // With fewer than two environments there is no pair of sides, so the default resistances are
  // returned. Beyond two, only the first two count.
  if (environments.size() < 2) return {};
  return {environments[0].included_rs_m2K_per_W, environments[1].included_rs_m2K_per_W};
}

std::string_view section_kind_name(SectionKind kind) {
  for (const auto& [known, name] : kKindNames) {
    if (known == kind) return name;
  }
  return {};
}

std::string folder_description_text(const FolderDescription& d) {
  // Made an array from the start so that no environments give [], which the parser accepts as an
  // empty list; a default JSON value would be null, which it refuses.
  nlohmann::ordered_json environments = nlohmann::ordered_json::array();
  for (const FolderEnvironment& e : d.environments) {
    environments.push_back(
        {{"name", e.name}, {"face", e.face}, {"included_surface_resistance_m2K_per_W", e.included_rs_m2K_per_W}});
  }
  // nlohmann's object keeps its keys sorted; an ordered one keeps the
  // order a reader expects: what it is, where from, then the section.
  nlohmann::ordered_json text = {
      {"format", "heatcap matrix folder"},
      {"version", d.version},
      {"program", {{"name", d.program}, {"version", d.program_version}}},
      {"description", {{"file", d.description_file}, {"title", d.title}}},
      {"section",
       {{"kind", std::string(section_kind_name(d.kind))},
        {"dimension", d.dimension},
        {"width_m", d.width_m},
        {"length_m", d.length_m},
        {"thickness_m", d.thickness_m},
        {"mean_density_kg_per_m3", d.mean_density_kg_per_m3}}},
      {"matrices", {{"flows_counted", kFlowsCounted}, {"unit", kMatrixUnit}}},
      {"periods_s", d.periods_s},
      {"environments", environments},
  };
  // The key exists only when there is an estimate. The parser tests for the key in turn, so a
  // closed form's missing accuracy stays missing.
  if (d.accuracy) text["accuracy"] = accuracy_json(*d.accuracy);
  return text.dump(2) + "\n";
}

Result<FolderDescription> parse_folder_description(std::string_view text, const std::string& source) {
  // The last argument turns off parse exceptions: malformed text comes back as a discarded value
  // and is reported here.
  const json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) return bad_input(source + ": not a JSON object");
  try {
    FolderDescription d;
    const double version = number_field(root, "version");
    // The number is read as a double, so 1.0 passes as version 1 while 1.5 is refused.
    if (version != std::floor(version) || version < 1) throw Unfit{"\"version\" must be a whole number from 1"};
    // Tested before the remaining fields, so a newer file is reported as newer rather than as
    // lacking some field that its version may have changed.
    if (version > kFolderDescriptionVersion) {
      throw Unfit{"version " + std::to_string(static_cast<long>(version)) + " is newer than this program reads (" +
                  std::to_string(kFolderDescriptionVersion) + ")"};
    }
    d.version = static_cast<int>(version);
    const json& program = field(root, "program", "");
    d.program = text_field(program, "name", " in \"program\"");
    d.program_version = text_field(program, "version", " in \"program\"");
    const json& description = field(root, "description", "");
    d.description_file = text_field(description, "file", " in \"description\"");
    d.title = text_field(description, "title", " in \"description\"");

    const json& section = field(root, "section", "");
    const std::string kind = text_field(section, "kind", " in \"section\"");
    bool known = false;
    for (const auto& [value, name] : kKindNames) {
      // The loop runs on after a match, which is harmless because the names in the table are
      // distinct.
      if (kind == name) d.kind = value, known = true;
    }
    if (!known) throw Unfit{"unknown section kind \"" + kind + "\""};
    const double dimension = number_field(section, "dimension", " in \"section\"");
    if (dimension != 2 && dimension != 3) throw Unfit{"\"dimension\" must be 2 or 3"};
    // The cast is exact, since only 2 and 3 get this far.
    d.dimension = static_cast<int>(dimension);
    d.width_m = positive_field(section, "width_m");
    d.length_m = positive_field(section, "length_m");
    d.thickness_m = positive_field(section, "thickness_m");
    d.mean_density_kg_per_m3 = positive_field(section, "mean_density_kg_per_m3");

    // A folder in another convention would be read with the wrong signs or
    // scale: it is refused rather than guessed at.
    const json& matrices = field(root, "matrices", "");
    // The writer emits these same constants, so the comparison is exact text: rewording either one
    // makes folders written before unreadable.
    if (text_field(matrices, "flows_counted", " in \"matrices\"") != kFlowsCounted ||
        text_field(matrices, "unit", " in \"matrices\"") != kMatrixUnit) {
      throw Unfit{std::string("the matrices are not counted as this program reads them (flows ") + kFlowsCounted +
                  ", " + kMatrixUnit + ")"};
    }
    const json& periods = field(root, "periods_s", "");
    if (!periods.is_array()) throw Unfit{"\"periods_s\" must be a list of seconds"};
    for (const json& period : periods) {
      // Stricter than the version: 3600 is accepted, but 3600.0 is a floating-point value to
      // nlohmann and is refused.
      if (!period.is_number_integer()) throw Unfit{"\"periods_s\" must be a list of whole seconds"};
      d.periods_s.push_back(period.get<long>());
    }
    const json& environments = field(root, "environments", "");
    if (!environments.is_array()) throw Unfit{"\"environments\" must be a list"};
    for (const json& environment : environments) {
      FolderEnvironment& e = d.environments.emplace_back();
      e.name = text_field(environment, "name", " in an environment");
      e.face = text_field(environment, "face", " in an environment");
      e.included_rs_m2K_per_W =
          number_field(environment, "included_surface_resistance_m2K_per_W", " in an environment");
      // Zero is allowed here, unlike the section's dimensions, because it stands for a face held
      // at the environment's temperature. The name is read before this test so that the message
      // can say which environment is meant.
      if (!std::isfinite(e.included_rs_m2K_per_W) || e.included_rs_m2K_per_W < 0) {
        throw Unfit{"the surface resistance of " + e.name + " must be 0 m²·K/W or more"};
      }
    }
    if (root.contains("accuracy")) d.accuracy = accuracy_of(root.at("accuracy"));
    return d;
  } catch (const Unfit& unfit) {
    return bad_input(source + ": " + unfit.message);
  }
}

Result<std::optional<FolderDescription>> read_folder_description(FileSystem& files,
                                                                 const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kFolderDescriptionName;
  // This open only tells a missing file from the rest. The error is asked for right after the
  // failed open, before another open could replace it; a failure other than ENOENT goes on to the
  // read below.
  if (!files.open_input(path.string()) && files.last_open_error() == ENOENT) return std::optional<FolderDescription>();
  Result<std::string> text = read_whole_file(files, path.string(), kMostDescriptionBytes);
  if (!text) return text.problem();
  Result<FolderDescription> description = parse_folder_description(text.value(), path.string());
  if (!description) return description.problem();
  // The outer Result carries failure and the optional carries absence, so callers must test both
  // before using the description.
  return std::optional<FolderDescription>(std::move(description).value());
}

void add_folder_description(FileSet& files, const std::filesystem::path& folder, const FolderDescription& description) {
  // The text is made at once, so later changes to `description` do not reach the file.
  files.add(folder / kFolderDescriptionName, folder_description_text(description));
}

}  // namespace heatcap
