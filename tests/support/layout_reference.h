#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "text/layout.h"

namespace heatcap::reference {

/// The records of an output statement as whole texts.
struct ReferenceStatement {
  std::vector<std::string> records;
  bool keep_line = false;
};

/// A straightforward output statement to compare the program's with: it
/// walks the layout text itself, element by element, searching a group's
/// end again at each pass, and builds every record as a text of its own.
ReferenceStatement format_statement(std::string_view layout, std::span<const FieldValue> values);

}  // namespace heatcap::reference
