/*
 * Screens names before the virtual opens, so an implementation reached from here never gets an
 * empty name.
 */
#include "files/file_system.h"

#include <cerrno>

namespace heatcap {

bool can_name_a_file(std::string_view name) { return !name.empty() && name.find('\0') == std::string_view::npos; }

std::unique_ptr<InputFile> FileSystem::open_input(const std::string& name) {
  if (!can_name_a_file(name)) {
    note_open_error(EINVAL);
    return nullptr;
  }
  // Forgets the error of an earlier open; open_existing notes its own.
  note_open_error(0);
  return open_existing(name);
}

std::unique_ptr<OutputFile> FileSystem::open_output(const std::string& name) {
  if (!can_name_a_file(name)) return nullptr;
  return open_or_create(name);
}

}  // namespace heatcap
