#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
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

/// Where the files that `include` names come from: the name of the file
/// whose text is read (includes are relative to its folder), and how the
/// bytes of a file are read, the problem naming the file when it cannot be.
struct DescriptionFiles {
  std::string main_file;
  std::function<Result<std::string>(const std::string& path)> read;
};

/// Reads the text of a section description: one statement per line, words
/// separated by blanks or tabs, `#` to the end of the line a comment,
/// numbers with a decimal point; lengths in m unless `units mm` says
/// otherwise, material properties in SI units. Statements:
///
///   width W                      extent along the surfaces (required)
///   material NAME λ ρ c          W/(m·K), kg/m³, J/(kg·K); names unique
///   layer MATERIAL d             stacked from side 1; they make the thickness
///   thickness D                  with `fill`, instead of layers
///   fill MATERIAL                the background of a section of `thickness`
///   rect MATERIAL x0 x1 y0 y1    painted over what lies under it
///   array MATERIAL x0 x1 y0 y1 NX PX NY PY [SHIFT]
///                                the rectangle NX times at pitch PX along x,
///                                NY times at pitch PY along y, every second
///                                row shifted by SHIFT along x
///   cell H                       largest cell edge of the grid (optional)
///   cavity NAME [ε]              an unventilated air cavity material, its
///                                faces' emissivity ε (0.9); its rectangles
///                                make cavities, each with its own λ_eq
///   cavity-model iso6946|iso10077-2     how λ_eq is found (iso6946)
///   cavity-temperature T_m ΔT    the cavities' mean temperature and the
///                                difference across them, K (283.15 10;
///                                T_m 200 to 400, ΔT at most 100)
///   units m|mm                   the unit of the lengths that follow in
///                                this file (each file starts in m)
///   include FILE                 the statements of FILE, relative to the
///                                folder of the file that names it
///
/// Materials may be defined anywhere in the file. Every check is made: the
/// result is either a description that can be solved or the first fault.
/// Without `files`, an include is a fault.
DescriptionRead read_description(std::string_view text);
DescriptionRead read_description(std::string_view text, const DescriptionFiles& files);

/// "FILE:LINE:COLUMN: message", FILE the included file the fault lies in
/// or else `file_name`.
std::string located(std::string_view file_name, const DescriptionError& error);

}  // namespace heatcap::section
