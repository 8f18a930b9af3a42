/*
 * Finds how much more memory the process can take by gathering independent bounds from the system
 * and keeping the tightest. read_memory_readings does the reading and passes raw text to the
 * parsers, which work on that text alone; memory_left then combines the figures. A bound whose
 * source cannot be read or parsed stays absent and drops out of the minimum instead of failing the
 * call.
 */
#include "section/available_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

namespace heatcap::section {
namespace {

/// Version 1 reports "no limit" as the largest page-aligned 64-bit value;
/// anything from 2⁶⁰ bytes is taken as none.
constexpr double kNoLimit = 1152921504606846976.0;

// The result is a view into the argument, so the caller's text must outlive it.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The whole text must be digits: "12 kB", an empty text or a number beyond 64 bits gives none.
std::optional<double> whole_number(std::string_view text) {
  unsigned long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return static_cast<double>(value);
}

/// A small file of /proc or /sys; empty when it cannot be read.
std::string small_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  // Reads to the end of the stream, since files of /proc report a size of 0.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<double> group_file(const std::string& path) { return group_memory_bytes(small_file(path)); }

}  // namespace

// A missing use counts as 0. With 8 GiB of address space of which 3 are used, a group limit of 4
// with 2 used, and 6 available, the result is min(5, 2, 6) = 2 GiB.
double memory_left(const MemoryReadings& readings) {
  double left = std::numeric_limits<double>::infinity();
  if (readings.address_space_limit) {
    left = std::min(left, *readings.address_space_limit - readings.address_space_used.value_or(0));
  }
  if (readings.group_limit) left = std::min(left, *readings.group_limit - readings.group_used.value_or(0));
  if (readings.system_available) left = std::min(left, *readings.system_available);
  // Use can exceed a limit; the result is then 0, not negative.
  return std::max(left, 0.0);
}

std::optional<double> meminfo_available_bytes(std::string_view meminfo) {
  constexpr std::string_view key = "MemAvailable:";
  for (std::size_t start = 0; start < meminfo.size();) {
    std::size_t end = meminfo.find('\n', start);
    if (end == std::string_view::npos) end = meminfo.size();
    const std::string_view line = meminfo.substr(start, end - start);
    if (line.substr(0, key.size()) == key) {
      const std::string_view value = trimmed(line.substr(key.size()));
      // "MemAvailable:   2048 kB" leaves "2048" here, which becomes 2097152 bytes.
      const std::optional<double> kilobytes = whole_number(value.substr(0, value.find(' ')));
      if (!kilobytes) return std::nullopt;
      return *kilobytes * 1024;
    }
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<double> group_memory_bytes(std::string_view text) {
  const std::string_view value = trimmed(text);
  if (value.empty() || value == "max") return std::nullopt;
  const std::optional<double> bytes = whole_number(value);
  if (!bytes || *bytes >= kNoLimit) return std::nullopt;
  return bytes;
}

std::optional<std::string_view> unified_group_path(std::string_view proc_self_cgroup) {
  for (std::size_t start = 0; start < proc_self_cgroup.size();) {
    std::size_t end = proc_self_cgroup.find('\n', start);
    if (end == std::string_view::npos) end = proc_self_cgroup.size();
    const std::string_view line = proc_self_cgroup.substr(start, end - start);
    if (line.substr(0, 3) == "0::") return trimmed(line.substr(3));
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<double> statm_pages(std::string_view statm) {
  const std::string_view text = trimmed(statm);
  return whole_number(text.substr(0, text.find(' ')));
}

MemoryReadings read_memory_readings() {
  MemoryReadings readings;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    readings.address_space_limit = static_cast<double>(limit.rlim_cur);
    const long page = ::sysconf(_SC_PAGESIZE);
    // statm counts pages, and sysconf gives -1 on failure; without both figures the use stays
    // absent.
    if (const std::optional<double> pages = statm_pages(small_file("/proc/self/statm")); pages && page > 0) {
      readings.address_space_used = *pages * static_cast<double>(page);
    }
  }
  // Version 2: the group's own files, or those at the root of the mount
  // (a container sees its group there); version 1: the memory controller's.
  std::string group = "/sys/fs/cgroup";
  // Kept in a named string because path below is a view into it.
  const std::string cgroup = small_file("/proc/self/cgroup");
  if (const std::optional<std::string_view> path = unified_group_path(cgroup); path && *path != "/") {
    // The group's own directory is taken only if its memory.max reads as non-empty; otherwise the
    // root of the mount stays in use.
    if (!small_file(group + std::string(*path) + "/memory.max").empty()) group += std::string(*path);
  }
  // A version 2 limit of "max" also gives none here, so the version 1 file is tried next; the use
  // is read only beside a limit.
  if (const std::optional<double> max = group_file(group + "/memory.max")) {
    readings.group_limit = max;
    readings.group_used = group_file(group + "/memory.current");
  } else if (const std::optional<double> v1 = group_file("/sys/fs/cgroup/memory/memory.limit_in_bytes")) {
    readings.group_limit = v1;
    readings.group_used = group_file("/sys/fs/cgroup/memory/memory.usage_in_bytes");
  }
  readings.system_available = meminfo_available_bytes(small_file("/proc/meminfo"));
  return readings;
}

double available_memory_bytes() { return memory_left(read_memory_readings()); }

}  // namespace heatcap::section
