#pragma once

#include <optional>
#include <span>
#include <string>

namespace heatcap {

/// The text that the command line asks for instead of a run: the usage
/// text for --help, the version for --version, as the first argument.
/// Nothing for every other command line: its arguments are ignored and the
/// run goes on as without them.
std::optional<std::string> command_line_text(std::span<const char* const> arguments);

/// The usage text of --help.
std::string usage_text();

/// The version line of --version: "heatcap", a blank, the version, a line end.
std::string version_text();

}  // namespace heatcap
