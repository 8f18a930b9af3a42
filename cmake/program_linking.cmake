# How the programs are linked: HEATCAP_PROGRAM_LINK_OPTIONS.
#
# A run takes about a millisecond, and loading and relocating the shared C
# and C++ libraries at every start cost a good part of it and most of the
# resident memory: the programs are linked as static position-independent
# executables (-static-pie) where the toolchain makes working ones, else
# they carry at least their C++ runtime (-static-libstdc++ -static-libgcc).
# Plain -static is not used: a non-PIE static program sorts its unwind
# tables at the first thrown exception, which costs more than it saves.
# The sanitizers' runtimes need the dynamic loader, so sanitized builds
# always take the second form. Either way the linker drops the sections of
# the static libraries that nothing uses (--gc-sections): nearly every page
# of the program is resident after a run, so its size is its memory.

include(CheckCXXSourceRuns)

set(HEATCAP_PROGRAM_LINK_OPTIONS -static-libstdc++ -static-libgcc -Wl,--gc-sections)
option(HEATCAP_STATIC_PIE "Link the programs with -static-pie where that works" ON)
if(HEATCAP_STATIC_PIE AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  # Links, starts and catches an exception: a static-pie program whose
  # unwinding or start-up is broken fails here, not in the tests.
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_runs([[
    #include <stdexcept>
    int main(int argc, char**) {
      try {
        if (argc > 0) throw std::runtime_error("unwinding works");
      } catch (const std::exception&) {
        return 0;
      }
      return 1;
    }
  ]] HEATCAP_CAN_LINK_STATIC_PIE)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(HEATCAP_CAN_LINK_STATIC_PIE)
    set(HEATCAP_PROGRAM_LINK_OPTIONS -static-pie -Wl,--gc-sections)
  endif()
endif()
