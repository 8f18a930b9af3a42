#include "section_description/description_reader.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "cavities/cavity_groups.h"
#include "section_description/description_words.h"

namespace heatcap::section {
namespace {

/// A quantity that a statement takes: what it is, for messages, and its unit.
struct Quantity {
  const char* what;
  const char* unit;
  bool positive;  // must be greater than 0
};

constexpr Quantity kWidth{"the width", "m", true};
constexpr Quantity kThickness{"the thickness", "m", true};
constexpr Quantity kSectionLength{"the length", "m", true};
constexpr Quantity kConductivity{"the conductivity", "W/(m·K)", true};
constexpr Quantity kDensity{"the density", "kg/m³", true};
constexpr Quantity kSpecificHeat{"the specific heat capacity", "J/(kg·K)", true};
constexpr Quantity kLayerThickness{"the layer thickness", "m", true};
constexpr Quantity kCell{"the cell size", "m", true};
constexpr Quantity kX0{"x0", "m", false};
constexpr Quantity kX1{"x1", "m", false};
constexpr Quantity kY0{"y0", "m", false};
constexpr Quantity kY1{"y1", "m", false};
constexpr Quantity kZ0{"z0", "m", false};
constexpr Quantity kZ1{"z1", "m", false};
constexpr Quantity kPitchX{"the pitch along x", "m", true};
constexpr Quantity kPitchY{"the pitch along y", "m", true};
constexpr Quantity kShift{"the shift of every second row", "m", false};
constexpr Quantity kEmissivity{"the emissivity", "(0 to 1)", false};
constexpr Quantity kMeanTemperature{"the cavities' mean temperature", "K", true};
constexpr Quantity kTemperatureDifference{"the temperature difference across the cavities", "K", false};
constexpr double kLowestCavityTemperature_K = 200;
constexpr double kHighestCavityTemperature_K = 400;
constexpr double kLargestCavityTemperatureDifference_K = 100;

/// An array repeats its rectangle at most this often along each axis, and
/// all arrays of a description make at most kMostArrayRectangles: enough
/// for any masonry unit, few enough that the outline stays small.
constexpr long kMostArrayCount = 1000;
constexpr std::size_t kMostArrayRectangles = 10000;
/// Includes nest at most this deep.
constexpr std::size_t kMostIncludeDepth = 16;

/// Thrown inside the reader at the first fault, and caught where it is
/// called.
struct Fault {
  Problem problem;
};

[[noreturn]] void fault(SourcePosition position, std::string message) {
  throw Fault{bad_input_at(std::move(position), std::move(message))};
}

/// " of FILE" for a position in an included file.
std::string in_file(const SourcePosition& at) { return at.file.empty() ? std::string() : " of " + at.file; }

/// A cavity material: its faces' emissivity and where it is declared.
struct CavityMaterial {
  std::string name;
  double emissivity = 0.9;
};

class Reader {
 public:
  explicit Reader(const DescriptionFiles* files) : files_(files) {
    if (files_ != nullptr) including_.push_back(normal(files_->main_file));
  }

  SectionDescription read(std::string_view text) {
    read_text(text);
    finish();
    return std::move(description_);
  }

 private:
  /// The statements of one file; the file that is read first sets where
  /// its end lies.
  void read_text(std::string_view text) {
    int line_number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      const bool last = end == std::string_view::npos;
      if (last) end = text.size();
      std::string_view line = text.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      ++line_number;
      const std::vector<Word> words = words_of(line);
      statement(line_number, words);
      start = last ? text.size() : end + 1;
      end_of_file_ = last ? SourcePosition{line_number, static_cast<int>(line.size()) + 1, {}}
                          : SourcePosition{line_number + 1, 1, {}};
    }
    if (line_number == 0) end_of_file_ = {1, 1, {}};
  }

  /// The statements, by keyword; each reads the words of its line.
  struct Statement {
    std::string_view keyword;
    void (Reader::*read)();
  };
  static const std::array<Statement, 15>& statements() {
    static constexpr std::array<Statement, 15> kStatements = {{
        {"width", &Reader::width},
        {"thickness", &Reader::thickness},
        {"length", &Reader::section_length},
        {"material", &Reader::material},
        {"layer", &Reader::layer},
        {"fill", &Reader::fill},
        {"rect", &Reader::rectangle},
        {"box", &Reader::box},
        {"cell", &Reader::cell},
        {"array", &Reader::array},
        {"cavity", &Reader::cavity},
        {"cavity-model", &Reader::cavity_model},
        {"cavity-temperature", &Reader::cavity_temperature},
        {"units", &Reader::units},
        {"include", &Reader::include},
    }};
    return kStatements;
  }

  void statement(int line, const std::vector<Word>& words) {
    if (words.empty()) return;
    line_ = line;
    words_ = &words;
    const std::string_view keyword = words[0].text;
    const auto& table = statements();
    for (const Statement& known : table) {
      if (known.keyword == keyword) {
        (this->*known.read)();
        return;
      }
    }
    std::string expected;
    for (std::size_t k = 0; k < table.size(); ++k) {
      expected += (k == 0 ? "" : k + 1 == table.size() ? " or " : ", ") + std::string(table[k].keyword);
    }
    fault(here(0), "unknown statement " + shown(keyword) + ": expected " + expected);
  }

  void width() {
    once(width_at_, "width");
    description_.width_m = length(1, kWidth);
    width_at_ = here(1);
    section_extent(description_.width_m, here(1), kWidth);
    no_more(2);
  }

  void thickness() {
    once(thickness_at_, "thickness");
    description_.thickness_m = length(1, kThickness);
    thickness_at_ = here(0);
    thickness_number_at_ = here(1);
    section_extent(description_.thickness_m, here(1), kThickness);
    no_more(2);
  }

  /// The extent along z that makes the section three-dimensional.
  void section_length() {
    once(length_at_, "length");
    description_.length_m = length(1, kSectionLength);
    length_at_ = here(1);
    section_extent(description_.length_m, here(1), kSectionLength);
    no_more(2);
  }

  void layer() {
    if (!first_layer_at_.line) first_layer_at_ = here(0);
    description_.layers.push_back({});
    const std::size_t index = description_.layers.size() - 1;
    const SourcePosition name_at = material_reference(1);
    description_.layers[index].thickness_m = length(2, kLayerThickness);
    within_metres(description_.layers[index].thickness_m, here(2), kLayerThickness, kMostLayer_m);
    layer_references_.push_back({std::string(word(1)), name_at, index});
    no_more(3);
  }

  void fill() {
    once(fill_at_, "fill");
    fill_at_ = here(0);
    fill_name_at_ = material_reference(1);
    fill_name_ = std::string(word(1));
    no_more(2);
  }

  void cell() {
    once(description_.cell_position, "cell");
    description_.cell_m = length(1, kCell);
    description_.cell_position = here(1);
    no_more(2);
  }

  /// Checks the name that a `material` or `cavity` statement defines.
  std::string new_name() {
    if (words_->size() < 2) fault(after_last(), "expected a material name after " + shown(word(0)));
    const std::string_view name = word(1);
    if (!valid_name(name)) {
      fault(here(1), shown(name) +
                         " is not a material name: it begins with a letter and holds letters, digits, '_', '-' "
                         "and '.'");
    }
    if (const auto known = material_lines_.find(std::string(name)); known != material_lines_.end()) {
      fault(here(1), "material " + shown(name) + " is already defined on line " + std::to_string(known->second.line) +
                         in_file(known->second));
    }
    return std::string(name);
  }

  void material() {
    Material material{new_name(), number(2, kConductivity), number(3, kDensity), number(4, kSpecificHeat)};
    fits_a_single(material.density_kg_per_m3, here(3), kDensity);
    no_more(5);
    material_lines_[material.name] = here(1);
    material_index_[material.name] = static_cast<int>(description_.materials.size());
    description_.materials.push_back(std::move(material));
  }

  void cavity() {
    CavityMaterial cavity{new_name()};
    if (words_->size() > 2) {
      cavity.emissivity = number(2, kEmissivity);
      if (!(cavity.emissivity > 0 && cavity.emissivity <= 1)) {
        fault(here(2), "the emissivity of a cavity's faces lies above 0 and at most 1, got " + std::string(word(2)));
      }
    }
    no_more(3);
    material_lines_[cavity.name] = here(1);
    cavity_index_[cavity.name] = cavity_materials_.size();
    cavity_materials_.push_back(std::move(cavity));
  }

  void cavity_model() {
    once(cavity_model_at_, "cavity-model");
    cavity_model_at_ = here(0);
    if (words_->size() < 2) fault(after_last(), "expected iso6946 or iso10077-2 after 'cavity-model'");
    if (word(1) == "iso6946") {
      cavity_model_ = cavities::Model::iso6946;
    } else if (word(1) == "iso10077-2") {
      cavity_model_ = cavities::Model::iso10077_2;
    } else {
      fault(here(1), "expected iso6946 or iso10077-2 after 'cavity-model', got " + shown(word(1)));
    }
    no_more(2);
  }

  void cavity_temperature() {
    once(cavity_temperature_at_, "cavity-temperature");
    cavity_temperature_at_ = here(0);
    cavity_conditions_.mean_temperature_K = number(1, kMeanTemperature);
    cavity_conditions_.temperature_difference_K = number(2, kTemperatureDifference);
    // The radiation and convection coefficients of the cavity models are
    // fitted to building temperatures: far outside them λ_eq means nothing
    // (and 4σT³ overflows long before the reader's number range ends).
    if (cavity_conditions_.mean_temperature_K < kLowestCavityTemperature_K ||
        cavity_conditions_.mean_temperature_K > kHighestCavityTemperature_K) {
      fault(here(1), "the cavities' mean temperature lies from 200 K to 400 K, got " + std::string(word(1)) + " K");
    }
    if (cavity_conditions_.temperature_difference_K < 0) {
      fault(here(2),
            "the temperature difference across the cavities must not be negative, got " + std::string(word(2)));
    }
    if (cavity_conditions_.temperature_difference_K > kLargestCavityTemperatureDifference_K) {
      fault(here(2),
            "the temperature difference across the cavities is at most 100 K, got " + std::string(word(2)) + " K");
    }
    no_more(3);
  }

  void units() {
    if (words_->size() < 2) fault(after_last(), "expected m or mm after 'units'");
    const std::optional<LengthUnit> unit = length_unit(word(1));
    if (!unit) fault(here(1), "expected m or mm after 'units', got " + shown(word(1)));
    unit_ = *unit;
    no_more(2);
  }

  void rectangle() {
    const SourcePosition name_at = material_reference(1);
    const double x0 = number(2, in_unit(kX0)), x1 = number(3, in_unit(kX1));
    const double y0 = number(4, in_unit(kY0)), y1 = number(5, in_unit(kY1));
    no_more(6);
    not_empty(x0, x1, y0, y1);
    add_rectangle({0, x0 / unit_.per_m, x1 / unit_.per_m, y0 / unit_.per_m, y1 / unit_.per_m}, name_at,
                  {"the rectangle", std::string(word(2)), std::string(word(3)), std::string(word(4)),
                   std::string(word(5)), unit_.name, here(2), here(3), here(4), here(5), std::nullopt});
  }

  /// A box of a three-dimensional section: a rectangle with its extent along z.
  void box() {
    const SourcePosition name_at = material_reference(1);
    const double x0 = number(2, in_unit(kX0)), x1 = number(3, in_unit(kX1));
    const double y0 = number(4, in_unit(kY0)), y1 = number(5, in_unit(kY1));
    const double z0 = number(6, in_unit(kZ0)), z1 = number(7, in_unit(kZ1));
    no_more(8);
    not_empty(x0, x1, y0, y1);
    if (!(z1 > z0)) {
      fault(here(7), "the box is empty: z1 " + std::string(word(7)) + " " + unit_.name + " is not greater than z0 " +
                         std::string(word(6)) + " " + unit_.name);
    }
    if (!first_box_at_.line) first_box_at_ = here(0);
    RectangleWords words{"the box",
                         std::string(word(2)),
                         std::string(word(3)),
                         std::string(word(4)),
                         std::string(word(5)),
                         unit_.name,
                         here(2),
                         here(3),
                         here(4),
                         here(5),
                         RectangleWords::AlongZ{std::string(word(6)), std::string(word(7)), here(6), here(7)}};
    add_rectangle(
        {0, x0 / unit_.per_m, x1 / unit_.per_m, y0 / unit_.per_m, y1 / unit_.per_m, z0 / unit_.per_m, z1 / unit_.per_m},
        name_at, std::move(words));
  }

  void array() {
    const SourcePosition name_at = material_reference(1);
    const double x0 = number(2, in_unit(kX0)), x1 = number(3, in_unit(kX1));
    const double y0 = number(4, in_unit(kY0)), y1 = number(5, in_unit(kY1));
    const long nx = count(6, "the count along x");
    const double px = number(7, in_unit(kPitchX));
    const long ny = count(8, "the count along y");
    const double py = number(9, in_unit(kPitchY));
    const double shift = words_->size() > 10 ? number(10, in_unit(kShift)) : 0;
    no_more(11);
    not_empty(x0, x1, y0, y1);
    const auto made = static_cast<std::size_t>(nx * ny);
    if (array_rectangles_ + made > kMostArrayRectangles) {
      fault(here(0), "the arrays make more than " + std::to_string(kMostArrayRectangles) + " rectangles");
    }
    array_rectangles_ += made;
    // In the file's unit, then converted: edges that are whole numbers of
    // the unit stay equal where rectangles meet.
    for (long j = 0; j < ny; ++j) {
      const double dx = j % 2 == 1 ? shift : 0.0, dy = static_cast<double>(j) * py;
      for (long i = 0; i < nx; ++i) {
        const double left = x0 + static_cast<double>(i) * px + dx, right = x1 + static_cast<double>(i) * px + dx;
        const std::string what =
            "the array's rectangle in column " + std::to_string(i + 1) + ", row " + std::to_string(j + 1) + ",";
        add_rectangle({0, left / unit_.per_m, right / unit_.per_m, (y0 + dy) / unit_.per_m, (y1 + dy) / unit_.per_m},
                      name_at,
                      {what, number_text(left), number_text(right), number_text(y0 + dy), number_text(y1 + dy),
                       unit_.name, here(2), here(3), here(4), here(5), std::nullopt});
      }
    }
  }

  /// The first and second corner of a rectangle, as written, in the file's unit.
  void not_empty(double x0, double x1, double y0, double y1) const {
    if (!(x1 > x0)) {
      fault(here(3), "the rectangle is empty: x1 " + std::string(word(3)) + " " + unit_.name +
                         " is not greater than x0 " + std::string(word(2)) + " " + unit_.name);
    }
    if (!(y1 > y0)) {
      fault(here(5), "the rectangle is empty: y1 " + std::string(word(5)) + " " + unit_.name +
                         " is not greater than y0 " + std::string(word(4)) + " " + unit_.name);
    }
  }

  /// The words of a rectangle that messages about its place quote; a box's
  /// also along z.
  struct RectangleWords {
    std::string what;
    std::string x0, x1, y0, y1;
    const char* unit;
    SourcePosition x0_at, x1_at, y0_at, y1_at;
    struct AlongZ {
      std::string z0, z1;
      SourcePosition z0_at, z1_at;
    };
    std::optional<AlongZ> along_z;
  };

  void add_rectangle(const Rectangle& rectangle, SourcePosition name_at, RectangleWords words) {
    description_.rectangles.push_back(rectangle);
    rectangle_words_.push_back(std::move(words));
    rectangle_references_.push_back({std::string(word(1)), std::move(name_at), description_.rectangles.size() - 1});
  }

  /// A whole number of repetitions, 1 to kMostArrayCount.
  long count(std::size_t index, const char* what) const {
    const std::string expected =
        std::string("expected ") + what + ", a whole number from 1 to " + std::to_string(kMostArrayCount);
    if (words_->size() <= index) fault(after_last(), expected);
    const std::string_view text = word(index);
    long value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || value < 1 || value > kMostArrayCount) {
      fault(here(index), expected + ", got " + shown(text));
    }
    return value;
  }

  void include() {
    if (words_->size() < 2) fault(after_last(), "expected a file name after 'include'");
    no_more(2);
    if (files_ == nullptr || !files_->read) fault(here(1), "'include' needs the description to be read from a file");
    const std::string current = position_file().empty() ? files_->main_file : position_file();
    const std::string path = normal((std::filesystem::path(current).parent_path() / std::string(word(1))).string());
    if (std::find(including_.begin(), including_.end(), path) != including_.end()) {
      fault(here(1), shown(word(1)) + " includes itself: " + path + " is being read already");
    }
    if (including_.size() > kMostIncludeDepth) {
      fault(here(1), "includes nest more than " + std::to_string(kMostIncludeDepth) + " deep");
    }
    Result<std::string> text = files_->read(path);
    if (!text) fault(here(1), "cannot include " + shown(word(1)) + ": " + text.problem().message);

    // The included file has lines, a file name and a unit of its own.
    const int line = line_;
    const std::vector<Word>* words = words_;
    const SourcePosition end_of_file = end_of_file_;
    const LengthUnit unit = unit_;
    including_.push_back(path);
    unit_ = {};
    read_text(text.value());
    including_.pop_back();
    line_ = line;
    words_ = words;
    end_of_file_ = end_of_file;
    unit_ = unit;
  }

  static std::string normal(const std::string& path) { return std::filesystem::path(path).lexically_normal().string(); }

  /// The file of the positions of this line: empty in the file read first.
  std::string position_file() const { return including_.size() > 1 ? including_.back() : std::string(); }

  /// The whole file is read: materials are resolved, the geometry is
  /// checked against the width and the thickness, the cavities are found.
  void finish() {
    if (!width_at_.line) fault(end_of_file_, "missing 'width W': the extent of the section along its surfaces, in m");
    if (!description_.layers.empty() && thickness_at_.line) {
      fault(thickness_at_, "'thickness' cannot be combined with 'layer' statements: the layers make the thickness");
    }
    if (!description_.layers.empty() && fill_at_.line) {
      fault(fill_at_, "'fill' cannot be combined with 'layer' statements: the layers fill the section");
    }
    if (description_.layers.empty() && !thickness_at_.line) {
      if (fill_at_.line) fault(fill_at_, "'fill' needs a 'thickness D' statement: the section's thickness, in m");
      fault(end_of_file_, "missing the thickness: give 'layer' statements, or 'thickness' and 'fill'");
    }
    if (thickness_at_.line && !fill_at_.line) {
      fault(thickness_at_, "a section of 'thickness' needs 'fill MATERIAL' for its background");
    }

    for (const Reference& layer : layer_references_) {
      description_.layers[layer.index].material = resolved(layer.name, layer.position);
    }
    if (fill_at_.line) description_.fill = resolved(fill_name_, fill_name_at_);
    rectangle_cavity_.assign(description_.rectangles.size(), kNoCavity);
    for (const Reference& rectangle : rectangle_references_) {
      if (const auto cavity = cavity_index_.find(rectangle.name); cavity != cavity_index_.end()) {
        rectangle_cavity_[rectangle.index] = cavity->second;
      } else {
        description_.rectangles[rectangle.index].material = resolved(rectangle.name, rectangle.position);
      }
    }

    if (first_box_at_.line && !length_at_.line) {
      fault(first_box_at_,
            "'box' needs a 'length L' statement: the extent of the section along z, in m (a section without a "
            "length is drawn with 'rect')");
    }
    fits_a_single(description_.width_m, width_at_, kWidth);
    if (length_at_.line) fits_a_single(description_.length_m, length_at_, kSectionLength);
    if (!description_.layers.empty()) {
      double sum = 0;
      for (const Layer& layer : description_.layers) sum += layer.thickness_m;
      description_.thickness_m = sum;
      section_extent(sum, first_layer_at_, kThickness);
      fits_a_single(sum, first_layer_at_, kThickness);
    } else {
      fits_a_single(description_.thickness_m, thickness_number_at_, kThickness);
    }

    // Coordinates within a billionth of the width (the thickness) of an
    // edge lie on it.
    const double x_tolerance = 1e-9 * description_.width_m, y_tolerance = 1e-9 * description_.thickness_m;
    for (std::size_t i = 0; i < description_.rectangles.size(); ++i) {
      Rectangle& r = description_.rectangles[i];
      const RectangleWords& w = rectangle_words_[i];
      inside(r.x0_m, w, w.x0, w.x0_at, "x0", description_.width_m, "the width", x_tolerance);
      inside(r.x1_m, w, w.x1, w.x1_at, "x1", description_.width_m, "the width", x_tolerance);
      inside(r.y0_m, w, w.y0, w.y0_at, "y0", description_.thickness_m, "the thickness", y_tolerance);
      inside(r.y1_m, w, w.y1, w.y1_at, "y1", description_.thickness_m, "the thickness", y_tolerance);
      if (w.along_z) {
        const double z_tolerance = 1e-9 * description_.length_m;
        inside(r.z0_m, w, w.along_z->z0, w.along_z->z0_at, "z0", description_.length_m, "the length", z_tolerance);
        inside(r.z1_m, w, w.along_z->z1, w.along_z->z1_at, "z1", description_.length_m, "the length", z_tolerance);
      } else {
        // A rectangle of a section with a length runs through the whole of it.
        r.z0_m = 0;
        r.z1_m = description_.length_m;
      }
    }
    find_cavities();
  }

  /// Every cavity material's rectangles grouped into cavities, each with a
  /// material of its own: NAME#1, NAME#2, … in the order of their first
  /// rectangle, of their cavity's equivalent conductivity.
  void find_cavities() {
    for (std::size_t c = 0; c < cavity_materials_.size(); ++c) {
      std::vector<std::size_t> members;
      for (std::size_t i = 0; i < description_.rectangles.size(); ++i) {
        if (rectangle_cavity_[i] == c) members.push_back(i);
      }
      if (members.empty()) continue;
      const SourcePosition first_at = rectangle_references_[members.front()].position;
      const Result<std::vector<cavities::CavityGroup>> groups = cavity_groups(members);
      if (!groups) fault(first_at, groups.problem().message);
      for (std::size_t k = 0; k < groups.value().size(); ++k) {
        const cavities::CavityGroup& group = groups.value()[k];
        Cavity cavity;
        cavity.cavity_material = cavity_materials_[c].name;
        cavity.rectangles = group.rectangles.size();
        const Rectangle& first = description_.rectangles[members[group.rectangles.front()]];
        // The bounding box of its rectangles (boxes), along every axis.
        cavity.x_min_m = first.x0_m;
        cavity.x_max_m = first.x1_m;
        cavity.y_min_m = first.y0_m;
        cavity.y_max_m = first.y1_m;
        cavity.z_min_m = first.z0_m;
        cavity.z_max_m = first.z1_m;
        for (const std::size_t r : group.rectangles) {
          const Rectangle& member = description_.rectangles[members[r]];
          cavity.x_min_m = std::min(cavity.x_min_m, member.x0_m);
          cavity.x_max_m = std::max(cavity.x_max_m, member.x1_m);
          cavity.y_min_m = std::min(cavity.y_min_m, member.y0_m);
          cavity.y_max_m = std::max(cavity.y_max_m, member.y1_m);
          cavity.z_min_m = std::min(cavity.z_min_m, member.z0_m);
          cavity.z_max_m = std::max(cavity.z_max_m, member.z1_m);
        }
        cavity.area_m2 = group.area_m2;
        cavity.model = cavity_model_;
        cavity.conditions = cavity_conditions_;
        cavity.conditions.emissivity_1 = cavity.conditions.emissivity_2 = cavity_materials_[c].emissivity;
        cavity.position = rectangle_references_[members[group.rectangles.front()]].position;
        const std::string name = cavity.cavity_material + "#" + std::to_string(k + 1);
        // d through the section; b across it, along the axis that cavity_groups' rectangle stands for.
        const double d_box = cavity.y_max_m - cavity.y_min_m;
        const double b_box = group.bounding_box.x_max_m - group.bounding_box.x_min_m;
        if (group.rectangles.size() == 1) {
          cavity.d_m = d_box;
          cavity.b_m = b_box;
          const Result<cavities::CavityResistance> resistance =
              cavities::cavity_resistance(cavity.model, cavity.d_m, cavity.b_m, cavity.conditions);
          if (!resistance) fault(cavity.position, "cavity " + shown(name) + ": " + resistance.problem().message);
          cavity.resistance = resistance.value();
        } else {
          const Result<cavities::EquivalentCavity> equivalent =
              cavities::equivalent_cavity(cavity.model, cavity.area_m2, d_box, b_box, cavity.conditions);
          if (!equivalent) fault(cavity.position, "cavity " + shown(name) + ": " + equivalent.problem().message);
          cavity.d_m = equivalent.value().rectangle.d_m;
          cavity.b_m = equivalent.value().rectangle.b_m;
          cavity.resistance = equivalent.value().resistance;
        }
        cavity.material = static_cast<int>(description_.materials.size());
        description_.materials.push_back({name, cavity.resistance.conductivity_W_per_mK,
                                          cavities::kAirDensity_kg_per_m3, cavities::kAirSpecificHeat_J_per_kgK});
        for (const std::size_t r : group.rectangles) description_.rectangles[members[r]].material = cavity.material;
        description_.cavities.push_back(std::move(cavity));
      }
    }
  }

  /// The cavities of the rectangles `members`: in the plane, or in a
  /// section with a length the cavities of their boxes, each given as the
  /// rectangle through d and b that stands for it. That rectangle runs
  /// along x across the heat flow, or along z where the cavity is shorter
  /// along z; its area is the boxes' volume over the cavity's extent along
  /// the other axis, so that one box keeps its own d and b.
  Result<std::vector<cavities::CavityGroup>> cavity_groups(const std::vector<std::size_t>& members) const {
    if (description_.length_m == 0) {
      std::vector<cavities::AxisRectangle> rectangles;
      for (const std::size_t i : members) {
        const Rectangle& r = description_.rectangles[i];
        rectangles.push_back({r.x0_m, r.x1_m, r.y0_m, r.y1_m});
      }
      return cavities::group_cavities(rectangles);
    }
    std::vector<cavities::AxisBox> boxes;
    for (const std::size_t i : members) {
      const Rectangle& r = description_.rectangles[i];
      boxes.push_back({{r.x0_m, r.x1_m, r.y0_m, r.y1_m}, r.z0_m, r.z1_m});
    }
    const Result<std::vector<cavities::CavityBoxGroup>> found = cavities::group_cavity_boxes(boxes);
    if (!found) return found.problem();
    std::vector<cavities::CavityGroup> groups;
    for (const cavities::CavityBoxGroup& group : found.value()) {
      const cavities::AxisBox& box = group.bounding_box;
      const double along_x = box.plane.x_max_m - box.plane.x_min_m, along_z = box.z_max_m - box.z_min_m;
      cavities::CavityGroup plane{group.boxes, 0, box.plane};
      // The bounding box's x extent carries b: the smaller of x and z.
      plane.bounding_box.x_max_m = box.plane.x_min_m + std::min(along_x, along_z);
      plane.area_m2 = group.volume_m3 / std::max(along_x, along_z);
      groups.push_back(std::move(plane));
    }
    return groups;
  }

  /// A coordinate of a rectangle within 0 … limit, moved onto an edge that
  /// it lies on within the tolerance.
  static void inside(double& value, const RectangleWords& words, const std::string& written, const SourcePosition& at,
                     const char* name, double limit, const char* limit_name, double tolerance) {
    const std::string quoted = words.what + " reaches beyond the section: " + name + " " + written + " " + words.unit;
    if (value < -tolerance) fault(at, quoted + " is less than 0");
    if (value > limit + tolerance)
      fault(at, quoted + " is greater than " + limit_name + " " + number_text(limit) + " m");
    if (std::abs(value) <= tolerance) value = 0;
    if (std::abs(value - limit) <= tolerance) value = limit;
  }

  /// A section wider or thicker than a building's storey, or a layer
  /// thicker than any wall, is a description written in millimetres.
  static constexpr double kMostSection_m = kMostExtent_m, kMostLayer_m = 5;
  static void within_metres(double value, const SourcePosition& at, const Quantity& quantity, double most_m) {
    if (value > most_m) {
      fault(at, std::string(quantity.what) + " " + number_text(value) + " m is more than " + number_text(most_m) +
                    " m: the dimensions are in m");
    }
  }
  /// The width or the thickness of the section within the range solved.
  static void section_extent(double value, const SourcePosition& at, const Quantity& quantity) {
    within_metres(value, at, quantity, kMostSection_m);
    if (value < kLeastExtent_m) {
      fault(at, std::string(quantity.what) + " " + number_text(value) + " m is less than " +
                    number_text(kLeastExtent_m * 1000) + " mm, the least that heatcap-section solves");
    }
  }

  static void fits_a_single(double value, const SourcePosition& at, const Quantity& quantity) {
    // heatcap takes the width, the thickness and the density as
    // single-precision numbers.
    if (value > FLT_MAX) {
      fault(at, std::string(quantity.what) + " " + number_text(value) + " " + quantity.unit +
                    " is too large for heatcap's single-precision answers");
    }
    if (value < FLT_MIN) {
      fault(at, std::string(quantity.what) + " " + number_text(value) + " " + quantity.unit +
                    " is too small for heatcap's single-precision answers");
    }
  }

  int resolved(const std::string& name, const SourcePosition& at) const {
    const auto found = material_index_.find(name);
    if (found != material_index_.end()) return found->second;
    if (cavity_index_.count(name) != 0) {
      fault(at, "cavity " + shown(name) + " makes no layer or fill: its cavities are drawn with 'rect' or 'array'");
    }
    std::vector<std::string> known;
    for (const Material& material : description_.materials) known.push_back(material.name);
    for (const CavityMaterial& cavity : cavity_materials_) known.push_back(cavity.name);
    fault(at, "unknown material " + shown(name) + defined_names(known, "material"));
  }

  /// Checks the word at `index` as a material name; the name is resolved at the end.
  SourcePosition material_reference(std::size_t index) const {
    if (words_->size() <= index) {
      fault(after_last(), "expected a material name after " + shown((*words_)[0].text));
    }
    if (!valid_name(word(index))) {
      fault(here(index), "expected a material name after " + shown((*words_)[0].text) + ", got " + shown(word(index)));
    }
    return here(index);
  }

  /// A length quantity in the unit that `units` set.
  Quantity in_unit(const Quantity& quantity) const { return {quantity.what, unit_.name, quantity.positive}; }

  /// A length in m from a number in the file's unit.
  double length(std::size_t index, const Quantity& quantity) const {
    const double value = number(index, in_unit(quantity)) / unit_.per_m;
    if (quantity.positive && !(value > 0)) {
      fault(here(index),
            std::string(quantity.what) + " must be greater than 0 " + unit_.name + ", got " + std::string(word(index)));
    }
    return value;
  }

  double number(std::size_t index, const Quantity& quantity) const {
    const std::string expected = std::string("expected ") + quantity.what + " in " + quantity.unit;
    if (words_->size() <= index) fault(after_last(), expected);
    const std::string_view text = word(index);
    if (names_infinity_or_nan(text)) fault(here(index), shown(text) + " is not a finite number");
    if (!decimal_syntax(text)) {
      const bool comma = text.find(',') != std::string_view::npos && std::all_of(text.begin(), text.end(), [](char c) {
                           return is_digit(c) || c == ',' || c == '.' || c == '+' || c == '-';
                         });
      fault(here(index), expected + ", got " + shown(text) + (comma ? " (the decimal separator is a point)" : ""));
    }
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Out of range is an overflow unless the exponent is negative: a
      // number too small for a double is taken as 0.
      const std::size_t exponent = text.find_first_of("eE");
      const bool underflow = exponent != std::string_view::npos && text[exponent + 1] == '-';
      if (!underflow) fault(here(index), shown(text) + " is not a finite number");
      value = text[0] == '-' ? -0.0 : 0.0;
    }
    if (quantity.positive && !(value > 0)) {
      fault(here(index),
            std::string(quantity.what) + " must be greater than 0 " + quantity.unit + ", got " + std::string(text));
    }
    return value;
  }

  void no_more(std::size_t count) const {
    if (words_->size() > count) {
      fault(here(count), "unexpected " + shown(word(count)) + " after the " + shown((*words_)[0].text) + " statement");
    }
  }

  void once(const SourcePosition& first, const char* keyword) const {
    if (first.line) {
      fault(here(0), std::string("a second '") + keyword + "' statement (the first is on line " +
                         std::to_string(first.line) + in_file(first) + ")");
    }
  }

  std::string_view word(std::size_t index) const { return (*words_)[index].text; }
  SourcePosition here(std::size_t index) const { return {line_, (*words_)[index].column, position_file()}; }
  SourcePosition after_last() const {
    const Word& last = words_->back();
    return {line_, last.column + static_cast<int>(last.text.size()), position_file()};
  }

  /// A material named by a layer or a rectangle, resolved when the whole
  /// file is read.
  struct Reference {
    std::string name;
    SourcePosition position;
    std::size_t index;
  };
  static constexpr std::size_t kNoCavity = SIZE_MAX;

  const DescriptionFiles* files_;
  /// The files being read, the first one first (empty without files).
  std::vector<std::string> including_;
  SectionDescription description_;
  int line_ = 0;
  const std::vector<Word>* words_ = nullptr;
  LengthUnit unit_;
  SourcePosition end_of_file_;
  SourcePosition width_at_, thickness_at_, fill_at_, first_layer_at_;
  SourcePosition length_at_;            // the number of the 'length' statement
  SourcePosition first_box_at_;         // the keyword of the first 'box' statement
  SourcePosition thickness_number_at_;  // the number of the 'thickness' statement
  SourcePosition cavity_model_at_, cavity_temperature_at_;
  std::map<std::string, SourcePosition> material_lines_;
  std::map<std::string, int> material_index_;
  std::map<std::string, std::size_t> cavity_index_;
  std::vector<CavityMaterial> cavity_materials_;
  cavities::Model cavity_model_ = cavities::Model::iso6946;
  cavities::CavityConditions cavity_conditions_;
  std::vector<Reference> layer_references_;
  std::vector<Reference> rectangle_references_;
  std::vector<RectangleWords> rectangle_words_;
  std::vector<std::size_t> rectangle_cavity_;
  std::size_t array_rectangles_ = 0;
  std::string fill_name_;
  SourcePosition fill_name_at_;
};

Result<SectionDescription> read_with(std::string_view text, const DescriptionFiles* files) {
  try {
    return Reader(files).read(text);
  } catch (const Fault& failure) {
    return failure.problem;
  }
}

}  // namespace

Result<SectionDescription> read_description(std::string_view text) { return read_with(text, nullptr); }

Result<SectionDescription> read_description(std::string_view text, const DescriptionFiles& files) {
  return read_with(text, &files);
}

}  // namespace heatcap::section
