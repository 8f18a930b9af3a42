#pragma once

#include <string>
#include <string_view>

#include "text/fixed_text.h"

namespace heatcap {

/// The 12-character file-name field: an 8-character name right-adjusted,
/// followed by a 4-character extension such as ".ERG". Messages show the
/// field unchanged; the file opened is the field without its outer blanks.
class FileNameField {
 public:
  FileNameField(const Text8& name, std::string_view extension)
      : field_(std::string(name.right_adjusted().view()) + std::string(extension.substr(0, 4))) {}

  std::string_view field() const { return field_.view(); }
  std::string file_name() const { return std::string(trim_blanks(field_.view())); }

 private:
  Text12 field_;
};

}  // namespace heatcap
