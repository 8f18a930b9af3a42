/*
 * Checks that command_line_text answers a first argument --help or --version with the matching
 * text and gives no text for the other spellings, an empty argument or an empty list.
 */
#include "programs/heatcap/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace heatcap {
namespace {

std::optional<std::string> text_for(const std::vector<const char*>& arguments) { return command_line_text(arguments); }

// Only the first argument is looked at, and only the two options exactly.
TEST(CommandLineText, FirstArgumentDecides) {
  EXPECT_EQ(usage_text(), text_for({"--help"}));
  EXPECT_EQ(usage_text(), text_for({"--help", "--version"}));
  EXPECT_EQ(version_text(), text_for({"--version"}));
  EXPECT_EQ(version_text(), text_for({"--version", "x"}));
  for (const std::vector<const char*>& ignored : std::vector<std::vector<const char*>>{
           {}, {""}, {"-h"}, {"--HELP"}, {"--help=all"}, {"--versions"}, {"wand", "--help"}}) {
    // front() of an empty vector is undefined, so the empty list gets its own label.
    EXPECT_EQ(std::nullopt, text_for(ignored)) << (ignored.empty() ? "no argument" : ignored.front());
  }
}

}  // namespace
}  // namespace heatcap
