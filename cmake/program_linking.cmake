# How the programs are linked: HEATCAP_PROGRAM_LINK_OPTIONS.
#
# A run takes about a millisecond, and loading and relocating the shared C
# and C++ libraries at every start cost a good part of it and most of the
# resident memory: the programs are linked as static position-independent
# executables (-static-pie) where the toolchain makes working ones, with
# their relocations packed (-z pack-relative-relocs) where it can, else
# they carry at least their C++ runtime (-static-libstdc++ -static-libgcc).
# Plain -static is not used: a non-PIE static program sorts its unwind
# tables at the first thrown exception, which costs more than it saves.
# The sanitizers' runtimes need the dynamic loader, so sanitized builds
# always take the last form. Either way the linker drops the sections of
# the static libraries that nothing uses (--gc-sections): nearly every page
# of the program is resident after a run, so its size is its memory.

include(CheckCXXSourceRuns)

# Links, starts and catches an exception: a static-pie program whose
# unwinding, start-up or self-relocation is broken fails here, not in the
# tests.
set(static_pie_check [[
  #include <stdexcept>
  int main(int argc, char**) {
    try {
      if (argc > 0) throw std::runtime_error("unwinding works");
    } catch (const std::exception&) {
      return 0;
    }
    return 1;
  }
]])

set(HEATCAP_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc -Wl,--gc-sections)
set(heatcap_programs_static OFF)  # read by the packaging: no shared libraries at all
option(HEATCAP_STATIC_PIE "Link the programs with -static-pie where that works" ON)
if(HEATCAP_STATIC_PIE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs)
  check_cxx_source_runs("${static_pie_check}" HEATCAP_CAN_LINK_STATIC_PIE_PACKED)
  if(HEATCAP_CAN_LINK_STATIC_PIE_PACKED)
    set(HEATCAP_PROGRAM_LINK_OPTIONS -static-pie -Wl,-z,pack-relative-relocs -Wl,--gc-sections)
    set(heatcap_programs_static ON)
  else()
    set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
    check_cxx_source_runs("${static_pie_check}" HEATCAP_CAN_LINK_STATIC_PIE)
    if(HEATCAP_CAN_LINK_STATIC_PIE)
      set(HEATCAP_PROGRAM_LINK_OPTIONS -static-pie -Wl,--gc-sections)
      set(heatcap_programs_static ON)
    endif()
  endif()
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
endif()
