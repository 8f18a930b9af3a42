#pragma once

#include <initializer_list>
#include <string_view>

#include "text/statement.h"

namespace heatcap {

/// Free-form output of text values: each record begins with one blank and
/// holds at most 79 further characters; a value that does not fit goes on
/// in a new record.
Statement free_statement(std::initializer_list<std::string_view> texts);

}  // namespace heatcap
