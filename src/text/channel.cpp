#include "text/channel.h"

#include <cerrno>

namespace heatcap {

std::string file_record_bytes(const Statement& statement) {
  std::string bytes;
  for (std::size_t i = 0; i < statement.records.size(); ++i) {
    bytes += statement.records[i];
    const bool last = i + 1 == statement.records.size();
    if (!(last && statement.keep_line)) bytes += "\r\n";
  }
  return bytes;
}

int write_error_number(int error_code) { return error_code == ENOSPC || error_code == EDQUOT ? 6422 : 6421; }

}  // namespace heatcap
