#pragma once

#include <string>
#include <string_view>

#include "text/channel.h"

namespace heatcap::fakes {

/// A text file as the bytes its records leave in it.
class FileBytes : public RecordChannel {
 public:
  void put(const Statement& statement) override {
    bytes += statement.file_bytes();
    ++statements;
  }
  std::string bytes;
  int statements = 0;
};

/// Console bytes collected in memory; `failure` (an errno) makes every write fail.
class MemorySink : public ByteSink {
 public:
  int write_all(std::string_view written) override {
    if (failure != 0) return failure;
    bytes += written;
    return 0;
  }
  std::string bytes;
  int failure = 0;
};

}  // namespace heatcap::fakes
