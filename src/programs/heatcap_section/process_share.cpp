#include "programs/heatcap_section/process_share.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace heatcap::section_program {
namespace {

/// An output file whose bytes go nowhere.
class Discarded : public OutputFile {
 public:
  int cut() override { return 0; }
  int write(std::string_view /*bytes*/) override { return 0; }
};

/// A variable of the environment that holds a whole number.
std::optional<int> number_in(const char* name) {
  const char* text = std::getenv(name);
  if (text == nullptr) return std::nullopt;
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [stop, error] = std::from_chars(text, end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

}  // namespace

LauncherPlace launcher_place() {
  for (const auto& [rank, size] :
       {std::pair{"OMPI_COMM_WORLD_RANK", "OMPI_COMM_WORLD_SIZE"}, std::pair{"PMI_RANK", "PMI_SIZE"}}) {
    const std::optional<int> r = number_in(rank), n = number_in(size);
    if (r && n && *n > 0 && *r >= 0 && *r < *n) return {*r, *n};
  }
  return {};
}

Status ReadOnlyFiles::write_set(const FileSet& /*set*/) { return {}; }

std::unique_ptr<InputFile> ReadOnlyFiles::open_existing(const std::string& name) {
  std::unique_ptr<InputFile> file = files_.open_input(name);
  if (file == nullptr) note_open_error(files_.last_open_error());
  return file;
}

std::unique_ptr<OutputFile> ReadOnlyFiles::open_or_create(const std::string& /*name*/) {
  return std::make_unique<Discarded>();
}

}  // namespace heatcap::section_program
