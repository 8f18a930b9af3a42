#pragma once

#include <initializer_list>
#include <string_view>

#include "text/layout.h"
#include "text/layout_string.h"
#include "text/statement.h"

namespace heatcap {

/// Where the records of an output statement go: the console or a file.
class RecordChannel {
 public:
  virtual ~RecordChannel() = default;
  virtual void put(const Statement& statement) = 0;

  /// The statement that the channel's formatted output is composed in,
  /// reused from statement to statement.
  Statement& statement_buffer() { return statement_buffer_; }

 private:
  Statement statement_buffer_;
};

/// Raw bytes out; returns 0 or the errno of a failed write.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual int write_all(std::string_view bytes) = 0;
};

/// The error number of a record that cannot be written: disk full or not.
int write_error_number(int error_code);

/// WRITE_FMT: one formatted output statement.
inline void write_fmt(RecordChannel& channel, const LayoutString& layout,
                      std::initializer_list<FieldValue> values = {}) {
  Statement& statement = channel.statement_buffer();
  lay_out(layout.parsed(), std::span<const FieldValue>(values.begin(), values.size()), statement);
  channel.put(statement);
}

}  // namespace heatcap
