/*
 * Turns the text of a junction description into a JunctionDescription or the first fault found.
 * Two passes go over the lines: one learns whether the junction is three-dimensional, the other
 * hands each line to the method for its keyword. These methods share the current line's words, the
 * length unit and the description being filled, and put names and coordinates aside. A closing
 * step turns the names into indices and holds the coordinates against the drawing, so a statement
 * may use what is defined further down. Faults travel as exceptions and become a returned Problem
 * at the entry function.
 */
#include "section_description/junction_reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "section_description/description_words.h"

namespace heatcap::section {
namespace {

/// Calls `each(line number, words)` for every line of the text.
template <typename Each>
SourcePosition for_each_line(std::string_view text, Each each) {
  int line_number = 0;
  std::size_t start = 0;
  SourcePosition end{1, 1, {}};
  while (start < text.size()) {
    std::size_t stop = text.find('\n', start);
    const bool last = stop == std::string_view::npos;
    if (last) stop = text.size();
    std::string_view line = text.substr(start, stop - start);
    // Lines ended by CR LF lose the CR here, so that it does not stick to the last word or count
    // in the end column.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++line_number;
    each(line_number, words_of(line));
    start = last ? text.size() : stop + 1;
    end = last ? SourcePosition{line_number, static_cast<int>(line.size()) + 1, {}}
               : SourcePosition{line_number + 1, 1, {}};
  }
  return end;
}

enum class Sign { any, positive, not_negative };

// How `number` names a value in its messages, and the range it enforces. The pointers are not
// owned and must outlive the call.
struct Quantity {
  const char* what;
  const char* unit;
  Sign sign;
};

/// Thrown inside the reader at the first fault, and caught where it is
/// called.
struct Fault {
  Problem problem;
};

// Being noreturn, it can end functions that return a value, such as `material_index`, without a
// return after it.
[[noreturn]] void fault(SourcePosition position, std::string message) {
  throw Fault{bad_input_at(std::move(position), std::move(message))};
}

// Reads one text per instance: nothing is reset between reads, and the description is moved out at
// the end.
class JunctionReader {
 public:
  JunctionDescription read(std::string_view text) {
    // A size of three numbers makes the junction three-dimensional, which
    // decides how the other statements' numbers are read wherever it stands.
    for_each_line(text, [this](int, const std::vector<Word>& words) {
      // Four words are the keyword and three numbers, as in "size 4 3 2.5". The numbers are not
      // parsed yet; the second pass reports what is wrong with them.
      if (!words.empty() && words[0].text == "size" && words.size() >= 4) three_d_ = true;
    });
    end_of_file_ = for_each_line(text, [this](int line, const std::vector<Word>& words) { statement(line, words); });
    finish();
    return std::move(description_);
  }

 private:
  void statement(int line, const std::vector<Word>& words) {
    // Lines without words leave the state of the previous statement as it was.
    if (words.empty()) return;
    line_ = line;
    // The words belong to the caller and last only for this call. Whatever is needed later, as in
    // `finish`, has to be copied out.
    words_ = &words;
    const std::string_view keyword = words[0].text;
    if (keyword == "size") {
      // Lines count from 1, so a nonzero line means that the statement has been read before. The
      // test must come before the position is overwritten, as the message names the first line.
      if (description_.size_position.line) once_fault("size", description_.size_position);
      description_.size_position = here(0);
      description_.width_m = length(1, "the width W", Sign::positive);
      description_.height_m = length(2, "the height H", Sign::positive);
      if (three_d_) description_.length_m = length(3, "the length L", Sign::positive);
      // The count includes the keyword: 4 words for "size W H L", 3 for "size W H".
      no_more(three_d_ ? 4 : 3);
    } else if (keyword == "material") {
      material();
    } else if (keyword == "fill") {
      if (fill_at_.line) once_fault("fill", fill_at_);
      fill_at_ = here(0);
      // Only the name is kept, since the material may be defined on a later line; `finish` looks
      // it up.
      fill_name_ = name_at(1, "a material name");
      fill_name_at_ = here(1);
      no_more(2);
    } else if (keyword == "rect" || keyword == "box" || keyword == "void") {
      // `void` passes both tests, as it is written the same way in either kind of junction and
      // only its count of numbers differs.
      if (keyword == "rect" && three_d_) {
        fault(here(0), "a three-dimensional junction (size W H L) is painted with 'box MATERIAL x0 x1 y0 y1 z0 z1'");
      }
      if (keyword == "box" && !three_d_) {
        fault(here(0), "'box' paints a three-dimensional junction (size W H L); a drawing of 'size W H' takes 'rect'");
      }
      paint(keyword == "void");
    } else if (keyword == "linear") {
      linear_bridge();
    } else if (keyword == "environment") {
      environment();
    } else if (keyword == "boundary") {
      boundary();
    } else if (keyword == "flank") {
      flank();
    } else if (keyword == "cell") {
      if (description_.cell_position.line) once_fault("cell", description_.cell_position);
      // With the number missing this falls back to the keyword, because `here` does not check its
      // index; `length` then reports the missing number.
      description_.cell_position = here(1 < words.size() ? 1 : 0);  // the number, as a wall's
      description_.cell_m = length(1, "the cell size", Sign::positive);
      no_more(2);
    } else if (keyword == "units") {
      units();
    } else if (keyword == "width" || keyword == "layer" || keyword == "thickness") {
      // Keywords of a wall get their own message, which tells the user that the two kinds of
      // description were mixed.
      fault(here(0), shown(keyword) +
                         " describes a wall; a junction (a description with 'environment' statements) "
                         "is drawn with 'size W H', rectangles and voids");
    } else if (three_d_) {
      fault(here(0), "unknown statement " + shown(keyword) +
                         ": expected size, units, material, fill, box, void, environment, boundary, flank, linear or "
                         "cell");
    } else {
      fault(here(0), "unknown statement " + shown(keyword) +
                         ": expected size, units, material, fill, rect, void, environment, boundary, flank or cell");
    }
  }

  void material() {
    const std::string name = name_at(1, "a material name");
    if (const auto known = materials_.find(name); known != materials_.end()) {
      fault(here(1), "material " + shown(name) + " is already defined on line " +
                         std::to_string(material_lines_[static_cast<std::size_t>(known->second)]));
    }
    // A braced list is evaluated from left to right, so with several bad numbers the leftmost is
    // the one reported.
    Material material{name, number(2, {"the conductivity", "W/(m·K)", Sign::positive}),
                      number(3, {"the density", "kg/m³", Sign::positive}),
                      number(4, {"the specific heat capacity", "J/(kg·K)", Sign::positive})};
    no_more(5);
    // The index is the size before the push, so the map, `material_lines_` and the description's
    // materials stay in step. The name is still intact here; the next push moves the material
    // away.
    materials_[name] = static_cast<int>(description_.materials.size());
    material_lines_.push_back(line_);
    description_.materials.push_back(std::move(material));
  }

  void paint(bool is_void) {
    // Index of x0: 2 behind keyword and material, 1 for a void.
    const std::size_t first = is_void ? 1 : 2;
    // The material first: a rectangle written without one would otherwise
    // be read as numbers shifted by one word.
    if (!is_void) name_at(1, "a material name");
    // Without this test, "void brick 0 1 0 1" would only be told that "brick" is not a number.
    if (is_void && words_->size() > 1 && valid_name(word(1))) {
      fault(here(1), "expected x0 in m, got " + shown(word(1)) + " (a void takes no material)");
    }
    description_.paints.push_back({});
    const std::size_t index = description_.paints.size() - 1;
    // The reference holds only while nothing else is added to the paints, which is so until this
    // method returns.
    JunctionPaint& p = description_.paints[index];
    p.position = here(0);
    p.x0_m = length(first, "x0", Sign::any);
    p.x1_m = length(first + 1, "x1", Sign::any);
    p.y0_m = length(first + 2, "y0", Sign::any);
    p.y1_m = length(first + 3, "y1", Sign::any);
    if (three_d_) {
      p.z0_m = length(first + 4, "z0", Sign::any);
      p.z1_m = length(first + 5, "z1", Sign::any);
    }
    // A rectangle has 2 + 4 = 6 words, a three-dimensional void 1 + 6 = 7.
    no_more(first + (three_d_ ? 6 : 4));
    const char* shape = three_d_ ? "box" : "rectangle";
    // Equal ends count as empty too: "rect brick 0.2 0.2 0 1" is reported at the column of x1.
    // Reversed ends are refused, not swapped as those of a boundary are.
    if (!(p.x1_m > p.x0_m))
      fault(here(first + 1), std::string("the ") + shape + " is empty: x1 is not greater than x0");
    if (!(p.y1_m > p.y0_m))
      fault(here(first + 3), std::string("the ") + shape + " is empty: y1 is not greater than y0");
    if (three_d_ && !(p.z1_m > p.z0_m)) fault(here(first + 5), "the box is empty: z1 is not greater than z0");
    // The size may stand further down, so the check against the drawing waits for `finish`.
    // Position and unit go along, for the message to show what was written.
    coordinates_.push_back({p.x0_m, here(first), 0, unit_});
    coordinates_.push_back({p.x1_m, here(first + 1), 0, unit_});
    coordinates_.push_back({p.y0_m, here(first + 2), 1, unit_});
    coordinates_.push_back({p.y1_m, here(first + 3), 1, unit_});
    if (three_d_) {
      coordinates_.push_back({p.z0_m, here(first + 4), 2, unit_});
      coordinates_.push_back({p.z1_m, here(first + 5), 2, unit_});
    }
    // The index ties the name to this paint, which gets its material in `finish`. A void leaves no
    // reference, so its material is never set here.
    if (!is_void) paint_references_.push_back({std::string(word(1)), here(1), index});
  }

  void environment() {
    const std::string name = name_at(1, "an environment name");
    if (const auto known = environments_.find(name); known != environments_.end()) {
      fault(here(1),
            "environment " + shown(name) + " is already defined on line " +
                std::to_string(description_.environments[static_cast<std::size_t>(known->second)].position.line));
    }
    const double theta = number(2, {"the temperature", "°C", Sign::any});
    // Exactly -273.15 is accepted.
    if (theta < -273.15) fault(here(2), "the temperature lies below absolute zero: " + std::string(word(2)) + " °C");
    no_more(3);
    // As with materials, the index is taken before the push and equals the position in the
    // description's list.
    environments_[name] = static_cast<int>(description_.environments.size());
    description_.environments.push_back({name, theta, here(0)});
  }

  void boundary() {
    JunctionBoundary b;
    b.position = here(0);
    // A placeholder that takes the boundary's index; the finished copy replaces it below.
    // `boundary_rectangle` relies on its being the last element.
    description_.boundaries.push_back(b);
    const std::size_t index = description_.boundaries.size() - 1;
    name_at(1, "an environment name");
    const Quantity rs{"the surface resistance", "m²K/W", Sign::not_negative};
    b.rs_m2K_per_W = number(2, rs);
    // Six words after the keyword (eight in three dimensions): one
    // resistance; one more: two, so that a word too many is the one reported.
    std::size_t first = 3;
    if (three_d_) {
      boundary_rectangle(b);
      return;
    }
    // "boundary out 0.04 0 0 0 2.5" has 7 words, so x0 is word 3. With a second resistance there
    // are 8, and x0 moves to word 4.
    if (words_->size() >= 8) {
      b.rs_temperature_m2K_per_W =
          number(3, {"the surface resistance for the temperatures", "m²K/W", Sign::not_negative});
      first = 4;
    }
    b.x0_m = length(first, "x0", Sign::any);
    b.y0_m = length(first + 1, "y0", Sign::any);
    b.x1_m = length(first + 2, "x1", Sign::any);
    b.y1_m = length(first + 3, "y1", Sign::any);
    no_more(first + 4);
    // Comparing exactly is enough: both ends are converted in the same unit, so the same number
    // written twice gives the same double.
    if (b.x0_m != b.x1_m && b.y0_m != b.y1_m) {
      fault(here(first), "the boundary segment is neither horizontal (y0 = y1) nor vertical (x0 = x1)");
    }
    if (b.x0_m == b.x1_m && b.y0_m == b.y1_m) fault(here(first), "the boundary segment has no length");
    // Each end at the column it was written in, before the ends are put in order.
    coordinates_.push_back({b.x0_m, here(first), 0, unit_});
    coordinates_.push_back({b.y0_m, here(first + 1), 1, unit_});
    coordinates_.push_back({b.x1_m, here(first + 2), 0, unit_});
    coordinates_.push_back({b.y1_m, here(first + 3), 1, unit_});
    // Each axis can be ordered on its own because the segment is known to be axis-parallel; on a
    // slanting one, a single swap would change the line.
    if (b.x0_m > b.x1_m) std::swap(b.x0_m, b.x1_m);
    if (b.y0_m > b.y1_m) std::swap(b.y0_m, b.y1_m);
    description_.boundaries[index] = b;
    environment_references_.push_back({std::string(word(1)), here(1), index});
  }

  /// A three-dimensional boundary: the rectangle between two corners, one
  /// coordinate equal at both.
  void boundary_rectangle(JunctionBoundary b) {
    // The caller has already pushed the placeholder for this boundary.
    const std::size_t index = description_.boundaries.size() - 1;
    std::size_t first = 3;
    // Keyword, environment, two resistances and six coordinates make 10 words; with one resistance
    // there are 9.
    if (words_->size() >= 10) {
      b.rs_temperature_m2K_per_W =
          number(3, {"the surface resistance for the temperatures", "m²K/W", Sign::not_negative});
      first = 4;
    }
    // The order gives the loops their arithmetic: k % 3 is the axis, and k + 3 the same axis at
    // the other corner. The pointers lead into the local copy, not into the description.
    std::array<double*, 6> corners = {&b.x0_m, &b.y0_m, &b.z0_m, &b.x1_m, &b.y1_m, &b.z1_m};
    const char* names[] = {"x0", "y0", "z0", "x1", "y1", "z1"};
    for (std::size_t k = 0; k < corners.size(); ++k) {
      *corners[k] = length(first + k, names[k], Sign::any);
      coordinates_.push_back({*corners[k], here(first + k), k % 3, unit_});
    }
    no_more(first + 6);
    int equal = 0;
    // A rectangle has exactly one equal pair: corners (0, 0, 0) and (2, 0, 3) share only y, which
    // gives 1. Two equal pairs leave a line, three a point.
    for (std::size_t axis = 0; axis < 3; ++axis) equal += *corners[axis] == *corners[axis + 3] ? 1 : 0;
    if (equal == 0) {
      fault(here(first), "the boundary rectangle is not axis-parallel: no coordinate is the same at both corners");
    }
    if (equal > 1) fault(here(first), "the boundary rectangle has no area: its corners differ along one axis at most");
    if (b.x0_m > b.x1_m) std::swap(b.x0_m, b.x1_m);
    if (b.y0_m > b.y1_m) std::swap(b.y0_m, b.y1_m);
    if (b.z0_m > b.z1_m) std::swap(b.z0_m, b.z1_m);
    description_.boundaries[index] = b;
    environment_references_.push_back({std::string(word(1)), here(1), index});
  }

  void linear_bridge() {
    if (!three_d_) {
      fault(here(0),
            "'linear' declares a linear thermal bridge for the point transmittance of a three-dimensional "
            "junction (size W H L)");
    }
    JunctionLinearBridge l;
    l.position = here(0);
    name_at(1, "an environment name");
    name_at(2, "an environment name");
    // Negative values are accepted, unlike for the length.
    l.psi_W_per_mK = number(3, {"the linear thermal transmittance", "W/(m·K)", Sign::any});
    l.length_m = length(4, "the bridge's length", Sign::positive);
    no_more(5);
    description_.linear_bridges.push_back(l);
    // Pushed together with the bridge, so that `finish` can pair names and bridges by index. The
    // length is no coordinate and is not held against the drawing.
    linear_names_.push_back({std::string(word(1)), here(1), std::string(word(2)), here(2)});
  }

  void flank() {
    JunctionFlank f;
    f.position = here(0);
    name_at(1, "an environment name");
    name_at(2, "an environment name");
    if (three_d_) {
      flank_line_3d(f);
      return;
    }
    f.length_m = length(3, "the flank's length", Sign::positive);
    // `word` does not check its index, so a missing word must be caught before it is read.
    if (words_->size() <= 4) fault(after_last(), "expected 'x X' or 'y Y': the line along which the flank runs");
    if (word(4) != "x" && word(4) != "y") fault(here(4), "expected 'x' or 'y', got " + shown(word(4)));
    // The axis is the one held fixed: "x 0.5" is the line x = 0.5, which runs along y.
    f.axis = word(4) == "x" ? 0 : 1;
    f.at_m = length(5, f.axis == 0 ? "X" : "Y", Sign::any);
    no_more(6);
    coordinates_.push_back({f.at_m, here(5), f.axis, unit_});
    description_.flanks.push_back(f);
    flank_names_.push_back({std::string(word(1)), here(1), std::string(word(2)), here(2)});
  }

  /// A three-dimensional flank: its area, and the line through it fixed on
  /// two axes (`x X z Z`), along which its layers are read.
  void flank_line_3d(JunctionFlank f) {
    // Here `length_m` carries an area in m², not a length.
    f.length_m = area(3, "the flank's area", Sign::positive);
    std::array<std::size_t, 2> axes{};
    std::array<double, 2> at{};
    for (std::size_t k = 0; k < 2; ++k) {
      // The axis names are words 4 and 6, their values words 5 and 7. "flank in out 1.2 x 0.5 z 1"
      // fixes axes 0 and 2, so the line runs along y.
      const std::size_t word_index = 4 + 2 * k;
      const char* expected = "expected two of 'x X', 'y Y' and 'z Z': the line through the flank";
      if (words_->size() <= word_index) fault(after_last(), expected);
      const std::string_view name = word(word_index);
      if (name != "x" && name != "y" && name != "z")
        fault(here(word_index), "expected 'x', 'y' or 'z', got " + shown(name));
      axes[k] = name == "x" ? 0 : name == "y" ? 1 : 2;
      if (k == 1 && axes[1] == axes[0])
        fault(here(word_index), "the line through the flank is fixed on two different axes");
      const char* value_names[] = {"X", "Y", "Z"};
      at[k] = length(word_index + 1, value_names[axes[k]], Sign::any);
      coordinates_.push_back({at[k], here(word_index + 1), axes[k], unit_});
    }
    no_more(8);
    // The axes keep the order in which they were written: "z 1 x 0.5" puts axis 2 first.
    f.axis = axes[0];
    f.at_m = at[0];
    f.second_axis = axes[1];
    f.second_at_m = at[1];
    description_.flanks.push_back(f);
    flank_names_.push_back({std::string(word(1)), here(1), std::string(word(2)), here(2)});
  }

  // Runs once all lines are read, when every definition is known. Its order decides which fault is
  // reported: a missing size first, then unknown names, too few environments, and points outside
  // the drawing.
  void finish() {
    if (!description_.size_position.line) fault(end_of_file_, "missing 'size W H': the extent of the drawing, in m");
    if (fill_at_.line) {
      description_.fill = material_index(fill_name_, fill_name_at_);
      description_.fill_position = fill_at_;
    }
    for (const NameReference& r : paint_references_) {
      description_.paints[r.index].material = material_index(r.name, r.position);
    }
    for (const NameReference& r : environment_references_) {
      description_.boundaries[r.index].environment = environment_index(r.name, r.position);
    }
    // Names and flanks were pushed in pairs, so the same index belongs to both.
    for (std::size_t k = 0; k < flank_names_.size(); ++k) {
      JunctionFlank& f = description_.flanks[k];
      f.environment_a = environment_index(flank_names_[k].a, flank_names_[k].a_at);
      f.environment_b = environment_index(flank_names_[k].b, flank_names_[k].b_at);
      // Comparing indices is enough, as each environment name is defined once.
      if (f.environment_a == f.environment_b) {
        fault(flank_names_[k].b_at,
              "a flank lies between two different environments; " + shown(flank_names_[k].b) + " is named twice");
      }
    }
    for (std::size_t k = 0; k < linear_names_.size(); ++k) {
      JunctionLinearBridge& l = description_.linear_bridges[k];
      l.environment_a = environment_index(linear_names_[k].a, linear_names_[k].a_at);
      l.environment_b = environment_index(linear_names_[k].b, linear_names_[k].b_at);
      if (l.environment_a == l.environment_b) {
        fault(linear_names_[k].b_at, "a linear thermal bridge lies between two different environments; " +
                                         shown(linear_names_[k].b) + " is named twice");
      }
    }
    // With no environment there is no statement to point at, so the fault goes to the end of the
    // text; with one, it goes to that statement.
    if (description_.environments.size() < 2) {
      fault(description_.environments.empty() ? end_of_file_ : description_.environments[0].position,
            "a junction needs at least two environments");
    }
    // Coordinates within a billionth of the drawing of its edges lie on them.
    for (const Coordinate& c : coordinates_) {
      const double extent = c.axis == 0   ? description_.width_m
                            : c.axis == 1 ? description_.height_m
                                          : description_.length_m;
      // A width of 4 m allows 4e-9 m on either side. Values within it pass but are not moved onto
      // the edge here.
      const double tolerance = 1e-9 * extent;
      if (c.value < -tolerance || c.value > extent + tolerance) {
        const std::string unit = std::string(" ") + c.unit.name;
        std::string message = "the point lies outside the drawing: ";
        // Values are held in m and turned back into the unit of the statement: with mm, 5 m in a
        // drawing of 4 m reads as 5000 mm, not within 0 to 4000 mm.
        message += number_text(c.value * c.unit.per_m) + unit;
        message += " is not within 0 to ";
        message += number_text(extent * c.unit.per_m) + unit;
        message += c.axis == 0 ? " along x" : c.axis == 1 ? " along y" : " along z";
        fault(c.position, std::move(message));
      }
    }
  }

  void once_fault(const char* keyword, const SourcePosition& first) {
    fault(here(0), std::string("a second '") + keyword + "' statement (the first is on line " +
                       std::to_string(first.line) + ")");
  }

  // Several callers drop the result and use only the check, which lets them read `word(index)`
  // afterwards.
  std::string name_at(std::size_t index, const char* what) {
    if (words_->size() <= index) fault(after_last(), std::string("expected ") + what);
    if (!valid_name(word(index))) {
      fault(here(index), std::string("expected ") + what + " (a letter, then letters, digits, '_', '-' and '.'), got " +
                             shown(word(index)));
    }
    return std::string(word(index));
  }

  int material_index(const std::string& name, const SourcePosition& at) const {
    if (const auto found = materials_.find(name); found != materials_.end()) return found->second;
    std::vector<std::string> known;
    // Taken from the list rather than the map, which would give the names sorted instead of in the
    // order of definition.
    for (const Material& m : description_.materials) known.push_back(m.name);
    fault(at, "unknown material " + shown(name) + defined_names(known, "material"));
  }

  int environment_index(const std::string& name, const SourcePosition& at) const {
    if (const auto found = environments_.find(name); found != environments_.end()) return found->second;
    std::vector<std::string> known;
    for (const JunctionEnvironment& e : description_.environments) known.push_back(e.name);
    fault(at, "unknown environment " + shown(name) + defined_names(known, "environment"));
  }

  // The sign is tested on the number as written, before `length` or `area` convert it, so messages
  // show the user's own number and unit.
  double number(std::size_t index, const Quantity& quantity) {
    const std::string expected = std::string("expected ") + quantity.what + " in " + quantity.unit;
    if (words_->size() <= index) fault(after_last(), expected);
    const std::string_view text = word(index);
    // The whole word must pass here, because the end at which `from_chars` stops is not looked at
    // below.
    if (!decimal_syntax(text)) {
      const bool comma = text.find(',') != std::string_view::npos;
      fault(here(index), expected + ", got " + shown(text) + (comma ? " (the decimal separator is a point)" : ""));
    }
    // `from_chars` does not take a leading plus sign.
    const char* begin = text.data() + (text[0] == '+' ? 1 : 0);
    double value = 0;
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(value)) {
      const std::size_t exponent = text.find_first_of("eE");
      // Too large and too small give the same error code, so the exponent's sign tells them apart:
      // "1e400" is a fault, "1e-400" is taken as 0.
      const bool underflow = exponent != std::string_view::npos && text[exponent + 1] == '-';
      if (!underflow) fault(here(index), shown(text) + " is not a finite number");
      value = 0;
    }
    // A number that underflowed to 0 is refused here too.
    if (quantity.sign == Sign::positive && !(value > 0)) {
      fault(here(index),
            std::string(quantity.what) + " must be greater than 0 " + quantity.unit + ", got " + std::string(text));
    }
    if (quantity.sign == Sign::not_negative && value < 0) {
      fault(here(index), std::string(quantity.what) + " must not be negative, got " + std::string(text));
    }
    return value;
  }

  void units() {
    if (words_->size() < 2) fault(after_last(), "expected m or mm after 'units'");
    const std::optional<LengthUnit> unit = length_unit(word(1));
    if (!unit) fault(here(1), "expected m or mm after 'units', got " + shown(word(1)));
    // Holds for the lines that follow. Coordinates already read are in m and carry their own copy
    // of the unit, so they are not affected.
    unit_ = *unit;
    no_more(2);
  }

  /// A length in m from a number in the unit that `units` set.
  double length(std::size_t index, const char* what, Sign sign) {
    // `per_m` is the count of units in a metre: 250 mm are 250 / 1000 = 0.25 m.
    return number(index, {what, unit_.name, sign}) / unit_.per_m;
  }

  /// An area in m² from a number in the square of that unit.
  double area(std::size_t index, const char* what, Sign sign) {
    const char* square = unit_.per_m == 1 ? "m²" : "mm²";
    // The factor applies twice: 2000000 mm² are 2000000 / (1000 · 1000) = 2 m².
    return number(index, {what, square, sign}) / (unit_.per_m * unit_.per_m);
  }

  // `count` includes the keyword and is also the index of the first word too many. Callers read
  // their own words first, so a missing or bad one is reported before a surplus.
  void no_more(std::size_t count) {
    if (words_->size() > count) {
      fault(here(count), "unexpected " + shown(word(count)) + " after the " + shown((*words_)[0].text) + " statement");
    }
  }

  std::string_view word(std::size_t index) const { return (*words_)[index].text; }
  SourcePosition here(std::size_t index) const { return {line_, (*words_)[index].column, {}}; }
  // The column behind the last word, where a missing one would go: "0.3" at column 12 gives 15. It
  // needs at least one word, which `statement` ensures.
  SourcePosition after_last() const {
    const Word& last = words_->back();
    return {line_, last.column + static_cast<int>(last.text.size()), {}};
  }

  /// A name that a statement uses, resolved when the whole file is read.
  struct NameReference {
    std::string name;
    SourcePosition position;
    std::size_t index;
  };
  // Serves linear bridges as well as flanks.
  struct FlankNames {
    std::string a;
    SourcePosition a_at;
    std::string b;
    SourcePosition b_at;
  };
  struct Coordinate {
    double value;  // m
    SourcePosition position;
    // 0 for x, 1 for y, 2 for z.
    std::size_t axis;
    LengthUnit unit;  // the unit it was written in
  };

  JunctionDescription description_;
  int line_ = 0;
  const std::vector<Word>* words_ = nullptr;
  SourcePosition end_of_file_;
  SourcePosition fill_at_;
  std::string fill_name_;
  SourcePosition fill_name_at_;
  std::map<std::string, int> materials_, environments_;
  // Line of each definition, by material index, for the message about a second one.
  std::vector<int> material_lines_;
  std::vector<NameReference> paint_references_;
  std::vector<NameReference> environment_references_;
  std::vector<FlankNames> flank_names_;
  std::vector<FlankNames> linear_names_;
  bool three_d_ = false;
  LengthUnit unit_;
  std::vector<Coordinate> coordinates_;
};

}  // namespace

// Looks at the first word of each line only, so a faulty description is still recognised and its
// faults are left to the reader.
bool is_junction_description(std::string_view text) {
  bool junction = false;
  for_each_line(text, [&junction](int, const std::vector<Word>& words) {
    if (!words.empty() && words[0].text == "environment") junction = true;
  });
  return junction;
}

Result<JunctionDescription> read_junction_description(std::string_view text) {
  try {
    // Each call gets a fresh reader. Only Fault is caught; other exceptions, such as a failed
    // allocation, pass through to the caller.
    return JunctionReader().read(text);
  } catch (const Fault& failure) {
    return failure.problem;
  }
}

}  // namespace heatcap::section
