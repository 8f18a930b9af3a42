# A Debian package of what cmake --install puts in place:
#   cpack --preset default     (build/default/heatcap_<version>-<revision>_<arch>.deb)
#
# Its dependencies are computed by dpkg-shlibdeps (package dpkg-dev) from
# the programs' shared libraries: a static-pie program has none, the
# fallback link (-static-libstdc++) needs libc6. Without dpkg-shlibdeps
# they are stated by the same rule.
#
# The package's copyright file (packaging/copyright, machine-readable:
# heatcap's licence and those of the code linked into the static programs)
# and its Debian changelog (packaging/changelog) are installed by
# cmake --install as well, into the documentation folder, and so are the
# manual pages (share/man/man1), so that the package holds exactly what an
# install puts in place. The version of the
# changelog's first entry is <PROJECT_VERSION>-<Debian revision>: a new
# project version needs a new changelog entry, or the configuration stops.

set(HEATCAP_PACKAGE_MAINTAINER "heatcap developers <heatcap@example.org>" CACHE STRING
  "Maintainer field of the Debian package, \"Name <address>\"")
# Build trees configured before the field had an address keep the old default.
if(HEATCAP_PACKAGE_MAINTAINER STREQUAL "heatcap developers")
  set_property(CACHE HEATCAP_PACKAGE_MAINTAINER PROPERTY VALUE "heatcap developers <heatcap@example.org>")
endif()
if(NOT HEATCAP_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<> ]+@[^<> ]+>$")
  message(FATAL_ERROR "HEATCAP_PACKAGE_MAINTAINER is \"${HEATCAP_PACKAGE_MAINTAINER}\": "
    "the Debian package needs \"Name <address>\"")
endif()

set(heatcap_changelog ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${heatcap_changelog})
file(STRINGS ${heatcap_changelog} heatcap_changelog_top LIMIT_COUNT 1)
if(NOT heatcap_changelog_top MATCHES "^heatcap \\(([^ -]+)-([0-9A-Za-z.+~]+)\\) [a-z-]+")
  message(FATAL_ERROR "packaging/changelog does not start with an entry "
    "\"heatcap (<version>-<revision>) <distribution>; urgency=...\": ${heatcap_changelog_top}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog's first entry is version ${CMAKE_MATCH_1}, "
    "the project is version ${PROJECT_VERSION}: add a changelog entry for ${PROJECT_VERSION}")
endif()
set(heatcap_debian_revision ${CMAKE_MATCH_2})

# The changelog compressed as Debian wants it: gzip -9n (no name, no time
# stamp, so the same text gives the same bytes).
find_program(HEATCAP_GZIP gzip REQUIRED)
set(heatcap_changelog_gz ${CMAKE_CURRENT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(OUTPUT ${heatcap_changelog_gz}
  COMMAND ${HEATCAP_GZIP} -9nc ${heatcap_changelog} > ${heatcap_changelog_gz}
  DEPENDS ${heatcap_changelog}
  COMMENT "Compressing the Debian changelog"
  VERBATIM)
add_custom_target(heatcap_debian_changelog ALL DEPENDS ${heatcap_changelog_gz})
install(FILES packaging/copyright ${heatcap_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

# A manual page per program: its --help text, so that the page says no
# more and no less than the program (built programs run, so not when
# cross-compiling).
if(NOT CMAKE_CROSSCOMPILING)
  set(heatcap_summary "product declaration of a building component from its conductance matrices")
  set(heatcap-section_summary "conductance matrix files of a wall section for heatcap")
  set(heatcap-dyn_summary "dynamic thermal characteristics of a building component from its matrix files")
  set(heatcap_manual_pages)
  foreach(program IN ITEMS heatcap heatcap-section heatcap-dyn)
    set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.1)
    add_custom_command(OUTPUT ${page}.gz
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program}
        "-DSUMMARY=${${program}_summary}" -DVERSION=${PROJECT_VERSION} -DOUTPUT=${page}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manual_page.cmake
      COMMAND ${HEATCAP_GZIP} -9nf ${page}
      DEPENDS ${program} ${CMAKE_CURRENT_SOURCE_DIR}/cmake/manual_page.cmake
      COMMENT "Writing the manual page of ${program}"
      VERBATIM)
    list(APPEND heatcap_manual_pages ${page}.gz)
  endforeach()
  add_custom_target(heatcap_manual_pages ALL DEPENDS ${heatcap_manual_pages})
  install(FILES ${heatcap_manual_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# lintian takes a static-pie program for a shared library without the
# libc it would need (shared-library-lacks-prerequisites): it has a dynamic
# section, for relocating itself, but no shared libraries by design.
if(heatcap_programs_static)
  install(FILES packaging/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    RENAME heatcap)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME heatcap)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${heatcap_debian_revision})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "product declaration of building components from heat-conduction results")
set(CPACK_PACKAGE_DESCRIPTION [[
heatcap turns the conductance matrices of a periodic two- or
three-dimensional heat-conduction calculation of a building component into
its thermal transmittance, equivalent conductivity, effective areal heat
capacities and the equivalent homogeneous layer that is declared for the
product.]])
set(CPACK_PACKAGE_CONTACT ${HEATCAP_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_STRIP_FILES ON)

find_program(HEATCAP_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(HEATCAP_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
elseif(NOT heatcap_programs_static)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS libc6)
endif()

include(CPack)
