// The period list loader on arbitrary file bytes.
//
// Properties: no crash; a failure is a read error of PERIODS with a number
// that an INTEGER or text read can give; a loaded list holds 0 to 20
// entries, the first of them 0; a list that lacks the zeroth harmonic
// stops right after its first entry; a refused list stopped at its 21st
// entry; an entry whose name is a short decimal number has that number as
// its period length; names past the entries stay blank.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/period_list.h"
#include "fuzz_support.h"
#include "text/line_source.h"
#include "text/run_end.h"

namespace heatcap::fuzz {
namespace {

const std::string kChannel = "PERIODS";

/// The name as a decimal number: an optional sign and digits, shorter than
/// the 8 characters of a name (so the value was not cut).
bool short_decimal(const Text8& name, long& value) {
  const std::string_view text = name.view();
  const std::size_t end = text.find(' ');
  if (end == std::string_view::npos || end == 0 || text.find_first_not_of(' ', end) != std::string_view::npos) {
    return false;
  }
  const std::string number(text.substr(0, end));
  const std::size_t digits_start = number[0] == '+' || number[0] == '-' ? 1 : 0;
  if (digits_start == number.size() || number.find_first_not_of("0123456789", digits_start) != std::string::npos) {
    return false;
  }
  value = std::strtol(number.c_str(), nullptr, 10);
  return true;
}

void check_load(const PeriodListLoad& load) {
  const PeriodList& list = load.list;
  if (list.count < 0 || list.count > PeriodList::kCapacity)
    fail("the entry count leaves 0 to 20", std::to_string(list.count));
  switch (load.outcome) {
    case PeriodListLoad::Outcome::loaded:
      if (list.count >= 1 && list.periods[0] != 0) fail("a loaded list does not begin with the steady state");
      break;
    case PeriodListLoad::Outcome::zeroth_harmonic_missing:
      if (list.count != 1 || list.periods[0] == 0) fail("the zeroth harmonic is reported missing, wrongly");
      return;
    case PeriodListLoad::Outcome::too_many_entries:
      if (list.count != PeriodList::kCapacity) fail("a list was refused before its 21st entry");
      return;
  }
  for (int k = 0; k < PeriodList::kCapacity; ++k) {
    const auto slot = static_cast<std::size_t>(k);
    const Text8& name = list.names[slot];
    if (k >= list.count) {
      if (name != Text8()) fail("a name was kept past the entries", std::to_string(k) + ": " + visible(name.view()));
      continue;
    }
    long value = 0;
    if (short_decimal(name, value) && value != list.periods[slot]) {
      fail("an entry's name and its length differ",
           std::to_string(k + 1) + ": [" + name.str() + "] " + std::to_string(list.periods[slot]));
    }
  }
}

}  // namespace
}  // namespace heatcap::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace heatcap;
  using namespace heatcap::fuzz;
  StringLineSource file{std::string(reinterpret_cast<const char*>(data), size)};
  try {
    check_load(load_period_list(file, kChannel));
  } catch (const RunError& error) {
    if (error.letter != 'F' || error.source != "READ(PERIODS)" ||
        !one_of(error.number, {6100, 6101, 6302, 6303, 6501, 6502, 6503, 6504})) {
      fail("the period list failed with a report it cannot give", describe(error));
    }
  }
  return 0;
}
