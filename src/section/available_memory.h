#pragma once

#include <optional>
#include <string_view>

namespace heatcap::section {

/// What the system says about the memory a process may still take, bytes;
/// each figure is absent where the system does not give it.
struct MemoryReadings {
  /// The limit of the address space (RLIMIT_AS) and the address space in use.
  std::optional<double> address_space_limit, address_space_used;
  /// The memory limit of the process's control group and what it uses.
  std::optional<double> group_limit, group_used;
  /// MemAvailable of /proc/meminfo: what can be had without swapping.
  std::optional<double> system_available;
};

/// The least of what each source leaves: the address-space limit less what
/// is in use, the group's limit less its use, the system's available
/// memory; infinity when no source sets a bound.
double memory_left(const MemoryReadings& readings);

/// The bytes of /proc/meminfo's "MemAvailable:" line (given in kB).
std::optional<double> meminfo_available_bytes(std::string_view meminfo);

/// The number of bytes of a control group's memory file (memory.max,
/// memory.current, memory.limit_in_bytes, ...); none for "max", the
/// unlimited value of version 2, and for the page-rounded largest value
/// that version 1 reports for no limit.
std::optional<double> group_memory_bytes(std::string_view text);

/// The path of the process's group in the unified hierarchy (the "0::"
/// line of /proc/self/cgroup), e.g. "/user.slice/x.scope"; none without one.
std::optional<std::string_view> unified_group_path(std::string_view proc_self_cgroup);

/// The size of the address space in pages: the first field of /proc/self/statm.
std::optional<double> statm_pages(std::string_view statm);

/// The readings of the running process.
MemoryReadings read_memory_readings();

/// memory_left of the running process.
double available_memory_bytes();

}  // namespace heatcap::section
