#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "text/parsed_layout.h"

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

inline constexpr std::size_t kCatalogueSize = std::size(kLayoutCatalogue);

/// Every layout of the catalogue parsed by the compiler, once for the whole
/// program: the elements of entry i are elements[first[i]] up to
/// elements[first[i + 1]]. A catalogued layout that cannot be parsed stops
/// the build.
struct ParsedCatalogue {
  static constexpr std::size_t kElements = [] {
    std::size_t count = 0;
    for (const CataloguedLayout& entry : kLayoutCatalogue) count += parse_layout(entry.text);
    return count;
  }();

  std::array<LayoutElement, kElements> elements{};
  std::array<std::size_t, kCatalogueSize + 1> first{};
};

inline constexpr ParsedCatalogue kParsedCatalogue = [] {
  ParsedCatalogue parsed;
  std::size_t next = 0;
  for (std::size_t i = 0; i < kCatalogueSize; ++i) {
    parsed.first[i] = next;
    next += parse_layout(kLayoutCatalogue[i].text, parsed.elements.data() + next);
  }
  parsed.first[kCatalogueSize] = next;
  return parsed;
}();

/// The parsed form of catalogue entry `index`.
constexpr ParsedLayout parsed_catalogue_entry(std::size_t index) {
  const std::size_t first = kParsedCatalogue.first[index];
  return {kLayoutCatalogue[index].text,
          {kParsedCatalogue.elements.data() + first, kParsedCatalogue.first[index + 1] - first}};
}

/// Stands for a text that is not a catalogued layout string in the
/// constant evaluation of a LayoutString: calling it there stops the build.
inline void layout_string_not_in_the_catalogue() {}

/// The layout string of an output statement. Made only at compile time and
/// only from a text of the catalogue, so that every layout the program can
/// print is one the editing fuzz target lays out: a layout that the
/// catalogue's rule misses (a string literal beginning with "(") fails the
/// build instead of escaping the fuzzing. It carries the layout parsed by
/// the compiler, so that a statement only runs its elements. Made from a
/// literal implicitly, so that a record group's constant reads as its
/// layout.
class LayoutString {
 public:
  consteval LayoutString(const char* text) : parsed_(parsed_catalogue_entry(catalogue_index(text))) {}

  constexpr operator std::string_view() const { return parsed_.text; }
  constexpr const ParsedLayout& parsed() const { return parsed_; }

 private:
  static consteval std::size_t catalogue_index(std::string_view text) {
    for (std::size_t i = 0; i < kCatalogueSize; ++i) {
      if (text == kLayoutCatalogue[i].text) return i;
    }
    layout_string_not_in_the_catalogue();
    return 0;
  }

  ParsedLayout parsed_;
};

}  // namespace heatcap
