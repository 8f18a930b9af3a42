#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/source_position.h"

namespace heatcap {

/// Why a step of heatcap-section or heatcap-dyn could not be done, for the
/// person who ran it. `usage` is a command line that asks for something
/// impossible (exit status 2); `bad_input` is everything else that stops a
/// run: a description, a folder or a file that cannot be used, a system
/// that cannot be solved (exit status 1); `out_of_memory` is a step whose
/// memory ran out, or would, which a refinement takes as its end rather
/// than as the run's (exit status 1, as bad input). The message names
/// what it is about (a file, an option) and carries no program name. A
/// fault in a text file also has its position, which `located` puts
/// before the message.
struct Problem {
  enum class Kind { bad_input, usage, out_of_memory } kind = Kind::bad_input;
  std::string message;
  std::optional<SourcePosition> position;
};

inline Problem bad_input(std::string message) { return {Problem::Kind::bad_input, std::move(message), {}}; }
inline Problem usage_problem(std::string message) { return {Problem::Kind::usage, std::move(message), {}}; }
inline Problem out_of_memory_problem(std::string message) {
  return {Problem::Kind::out_of_memory, std::move(message), {}};
}
/// A fault of a text file, at the word it lies at.
inline Problem bad_input_at(SourcePosition position, std::string message) {
  return {Problem::Kind::bad_input, std::move(message), std::move(position)};
}

/// "FILE:LINE:COLUMN: message" for a problem with a position, FILE the
/// included file it lies in or else `file_name`; the message alone for
/// one without.
inline std::string located(std::string_view file_name, const Problem& problem) {
  if (!problem.position) return problem.message;
  const SourcePosition& at = *problem.position;
  const std::string_view file = at.file.empty() ? file_name : std::string_view(at.file);
  return std::string(file) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " + problem.message;
}

/// A value, or the problem that kept it from being made: the one way the
/// new programs' steps report failure.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}              // NOLINT(google-explicit-constructor)
  Result(Problem problem) : problem_(std::move(problem)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return *value_; }
  T& value() & { return *value_; }
  T&& value() && { return std::move(*value_); }
  const T& operator*() const& { return *value_; }
  T& operator*() & { return *value_; }
  const T* operator->() const { return &*value_; }
  T* operator->() { return &*value_; }

  /// The problem; only meaningful when !ok().
  const Problem& problem() const { return problem_; }

 private:
  std::optional<T> value_;
  Problem problem_;
};

/// Done, or the problem: a step that makes no value.
class [[nodiscard]] Status {
 public:
  Status() = default;
  Status(Problem problem) : problem_(std::move(problem)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return !problem_; }
  explicit operator bool() const { return ok(); }
  const Problem& problem() const { return *problem_; }

 private:
  std::optional<Problem> problem_;
};

}  // namespace heatcap
