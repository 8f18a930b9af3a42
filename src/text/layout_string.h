#pragma once

#include <string_view>

namespace heatcap {

/// One layout string of the program, as the catalogue collected from the
/// sources at build time holds it: where it is written and its text.
struct CataloguedLayout {
  const char* where;  // the source file, relative to src/
  const char* text;
};

/// Every layout string written in the program's sources.
inline constexpr CataloguedLayout kLayoutCatalogue[] = {
#include "layout_catalogue.inc"
};

/// Stands for a text that is not a catalogued layout string in the
/// constant evaluation of a LayoutString: calling it there stops the build.
inline void layout_string_not_in_the_catalogue() {}

/// The layout string of an output statement. Made only at compile time and
/// only from a text of the catalogue, so that every layout the program can
/// print is one the editing fuzz target lays out: a layout that the
/// catalogue's rule misses (a string literal beginning with "(") fails the
/// build instead of escaping the fuzzing. Made from a literal implicitly,
/// so that a record group's constant reads as its layout.
class LayoutString {
 public:
  consteval LayoutString(const char* text) : text_(text) {
    if (!catalogued(text)) layout_string_not_in_the_catalogue();
  }

  constexpr operator std::string_view() const { return text_; }

 private:
  static consteval bool catalogued(std::string_view text) {
    for (const CataloguedLayout& entry : kLayoutCatalogue) {
      if (text == entry.text) return true;
    }
    return false;
  }

  const char* text_;
};

}  // namespace heatcap
