#pragma once

#include <cstdint>
#include <memory>

#include "files/file_system.h"
#include "formats/period_list.h"
#include "text/console.h"
#include "text/files.h"
#include "text/fixed_text.h"

namespace heatcap {

/// The component as described in the dialogue.
struct Component {
  Text60 description;
  float length = 0;     // m; 1.0 in a two-dimensional calculation
  float width = 0;      // m
  float thickness = 0;  // m
  float density = 0;    // kg/m3
};

/// The surface resistance answered in the dialogue, m2 K/W, for side 1 and
/// side 2 alike. Single precision, as heatcap reads every answer and does
/// all the arithmetic of its reports: its results depend on it to the last
/// printed digit, so this is not the double-precision
/// dynamic::SurfaceResistances of the other programs.
struct AnsweredSurfaceResistance {
  float rs1 = 0;
  float rs2 = 0;
};

/// The period to evaluate: hours 0 selects every periodic entry.
struct SelectedPeriod {
  float hours = 0;
  float seconds = 0;        // hours * 3600 in the selected-period mode
  std::int32_t index = -1;  // 1-based list position of the selected entry
  bool all_periods() const { return hours == 0; }
};

/// The console streams of a run.
struct ConsoleStreams {
  ByteSink& out;
  ByteSink& err;
  LineSource& in;
  bool shared_line_state;  // standard input and output are both terminals
};

/// Everything a run holds: the console, the files it opens them from, the
/// open files and the program-wide records. Files close when the session
/// ends, with every record written.
struct Session {
  Session(const ConsoleStreams& streams, FileSystem& file_system)
      : err(streams.err), console(streams.out, streams.in, streams.shared_line_state), files(file_system) {}

  ByteSink& err;
  Console console;
  FileSystem& files;
  std::unique_ptr<InputTextFile> period_file;
  std::unique_ptr<OutputTextFile> report;
  std::unique_ptr<OutputTextFile> table;
  std::unique_ptr<InputFile> matrix_file;

  float pi = 0;
  PeriodList periods;
  Text8 result_name;
  Component component;
  AnsweredSurfaceResistance surface;
  SelectedPeriod selected;
  float lambda_eq = 0;  // W/(m K), from the steady state
};

}  // namespace heatcap
