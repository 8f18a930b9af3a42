#pragma once

#include <string>

namespace heatcap {

/// Where a word stands in a text file that a run reads (a description):
/// 1-based line and column (bytes, a tab counts as one), and the file when
/// it is one that the first file brought in (empty for the file that was
/// read first, whose name the caller knows).
struct SourcePosition {
  int line = 0;
  int column = 0;
  std::string file;
};

}  // namespace heatcap
