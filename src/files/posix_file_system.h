#pragma once

#include "files/file_system.h"

namespace heatcap {

/// The files of the working directory, opened by name.
class PosixFileSystem : public FileSystem {
 protected:
  std::unique_ptr<InputFile> open_existing(const std::string& name) override;
  std::unique_ptr<OutputFile> open_or_create(const std::string& name) override;
};

}  // namespace heatcap
