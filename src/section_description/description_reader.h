#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "section_description/description.h"

namespace heatcap::section {

/// What is wrong with a description, and where.
struct DescriptionError {
  SourcePosition position;
  std::string message;
};

/// A checked description, or the first fault found in it.
struct DescriptionRead {
  std::optional<SectionDescription> description;
  DescriptionError error;
};

/// Reads the text of a section description: one statement per line, words
/// separated by blanks or tabs, `#` to the end of the line a comment,
/// numbers in SI units with a decimal point. Statements:
///
///   width W                      extent along the surfaces, m (required)
///   material NAME λ ρ c          W/(m·K), kg/m³, J/(kg·K); names unique
///   layer MATERIAL d             stacked from side 1; they make the thickness
///   thickness D                  with `fill`, instead of layers
///   fill MATERIAL                the background of a section of `thickness`
///   rect MATERIAL x0 x1 y0 y1    m; painted over what lies under it
///   cell H                       largest cell edge of the grid, m (optional)
///
/// Materials may be defined anywhere in the file. Every check is made: the
/// result is either a description that can be solved or the first fault.
DescriptionRead read_description(std::string_view text);

/// "FILE:LINE:COLUMN: message".
std::string located(std::string_view file_name, const DescriptionError& error);

}  // namespace heatcap::section
