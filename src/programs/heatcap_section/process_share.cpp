/*
 * A file system that reads through another one and swallows output while reporting success.
 */
#include "programs/heatcap_section/process_share.h"

namespace heatcap::section_program {
namespace {

/// An output file whose bytes go nowhere.
class Discarded : public OutputFile {
 public:
  int cut() override { return 0; }
  int write(std::string_view /*bytes*/) override { return 0; }
};

}  // namespace

Status ReadOnlyFiles::write_set(const FileSet& /*set*/) { return {}; }

std::unique_ptr<InputFile> ReadOnlyFiles::open_existing(const std::string& name) {
  std::unique_ptr<InputFile> file = files_.open_input(name);
  // The failure is noted on the wrapped file system; copying it lets the caller ask this object
  // for the reason.
  if (file == nullptr) note_open_error(files_.last_open_error());
  return file;
}

std::unique_ptr<OutputFile> ReadOnlyFiles::open_or_create(const std::string& /*name*/) {
  return std::make_unique<Discarded>();
}

}  // namespace heatcap::section_program
