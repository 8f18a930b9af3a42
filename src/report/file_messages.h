#pragma once

#include <string_view>

#include "text/channel.h"

namespace heatcap {

/// The console messages of input and result files that fail; each is
/// followed by a stop. Fields are the 12-character file-name fields.
void write_period_list_not_opened(RecordChannel& console);
void write_zeroth_harmonic_missing(RecordChannel& console);
void write_period_list_too_long(RecordChannel& console);
void write_result_file_not_opened(RecordChannel& console, std::string_view field);
void write_matrix_file_not_opened(RecordChannel& console, std::string_view field);
void write_matrix_file_too_short(RecordChannel& console, std::string_view field);
void write_matrix_file_unreadable(RecordChannel& console, std::string_view field);

}  // namespace heatcap
