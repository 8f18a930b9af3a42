#include "files/file_system.h"

namespace heatcap {

bool can_name_a_file(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

std::unique_ptr<InputFile> FileSystem::open_input(const std::string& name) {
  if (!can_name_a_file(name)) return nullptr;
  return open_existing(name);
}

std::unique_ptr<OutputFile> FileSystem::open_output(const std::string& name) {
  if (!can_name_a_file(name)) return nullptr;
  return open_or_create(name);
}

}  // namespace heatcap
