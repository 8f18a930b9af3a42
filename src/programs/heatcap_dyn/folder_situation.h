#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "characteristics/set_characteristics.h"
#include "formats/folder_description.h"
#include "programs/heatcap_dyn/options.h"

namespace heatcap::dyn {

/// The situation a folder is evaluated in, and remarks for standard error.
struct FolderSituation {
  characteristics::Situation situation;
  std::vector<std::string> warnings;
};

/// The area, the included surface resistances and the building situation
/// from the command line and the folder's folder.json (`described`, read
/// from `json_file`), or why they cannot be had:
///   - without folder.json the command line says it all, --width required
///     (a usage problem without it), the included resistances 0.13 and 0.13;
///   - with it, a value the command line gives must agree with the file
///     (a contradiction names both);
///   - the building situation defaults to 0.13 and 0.04 m²·K/W, that of a
///     two-dimensional section to the resistances it was solved with: its
///     matrices belong to them, and any other situation is refused unless
///     --approximate-rs accepts the approximation (with a warning).
Result<FolderSituation> situation_for(const Options& options, const std::optional<FolderDescription>& described,
                                      const std::string& json_file);

}  // namespace heatcap::dyn
