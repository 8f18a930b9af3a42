/*
 * Loads, writes and checks the list of periods. Loading reads the file twice through one counted
 * source: the first pass fills the numbers, their lines and the count, and the second fills the
 * texts, for which it relies on that count. The end of the file leaves the loops, while a failed
 * read leaves by exception. The check works on plain numbers and shares no state with loading.
 */
#include "formats/period_list.h"

#include <set>

#include "text/free_read.h"
#include "text/run_end.h"

namespace heatcap {
namespace {

using Outcome = FreeRead::Outcome;

/// One free-form read from the file; false at the end of the file when the
/// statement has an end branch.
bool read_value(RewindableLineSource& file, const std::string& channel, ValueKind kind, bool end_branch,
                FreeRead& result) {
  result = read_free(file, kind);
  switch (result.outcome) {
    case Outcome::value:
    case Outcome::keeps_value:
      return true;
    case Outcome::end_of_input:
      if (end_branch) return false;
      // Without an end branch, as for the header, running out of input is an error, so an empty
      // file throws here.
      throw read_error(6501, channel);
    case Outcome::error:
      break;
  }
  throw read_error(result.error, channel);
}

void read_header(RewindableLineSource& file, const std::string& channel) {
  FreeRead header;
  read_value(file, channel, ValueKind::text, false, header);
}

}  // namespace

PeriodListLoad load_period_list(RewindableLineSource& lines, const std::string& channel) {
  PeriodListLoad load;
  PeriodList& list = load.list;
  CountedLineSource file(lines);

  read_header(file, channel);
  for (int i = 0;; ++i) {
    FreeRead entry;
    if (!read_value(file, channel, ValueKind::integer, true, entry)) break;
    // Tested after the read, so that exactly 20 entries still load: at i = 20 a 21st value was
    // found, and the arrays have no place for it.
    if (i == PeriodList::kCapacity) {
      load.outcome = PeriodListLoad::Outcome::too_many_entries;
      return load;
    }
    // An entry that keeps its value stays at the initial 0 but still counts.
    if (entry.outcome == Outcome::value) list.periods[static_cast<std::size_t>(i)] = entry.integer;
    list.lines[static_cast<std::size_t>(i)] = file.line();
    list.count = i + 1;
    if (i == 0 && list.periods[0] != 0) {
      load.outcome = PeriodListLoad::Outcome::zeroth_harmonic_missing;
      return load;
    }
  }

  if (!file.rewind()) throw read_error(6500, channel);
  read_header(file, channel);
  for (int k = 0;; ++k) {
    FreeRead name;
    if (!read_value(file, channel, ValueKind::text, true, name)) break;
    // Items beyond the count of the first pass are read but dropped, which also keeps the index
    // inside the arrays.
    if (k < list.count && name.outcome == Outcome::value) list.names[static_cast<std::size_t>(k)] = Text8(name.text);
  }
  return load;
}

std::string period_list_text(const std::vector<long>& periods_s) {
  // load_period_list discards the first value, so without this word the leading 0 would be lost as
  // the header.
  std::string text = "Perioden\n";
  for (const long period : periods_s) text += std::to_string(period) + "\n";
  return text;
}

std::optional<PeriodListFault> find_period_list_fault(const std::vector<long>& periods_s) {
  if (periods_s.empty() || periods_s[0] != 0) return PeriodListFault{"the first period must be 0, the steady state", 0};
  if (periods_s.size() > static_cast<std::size_t>(kMostPeriods)) {
    return PeriodListFault{
        "at most " + std::to_string(kMostPeriods) + " periods, the steady state included (heatcap's limit)",
        static_cast<std::size_t>(kMostPeriods)};
  }
  // The steady state is not put into the set, yet a second 0 is still refused, by the lower bound
  // of 1.
  std::set<long> seen;
  for (std::size_t k = 1; k < periods_s.size(); ++k) {
    const long period = periods_s[k];
    if (period < 1 || period > kLongestPeriod_s) {
      return PeriodListFault{"a period is a whole number of seconds from 1 to " + std::to_string(kLongestPeriod_s) +
                                 ", got " + std::to_string(period),
                             k};
    }
    if (!seen.insert(period).second) return PeriodListFault{std::to_string(period) + " s is given twice", k};
  }
  return std::nullopt;
}

std::string period_list_fault(const std::vector<long>& periods_s) {
  const std::optional<PeriodListFault> fault = find_period_list_fault(periods_s);
  return fault ? fault->message : std::string();
}

}  // namespace heatcap
