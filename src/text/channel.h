#pragma once

#include <string>
#include <string_view>

#include "text/layout.h"
#include "text/layout_string.h"

namespace heatcap {

/// Where the records of an output statement go: the console or a file.
class RecordChannel {
 public:
  virtual ~RecordChannel() = default;
  virtual void put(const Statement& statement) = 0;
};

/// Raw bytes out; returns 0 or the errno of a failed write.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual int write_all(std::string_view bytes) = 0;
};

/// The bytes of a statement in a text file: every record as composed, then
/// CR LF, except the last record of a statement that keeps its line.
std::string file_record_bytes(const Statement& statement);

/// The error number of a record that cannot be written: disk full or not.
int write_error_number(int error_code);

/// WRITE_FMT: one formatted output statement.
inline void write_fmt(RecordChannel& channel, LayoutString layout, std::initializer_list<FieldValue> values = {}) {
  channel.put(format_statement(layout, values));
}

}  // namespace heatcap
