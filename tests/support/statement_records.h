#pragma once

#include <string>
#include <vector>

#include "text/statement.h"

namespace heatcap {

/// The records of a statement as texts, to compare whole.
inline std::vector<std::string> records_of(const Statement& statement) {
  std::vector<std::string> records;
  for (std::size_t i = 0; i < statement.record_count(); ++i) records.emplace_back(statement.record(i));
  return records;
}

}  // namespace heatcap
